// `anvara --thumbnail SIZE MODEL PNG` as a file manager runs it: the picture
// it writes (its size, a transparent background, the figure framed in the
// middle), its refusals (one line, status 1, no picture, an existing picture
// left alone), the --output rules for PNG, and that it writes nothing but
// PNG. Every run is killed after 30 s, so a hang fails instead of stopping
// the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Png.h"
#include "tests/support/RunProcess.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;

using Picture = PngPicture;

// Every entry under folder, as paths relative to it, folders included.
std::set<std::string> Tree(const std::string& folder, const std::string& prefix = "") {
    std::set<std::string> names;
    if (DIR* directory = opendir((folder + "/" + prefix).c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names.insert(prefix + name);
            if (entry->d_type == DT_DIR)
                for (const std::string& inner : Tree(folder, prefix + name + "/")) names.insert(inner);
        }
        closedir(directory);
    }
    return names;
}

// The sample character and its images, copied into a folder.
void CopySample(const TempFolder& folder, const std::string& into = "") {
    for (const char* name : {"hero.mby", "hero_skin.tga", "hero_cloth.tga", "hero_metal.tga"}) {
        const std::string bytes = Slurp(SamplePath(name));
        folder.Write(into + name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

class Thumbnail : public ::testing::Test {
public:  // the rows' steps reach the folder
    // anvara --thumbnail with words, started in the folder (or in start),
    // without a display.
    ProcessResult Run(const std::vector<std::string>& words, const std::vector<std::string>& environment = {},
                      const std::string& start = "") {
        std::vector<std::string> arguments{"-s", "KILL", "30", kAnvara, "--thumbnail"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<std::string> variables{"DISPLAY", "WAYLAND_DISPLAY"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        return RunProcess("/usr/bin/timeout", arguments, variables, start.empty() ? folder.Path() : start);
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    TempFolder folder;
};

// The figure's bounds in a picture: the pixels that are not fully clear.
struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    int opaque = 0;  // pixels fully opaque
};

Bounds FigureBounds(const Picture& picture) {
    Bounds bounds;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t alpha = picture.At(x, y)[3];
            if (alpha == 0) continue;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y);
            bounds.opaque += alpha == 255;
        }
    return bounds;
}

TEST_F(Thumbnail, TheSampleIsFramedInTheMiddleOnAClearSquare) {
    for (int size : {1, 64, 256, 1024}) {
        SCOPED_TRACE(size);
        const std::string output = Path("hero-" + std::to_string(size) + ".png");
        const ProcessResult result = Run({std::to_string(size), SamplePath("hero.mby"), output});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "");
        Picture picture;
        ASSERT_TRUE(ReadPng(output, &picture));
        EXPECT_EQ(picture.width, size);
        EXPECT_EQ(picture.height, size);
        EXPECT_TRUE(picture.HasAlpha());
        if (size == 1) continue;
        // The corners are the background, clear; the figure stands in the
        // middle, as tall as 80 % of the picture (the framing's fill), and
        // is solid inside.
        for (int corner : {0, size - 1}) {
            EXPECT_EQ(picture.At(corner, 0)[3], 0);
            EXPECT_EQ(picture.At(corner, size - 1)[3], 0);
        }
        const Bounds figure = FigureBounds(picture);
        ASSERT_GE(figure.right, 0) << "nothing drawn";
        const double tolerance = 2 + size * 0.02;
        EXPECT_NEAR((figure.left + figure.right) / 2.0, size / 2.0, tolerance);
        EXPECT_NEAR((figure.top + figure.bottom) / 2.0, size / 2.0, tolerance);
        EXPECT_NEAR(figure.bottom - figure.top + 1, size * 0.8, tolerance);
        EXPECT_LT(figure.right - figure.left, figure.bottom - figure.top);  // a standing figure
        const std::uint8_t* chest = picture.At(size / 2, size * 2 / 5);
        EXPECT_EQ(chest[3], 255);
        EXPECT_GT(figure.opaque, size * size / 40);
    }
}

// A thumbnailer's output, model and textures are wherever the file manager
// says: the images are found beside the model, not where the program starts.
TEST_F(Thumbnail, TexturesAreLookedUpBesideTheModel) {
    ASSERT_EQ(mkdir(Path("models").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    CopySample(folder, "models/");
    const ProcessResult found = Run({"64", Path("models/hero.mby"), Path("found.png")}, {}, Path("elsewhere"));
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, "");

    // A missing texture still gives a thumbnail, with a warning.
    ASSERT_EQ(rename(Path("models/hero_skin.tga").c_str(), Path("elsewhere/hero_skin.tga").c_str()), 0);
    const ProcessResult missing = Run({"64", Path("models/hero.mby"), Path("missing.png")}, {}, Path("elsewhere"));
    EXPECT_EQ(missing.status, 0);
    // Once for each material that names the image, as the window's boxes.
    const std::string warning = "anvara: " + Path("models/hero.mby") + ": warning: hero_skin.tga File Not Found!!!\n";
    ASSERT_FALSE(missing.err.empty());
    for (size_t at = 0; at < missing.err.size(); at += warning.size())
        EXPECT_EQ(missing.err.substr(at, warning.size()), warning);
    Picture picture;
    ASSERT_TRUE(ReadPng(Path("missing.png"), &picture));
    EXPECT_GT(FigureBounds(picture).opaque, 64 * 64 / 40);
}

TEST_F(Thumbnail, WrongUsageDrawsNothing) {
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } rows[] = {
        {{"0", "tri.mby", "o.png"}, "--thumbnail SIZE '0' is out of range: it must be between 1 and 1024"},
        {{"1025", "tri.mby", "o.png"}, "--thumbnail SIZE '1025' is out of range: it must be between 1 and 1024"},
        {{"99999999999", "tri.mby", "o.png"},
         "--thumbnail SIZE '99999999999' is out of range: it must be between 1 and 1024"},
        {{"128px", "tri.mby", "o.png"}, "--thumbnail needs a SIZE in pixels, not '128px'"},
        {{"128", "tri.mby"}, "--thumbnail needs SIZE MODEL PNG"},
        {{"128", "tri.mby", "o.png", "p.png"}, "unexpected argument 'p.png'"},
        {{"128", "tri.mby", "o.png", "--size", "8x8"}, "unknown option '--size'"},
        {{"128", "walk.KEY", "o.png"}, "--thumbnail needs a model; walk.KEY is a motion file"},
        {{"128", "-", "o.png"}, "--thumbnail reads a named file, not standard input ('-')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        const ProcessResult result = Run(row.words);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "anvara: " + row.reason + "\n");
        EXPECT_FALSE(Exists(Path("o.png")));
    }
}

// What a file manager may hand over that is no model, and places a picture
// must not go: one line each, status 1, and nothing written.
TEST_F(Thumbnail, RefusalsAreOneLineAndLeaveEverythingAsItWas) {
    writers::ModelSpec textured = fixtures::Triangle();
    textured.materials[0].texture = "skin";
    folder.Write("tri.mby", writers::WriteModel(textured).bytes);
    folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));
    writers::WrittenFile broken = writers::WriteModel(fixtures::Triangle());
    broken.PatchInt32("node 0 parent", 3);
    folder.Write("broken.mby", broken.bytes);
    writers::WrittenFile cut = writers::WriteModel(textured);
    cut.Truncate(cut.Offset("mesh 0 vertexCount"));
    folder.Write("cut.mby", cut.bytes);
    folder.Write("motion.mby", writers::WriteMotion(fixtures::Motion(4)).bytes);
    writers::ModelSpec empty = fixtures::Triangle();
    empty.meshes.clear();
    folder.Write("empty.mby", writers::WriteModel(empty).bytes);
    ASSERT_EQ(mkdir(Path("folder.mby").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("fifo.mby").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0644), 0);
    folder.Write("keep.png", {'k', 'e', 'e', 'p'});
    folder.Write("ro.png", {'o', 'l', 'd'});
    ASSERT_EQ(chmod(Path("ro.png").c_str(), 0444), 0);
    ASSERT_EQ(symlink("/dev/null", Path("null.png").c_str()), 0);
    ASSERT_EQ(symlink("tri.mby", Path("alias.png").c_str()), 0);
    const std::set<std::string> before = Tree(folder.Path());

    const std::string readByThis =
        "is a file this render reads (the model, the motion or a texture); it is never written";
    const struct {
        std::string model, output, line;
    } rows[] = {
        // Damaged models, and files that are no model.
        {"broken.mby", "keep.png", "broken.mby: node 0: parent 3 is not an earlier node (offset 68)"},
        {"cut.mby", "keep.png", "cut.mby: mesh 0 \"tri\": file ends inside vertex count (offset " +
                                    std::to_string(cut.bytes.size()) + ")"},
        // A motion is no model: its numbers, read as a model's, ask for
        // more than the file holds.
        {"motion.mby", "keep.png",
         "motion.mby: nodeCount 1065353216 needs more than the 288 bytes that remain (offset 64)"},
        {"empty.mby", "keep.png", "empty.mby: has nothing to draw (no mesh has a vertex to frame)"},
        {"gone.mby", "keep.png", "gone.mby: cannot be opened (No such file or directory)"},
        {"folder.mby", "keep.png", "folder.mby: is a folder"},
        {"fifo.mby", "keep.png", "fifo.mby: is not a regular file"},
        {"/dev/zero", "keep.png", "/dev/zero: is not a regular file"},
        // Places a picture never goes.
        {"tri.mby", "folder.mby", "folder.mby: is a folder"},
        {"tri.mby", "nowhere/", "nowhere/: names a folder"},
        {"tri.mby", "no/such/folder/t.png", "no/such/folder/t.png: cannot be written (No such file or directory)"},
        {"tri.mby", "fifo.png", "fifo.png: is not a regular file and is never replaced"},
        {"tri.mby", "/dev/null", "/dev/null: is not a regular file and is never replaced"},
        {"tri.mby", "null.png", "null.png: is not a regular file and is never replaced"},
        {"tri.mby", "ro.png", "ro.png: is not writable"},
        {"tri.mby", "tri.mby", "tri.mby: " + readByThis},
        {"tri.mby", "alias.png", "alias.png: " + readByThis},
        {"tri.mby", "skin.tga", "skin.tga: " + readByThis},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model + " -> " + row.output);
        const ProcessResult result = Run({"128", row.model, row.output});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.rfind("anvara: " + row.line, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Tree(folder.Path()), before);
        EXPECT_EQ(Slurp(Path("keep.png")), "keep");
        EXPECT_EQ(Slurp(Path("ro.png")), "old");
    }
    EXPECT_TRUE(Tree(folder.Path()) == before);

    // A FIFO with a writer would feed a reader for as long as the writer
    // likes: it is refused before any read all the same.
    const ProcessResult fed = RunProcess(
        "/usr/bin/timeout",
        {"-s", "KILL", "30", "/bin/bash", "-c", "exec 3<>fifo.mby; exec \"$0\" --thumbnail 64 fifo.mby fed.png",
         kAnvara},
        {"DISPLAY"}, folder.Path());
    EXPECT_EQ(fed.status, 1);
    EXPECT_EQ(fed.err, "anvara: fifo.mby: is not a regular file\n");
    EXPECT_FALSE(Exists(Path("fed.png")));
}

