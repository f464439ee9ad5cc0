// `anvara --render` as a process: the PNG it writes, and its refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Png.h"
#include "tests/support/RunProcess.h"

namespace {

// ANVARA_BINARY is a macro the build must define; it gives the path of the program every test here
// runs.
const std::string kAnvara = ANVARA_BINARY;

using Picture = PngPicture;

// The render's background is grey 51 in red, green and blue. Only the first three bytes are read,
// so this works on RGB pixels whether or not an alpha byte follows.
bool IsBackground(const std::uint8_t* p) { return p[0] == 51 && p[1] == 51 && p[2] == 51; }

class Render : public ::testing::Test {
protected:
    ProcessResult Run(const std::vector<std::string>& arguments) {
        // Each run starts in the temporary folder, so relative model and output names resolve
        // there. DISPLAY is in the variable list as in the other runners, so the render runs
        // without a display.
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    }
    TempFolder folder;
};

TEST_F(Render, RowsGoTopFirstAtAnOddWidth) {
    // A triangle in the lower part of the view only.
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].rotation = fixtures::Upright();
    // With the upright rotation, every vertex has y between -2.5 and -1.5, below the origin. The
    // triangle points up, with its wide base lowest.
    layout.meshes[0].vertices = {{-1, -2.5f, 0}, {0, -1.5f, 0}, {1, -2.5f, 0}};
    folder.Write("low.mby", writers::WriteModel(layout).bytes);
    const ProcessResult result = Run({"--render", "low.mby", "--size", "101x77", "--output", "low.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    Picture picture;
    ASSERT_TRUE(ReadPng(folder.Path() + "/low.png", &picture));
    EXPECT_EQ(picture.width, 101);
    EXPECT_EQ(picture.height, 77);
    EXPECT_EQ(picture.format, static_cast<std::uint32_t>(PNG_FORMAT_RGB));
    // Top starts at the height and bottom at -1. If no pixel is drawn, the later check that the
    // bottom is at or below the top fails.
    int shapeTop = picture.height, shapeBottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!IsBackground(picture.At(x, y))) {
                shapeTop = std::min(shapeTop, y);
                shapeBottom = std::max(shapeBottom, y);
            }
    // With a height of 77, the top must be below row 38. A writer that put the bottom row first
    // would show the low triangle in the upper half.
    EXPECT_GT(shapeTop, picture.height / 2);
    EXPECT_LT(shapeBottom, picture.height);
    EXPECT_GE(shapeBottom, shapeTop);
    // Lit facing the camera: 224.
    const std::uint8_t* lit = picture.At(50, (shapeTop + shapeBottom) / 2 + 3);
    EXPECT_EQ(lit[0], 224);
}

TEST_F(Render, SampleCharacterFillsTheMiddleOfThePicture) {
    // No --size is given, so the picture comes out at 640 by 480, as checked below.
    const ProcessResult result = Run({"--render", SamplePath("hero.mby"), "--motion", SamplePath("walk.key"), "--frame",
                                      "8", "--output", "walk.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    Picture picture;
    ASSERT_TRUE(ReadPng(folder.Path() + "/walk.png", &picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    EXPECT_TRUE(IsBackground(picture.At(0, 0)));
    EXPECT_FALSE(IsBackground(picture.At(320, 200)));  // the chest
    // The camera option moves the eye: far away, the figure is small.
    const ProcessResult far = Run({"--render", SamplePath("hero.mby"), "--camera", "0,0,0,0,60", "--output", "far.png"});
    ASSERT_EQ(far.status, 0) << far.err;
    ASSERT_TRUE(ReadPng(folder.Path() + "/far.png", &picture));
    EXPECT_TRUE(IsBackground(picture.At(320, 160)));
    EXPECT_FALSE(IsBackground(picture.At(320, 240)));
}

TEST_F(Render, RefusalsAreOneLine) {
    writers::WrittenFile broken = writers::WriteModel(fixtures::Triangle());
    // Node 0 has no earlier node, so parent 3 is refused. The message points at the field's
    // offset, 68.
    broken.PatchInt32("node 0 parent", 3);
    folder.Write("broken.mby", broken.bytes);
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    // Every row names keep.png or an unwritable path as output. These three bytes are compared
    // after all the refusals.
    folder.Write("keep.png", {1, 2, 3});
    struct Row {
        std::vector<std::string> arguments;
        std::string err;
    } rows[] = {
        {{"--render", "broken.mby", "--output", "keep.png"},
         "anvara: broken.mby: node 0: parent 3 is not an earlier node (offset 68)\n"},
        {{"--render", "tri.mby", "--motion", "absent.key", "--output", "keep.png"},
         "anvara: absent.key: cannot be opened (No such file or directory)\n"},
        {{"--render", "tri.mby", "--output", "no/such/folder/x.png"},
         "anvara: no/such/folder/x.png: cannot be written (No such file or directory)\n"},
    };
    for (const Row& row : rows) {
        const ProcessResult result = Run(row.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, row.err);
    }
    // A refused render leaves an existing picture as it was, byte for byte.
    std::FILE* kept = std::fopen((folder.Path() + "/keep.png").c_str(), "rb");
    ASSERT_NE(kept, nullptr);
    std::uint8_t bytes[8] = {};
    // Up to 8 bytes are read, so a file that grew would show extra bytes in the comparison, and
    // one that shrank would show fewer.
    const std::size_t length = std::fread(bytes, 1, sizeof bytes, kept);
    std::fclose(kept);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + length), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Render, MissingTexturesAreWarningsNotFailures) {
    writers::ModelSpec layout = fixtures::Triangle();
    // The texture is named without an extension. The warning names gone.tga, and the render still
    // ends with status 0.
    layout.materials[0].texture = "gone";
    folder.Write("t.mby", writers::WriteModel(layout).bytes);
    const ProcessResult result = Run({"--render", "t.mby", "--size", "31x17", "--output", "t.png"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "anvara: t.mby: warning: gone.tga File Not Found!!!\n");
}

}  // namespace
