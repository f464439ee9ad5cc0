// `anvara --render MODEL... --output-dir DIR` as a process: one picture per
// good model, the same bytes as a separate --render of it; refused models
// skipped; names that collide refused up front; the output rules kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

// Path of the command-line executable under test, fixed at build time by ANVARA_BINARY.
const std::string kAnvara = ANVARA_BINARY;

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& png) {
    // A real header holds the width at bytes 16..19 and the height at 20..23 (an 8-byte signature,
    // a 4-byte length and a 4-byte chunk type), so fewer than 24 bytes or no "PNG" at bytes 1..3
    // give {0, 0}, a size no test expects.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    // Reads four bytes big-endian: 00 00 00 43 gives 67.
    const auto at = [&](size_t i) {
        return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
               (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
    };
    return {static_cast<int>(at(16)), static_cast<int>(at(20))};
}

// Each test gets a fresh temporary folder holding the models, a texture, a motion and an empty out
// folder; the arguments name files relative to it, as the checks against folder.Path() show.
class BatchRender : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are made before any Write goes into them; out must already exist because
        // --output-dir refuses a missing folder.
        ASSERT_EQ(mkdir((folder.Path() + "/models").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder.Path() + "/out").c_str(), 0755), 0);
        writers::ModelSpec triangle = fixtures::Triangle();
        triangle.nodes[0].rotation = fixtures::Upright();
        folder.Write("models/tri.mby", writers::WriteModel(triangle).bytes);
        folder.Write("models/assorted.v2.mby", writers::WriteModel(fixtures::Assorted()).bytes);
        folder.Write("models/skin.tga", writers::WriteTga(fixtures::Image(16, 24)));
        // Three bytes are too few for a model: this is the file the batch refuses.
        folder.Write("models/bad.mby", {1, 2, 3});
        folder.Write("m.key", writers::WriteMotion(fixtures::Motion(5)).bytes);
    }
    ProcessResult Run(const std::vector<std::string>& arguments) {
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    }
    TempFolder folder;
};

TEST_F(BatchRender, OnePicturePerGoodModelTheSameAsSeparateRenders) {
    const std::vector<std::string> options{"--size", "67x45", "--camera", "10,20,0,0,6"};
    std::vector<std::string> arguments{"--render", "models/tri.mby", "models/bad.mby", "models/assorted.v2.mby",
                                       "--output-dir", "out"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult batch = Run(arguments);
    // The status is 1 because one model was refused, even though the others were drawn; nothing
    // goes to standard output.
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.out, "");
    // The refused model is reported and skipped; the models after it are drawn.
    EXPECT_EQ(batch.err, "anvara: models/bad.mby: file ends inside the material count (offset 0)\n");
    EXPECT_FALSE(Exists(folder.Path() + "/out/bad.png"));

    // Each picture takes the model's name with only its last extension changed, so assorted.v2.mby
    // is drawn to assorted.v2.png; the same options make the separate render comparable byte for
    // byte.
    for (const std::string name : {"tri", "assorted.v2"}) {
        std::vector<std::string> single{"--render", "models/" + name + ".mby", "--output", name + ".png"};
        single.insert(single.end(), options.begin(), options.end());
        const ProcessResult alone = Run(single);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::string expected = Slurp(folder.Path() + "/" + name + ".png");
        EXPECT_EQ(PngSize(expected), std::make_pair(67, 45));
        EXPECT_TRUE(Slurp(folder.Path() + "/out/" + name + ".png") == expected) << name;
    }

    // With a motion at a frame, every model is posed by it the same way.
    const ProcessResult posed =
        Run({"--render", "models/assorted.v2.mby", "--motion", "m.key", "--frame", "2", "--output-dir", "out/"});
    ASSERT_EQ(posed.status, 0) << posed.err;
    ASSERT_EQ(Run({"--render", "models/assorted.v2.mby", "--motion", "m.key", "--frame", "2", "--output", "p.png"})
                  .status,
              0);
    EXPECT_TRUE(Slurp(folder.Path() + "/out/assorted.v2.png") == Slurp(folder.Path() + "/p.png"));
}

TEST_F(BatchRender, RefusedBeforeAnythingIsDrawn) {
    // tri.mby at the top level shares its base name with models/tri.mby, which gives the first
    // collision row.
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    folder.Write("models/tri.key.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string err;  // its first line
    } rows[] = {
        {{"models/tri.mby", "tri.mby", "--output-dir", "out"},
         2,
         "anvara: models/tri.mby and tri.mby would both be drawn to tri.png in --output-dir"},
        {{"models/tri.mby", "models/tri.mby", "--output-dir", "out"},
         2,
         "anvara: models/tri.mby and models/tri.mby would both be drawn to tri.png in --output-dir"},
        {{"models/tri.mby", "m.key", "--output-dir", "out"},
         2,
         "anvara: --render needs a model; m.key is a motion file (give it with --motion)"},
        {{"models/tri.mby", "--output-dir", "out", "--output", "x.png"},
         2,
         "anvara: --output and --output-dir cannot be combined"},
        {{"models/tri.mby", "tri.mby", "--output", "x.png"},
         2,
         "anvara: unexpected argument 'tri.mby' (several models need --output-dir DIR)"},
        {{"models/tri.mby", "--output-dir", "absent"},
         1,
         "anvara: absent: does not exist; --output-dir needs an existing folder"},
        {{"models/tri.mby", "--output-dir", "m.key"}, 1, "anvara: m.key: is not a folder; --output-dir needs one"},
    };
    // After every row out/tri.png must be absent, because the refusal comes before the first model
    // is drawn; usage mistakes give status 2, and an unusable output folder gives 1.
    for (const Row& row : rows) {
        std::vector<std::string> arguments{"--render"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.status, row.status) << row.err;
        // Only the first line of standard error is compared.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.err);
        EXPECT_FALSE(Exists(folder.Path() + "/out/tri.png")) << row.err;
    }
}

TEST_F(BatchRender, PicturesKeepTheOutputRules) {
    // q.png leads to another model of the batch, and a FIFO stands where
    // r's picture would go: both models are refused, the third is drawn, and
    // neither the model nor the FIFO is touched.
    folder.Write("q.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    folder.Write("r.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    folder.Write("s.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    // q.png is a symbolic link to s.mby, so writing q.mby's picture would overwrite a model the
    // same batch reads.
    ASSERT_EQ(symlink("s.mby", (folder.Path() + "/q.png").c_str()), 0);
    ASSERT_EQ(mkfifo((folder.Path() + "/r.png").c_str(), 0600), 0);
    // Kept so the test can show afterwards that nothing was written through the link.
    const std::string model = Slurp(folder.Path() + "/s.mby");
    const ProcessResult result = Run({"--render", "q.mby", "r.mby", "s.mby", "--output-dir", ".", "--size", "8x8"});
    // Status 1, with both refusals reported in the order the models were given.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "anvara: ./q.png: is a file this render reads (the model, the motion or a texture); it is never "
              "written\n"
              "anvara: ./r.png: is not a regular file and is never replaced (use --output - for standard output)\n");
    EXPECT_EQ(Slurp(folder.Path() + "/s.mby"), model);
    // s.mby is still drawn, at the --size given.
    EXPECT_EQ(PngSize(Slurp(folder.Path() + "/s.png")), std::make_pair(8, 8));
}

}  // namespace