// PNG follows the --output rules: a symbolic link to a file keeps the link
// and the file gets the picture, an existing picture is replaced whole.
TEST_F(Thumbnail, PictureGoesThroughALinkToItsFile) {
    CopySample(folder);
    ASSERT_EQ(mkdir(Path("cache").c_str(), 0755), 0);
    folder.Write("cache/real.png", {'o', 'l', 'd'});
    ASSERT_EQ(symlink("cache/real.png", Path("link.png").c_str()), 0);
    const ProcessResult result = Run({"128", "hero.mby", "link.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    char target[64] = {};
    ASSERT_GT(readlink(Path("link.png").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "cache/real.png");
    Picture picture;
    ASSERT_TRUE(ReadPng(Path("cache/real.png"), &picture));
    EXPECT_EQ(picture.width, 128);
    EXPECT_EQ(Tree(Path("cache")), (std::set<std::string>{"real.png"}));  // no temporary file left
}

// Nothing but the picture: no cache of the renderer's in the user's cache
// or home folder, nothing where the program starts or beside the model.
TEST_F(Thumbnail, WritesNothingButThePicture) {
    ASSERT_EQ(mkdir(Path("home").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("cache").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("start").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("models").c_str(), 0755), 0);
    CopySample(folder, "models/");
    const std::set<std::string> before = Tree(folder.Path());
    const ProcessResult result = Run({"256", Path("models/hero.mby"), Path("out/hero.png")},
                                     {"HOME=" + Path("home"), "XDG_CACHE_HOME=" + Path("cache")}, Path("start"));
    ASSERT_EQ(result.status, 0) << result.err;
    std::set<std::string> expected = before;
    expected.insert("out/hero.png");
    EXPECT_EQ(Tree(folder.Path()), expected);
}

}  // namespace
