// Targa images, texture objects and finding texture files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "engine/FileLookup.h"
#include "engine/FileReader.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "engine/TgaImage.h"
#include "engine/Warnings.h"
#include "gl/GLTypes.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"

namespace {

using gl::GLCall;

// Reads an image written from layout, as CTexture does.
bool ReadImage(const TempFolder& folder, const std::vector<std::uint8_t>& bytes, TgaImage* image,
               std::string* reason) {
    // Each call overwrites image.tga, so repeated reads in one test reuse the same path.
    const std::string path = folder.Write("image.tga", bytes);
    CFileReader file;
    EXPECT_TRUE(file.Open(path.c_str()));
    // The reader keeps the reason for a refusal, and it is copied out even on success.
    const bool read = ReadTgaImage(&file, image);
    *reason = file.Reason();
    return read;
}

TEST(TgaImage, AcceptedKinds) {
    TempFolder folder;
    TgaImage image;
    std::string reason;

    // True colour, 32 bits: blue, green, red, alpha becomes red, green, blue, alpha.
    ASSERT_TRUE(ReadImage(folder, writers::WriteTga(fixtures::Image(16, 32)), &image, &reason)) << reason;
    EXPECT_EQ(image.depth, 32);
    ASSERT_EQ(image.pixels.size(), 16u * 16u * 4u);
    // So a file pixel stored as 10, 20, 30, 40 reads as 30, 20, 10, 40.
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 4),
              (std::vector<std::uint8_t>{30, 20, 10, 40}));

    // 1024 x 16 at 24 bits, with an ID field of five bytes to skip.
    writers::TgaSpec wide;
    wide.width = 1024;
    wide.height = 16;
    wide.id = "hello";
    // Pixel i is stored as the bytes 1, 2 and i's low byte, so after the swap it reads red i,
    // green 2, blue 1.
    for (int i = 0; i < 1024 * 16; ++i) wide.pixels.insert(wide.pixels.end(), {1, 2, static_cast<std::uint8_t>(i)});
    const std::vector<std::uint8_t> wideBytes = writers::WriteTga(wide);
    // Offset 18 is the first byte after the 18-byte header, where the ID begins.
    ASSERT_EQ(wideBytes[18], 'h');  // the pixels start at offset 23
    ASSERT_TRUE(ReadImage(folder, wideBytes, &image, &reason)) << reason;
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.pixels[0], 0);  // red, from the third byte
    EXPECT_EQ(image.pixels[2], 1);
    // At 24 bits each pixel takes 3 bytes, so pixel 5's red is pixels[15].
    EXPECT_EQ(image.pixels[3 * 5], 5);

    // Black-and-white keeps the file's byte order.
    writers::TgaSpec grey;
    grey.imageType = 3;
    grey.depth = 8;
    for (int i = 0; i < 16 * 16; ++i) grey.pixels.push_back(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(ReadImage(folder, writers::WriteTga(grey), &image, &reason)) << reason;
    EXPECT_EQ(image.pixels, grey.pixels);

    // No image data: a zero-filled picture.
    writers::TgaSpec nothing;
    nothing.imageType = 0;
    nothing.width = 64;
    nothing.depth = 32;
    ASSERT_TRUE(ReadImage(folder, writers::WriteTga(nothing), &image, &reason)) << reason;
    // 64 × 16 pixels at 4 bytes each make 4096 zero bytes; the height of 16 is the spec's own,
    // since the test does not set it.
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(64 * 16 * 4, 0));
}

TEST(TgaImage, RefusedKinds) {
    TempFolder folder;
    // Each row changes a valid 16 × 16, 24-bit layout in one way and names the exact reason. The
    // offset points at the header field at fault (1 colour-map type, 2 image type, 12 width, 16
    // depth) or at 18, where the pixels begin.
    struct Row {
        const char* what;
        std::function<void(writers::TgaSpec&)> change;
        std::string reason;
    } rows[] = {
        {"2048 wide", [](writers::TgaSpec& t) { t.width = 2048; },
         "2048x16 is not a texture size (16 to 1024, powers of two) (offset 12)"},
        {"8 x 8", [](writers::TgaSpec& t) { t.width = t.height = 8; },
         "8x8 is not a texture size (16 to 1024, powers of two) (offset 12)"},
        {"48 high", [](writers::TgaSpec& t) { t.height = 48; },
         "16x48 is not a texture size (16 to 1024, powers of two) (offset 12)"},
        {"run-length encoded", [](writers::TgaSpec& t) { t.imageType = 10; },
         "RLE images are not supported (offset 2)"},
        {"colour-mapped type", [](writers::TgaSpec& t) { t.imageType = 1; },
         "colour-mapped images are not supported (offset 2)"},
        {"a colour map", [](writers::TgaSpec& t) { t.colourMapType = 1; },
         "colour-mapped images are not supported (offset 1)"},
        {"type 7", [](writers::TgaSpec& t) { t.imageType = 7; }, "image type 7 is not supported (offset 2)"},
        {"16 bits", [](writers::TgaSpec& t) { t.depth = 16; }, "16-bit pixels are not supported (offset 16)"},
        {"8-bit true colour", [](writers::TgaSpec& t) { t.depth = 8; },
         "8-bit true-colour images are not supported (offset 16)"},
        {"pixels end early", [](writers::TgaSpec& t) { t.pixels.pop_back(); },
         "file ends inside the pixels (offset 18)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh layout for each row, so every row fails for its own change alone.
        writers::TgaSpec layout = fixtures::Image(16, 24);
        row.change(layout);
        TgaImage image;
        std::string reason;
        EXPECT_FALSE(ReadImage(folder, writers::WriteTga(layout), &image, &reason));
        EXPECT_EQ(reason, row.reason);
    }
    // A header that claims an ID field past the end of the file.
    std::vector<std::uint8_t> bytes = writers::WriteTga(fixtures::Image(16, 24));
    // Keeps exactly the header, then sets byte 0, the ID length, to 200: those ID bytes would lie
    // past the end of the file.
    bytes.resize(18);
    bytes[0] = 200;
    TgaImage image;
    std::string reason;
    EXPECT_FALSE(ReadImage(folder, bytes, &image, &reason));
    EXPECT_EQ(reason, "file ends inside the image ID (offset 18)");
    // One byte short of the header fails before any field is read, at offset 0.
    bytes.resize(17);
    EXPECT_FALSE(ReadImage(folder, bytes, &image, &reason));
    EXPECT_EQ(reason, "file ends inside the Targa header (offset 0)");
}

TEST(TgaImage, TextureSizes) {
    for (unsigned short side = 0; side < 2100; ++side) {
        // side & (side − 1) clears the lowest set bit, so it is 0 only for powers of two and for
        // 0, which the range leaves out: 512 & 511 = 0, but 48 & 47 = 32.
        const bool power = side >= 16 && side <= 1024 && (side & (side - 1)) == 0;
        EXPECT_EQ(IsTextureSize(side), power) << side;
    }
    // The largest unsigned short, far above the range.
    EXPECT_FALSE(IsTextureSize(65535));
}

class Textures : public ::testing::Test {
protected:
    // GL calls go to the null driver and are recorded into calls, and texture names are looked up
    // in the temp folder.
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        SetTextureFolder(folder.Path());
        gl::RecordGLCalls(&calls);
    }
    // Stops recording before calls is destroyed and sets the texture folder back to empty.
    void TearDown() override {
        gl::RecordGLCalls(nullptr);
        SetTextureFolder("");
    }

    TempFolder folder;
    std::vector<GLCall> calls;
    std::vector<std::string> boxes, captions, warnings;
    // Records each message box's text and caption and answers IDOK.
    platform::ScopedMessageBoxSink sink{[this](const std::string& text, const std::string& caption, unsigned) {
        boxes.push_back(text);
        captions.push_back(caption);
        return platform::IDOK;
    }};
    // Set when the fixture is constructed, so warnings are captured from the start; the destructor
    // puts the earlier sink back.
    EngineWarningSink previous = SetEngineWarningSink([this](const std::string& w) { warnings.push_back(w); });
    ~Textures() override { SetEngineWarningSink(previous); }
};

TEST_F(Textures, SetNameLoadBindAndClearMakeTheirGLCalls) {
    folder.Write("wood.tga", writers::WriteTga(fixtures::Image(32, 32)));
    {
        CTexture texture;
        ASSERT_TRUE(texture.SetName("wood"));
        ASSERT_TRUE(texture.LoadTga());
        texture.Bind();
        // The first texture name generated is 1.
        EXPECT_EQ(texture.glName, 1u);
        EXPECT_EQ(texture.width, 32);
        EXPECT_EQ(texture.depth, 32);
    }
    // Expected order: a generated name and a bind, four parameter calls, the upload, then Bind's
    // bind and environment call, and the deletion as texture leaves the block.
    std::vector<std::string> names;
    for (const GLCall& call : calls) names.push_back(call.name);
    const std::vector<std::string> expected{"glGenTextures",   "glBindTexture",   "glTexParameterf", "glTexParameterf",
                                            "glTexParameterf", "glTexParameterf", "glTexImage2D",    "glBindTexture",
                                            "glTexEnvf",       "glDeleteTextures"};
    ASSERT_EQ(names, expected);
    EXPECT_EQ(calls[2].args[1].integer, gl::GL_TEXTURE_WRAP_S);
    EXPECT_EQ(calls[2].args[2].real, gl::GL_REPEAT);
    EXPECT_EQ(calls[5].args[1].integer, gl::GL_TEXTURE_MAG_FILTER);
    EXPECT_EQ(calls[5].args[2].real, gl::GL_LINEAR);
    // glTexImage2D takes target, level, internal format, width, height, border, format, type and
    // pixels, so args[3] is the width, 32.
    const GLCall& upload = calls[6];
    EXPECT_EQ(upload.args[2].integer, gl::GL_RGBA);  // internal format
    EXPECT_EQ(upload.args[3].integer, 32);
    EXPECT_EQ(upload.args[6].integer, gl::GL_RGBA);
    EXPECT_EQ(upload.args[7].integer, gl::GL_UNSIGNED_BYTE);
    EXPECT_EQ(calls[8].args[2].real, gl::GL_MODULATE);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Textures, FormatFollowsTheDepth) {
    writers::TgaSpec mask;
    mask.imageType = 3;
    mask.depth = 8;
    mask.pixels.assign(16 * 16, 7);
    folder.Write("mask.tga", writers::WriteTga(mask));
    folder.Write("rgb.tga", writers::WriteTga(fixtures::Image(16, 24)));
    // An 8-bit image uploads as GL_ALPHA and a 24-bit one as GL_RGB, in both the internal-format
    // and the format arguments.
    for (const auto& [name, format] : {std::pair<const char*, gl::GLenum>{"mask", gl::GL_ALPHA}, {"rgb", gl::GL_RGB}}) {
        calls.clear();
        CTexture texture;
        ASSERT_TRUE(texture.SetName(name));
        ASSERT_TRUE(texture.LoadTga());
        // The upload is the last call LoadTga records.
        EXPECT_EQ(calls.back().name, "glTexImage2D");
        EXPECT_EQ(calls.back().args[2].integer, static_cast<long long>(format)) << name;
        EXPECT_EQ(calls.back().args[6].integer, static_cast<long long>(format)) << name;
    }
}

TEST_F(Textures, MissingAndRefusedImages) {
    folder.Write("rle.tga", writers::WriteTga([] {
                     writers::TgaSpec layout = fixtures::Image(16, 24);
                     layout.imageType = 10;
                     return layout;
                 }()));
    CTexture missing, refused;
    // A missing file raises a message box with the name as given plus ".tga"; a file that is found
    // but refused raises no box, only a warning that starts with the file name.
    ASSERT_TRUE(missing.SetName("sub\\gone"));
    EXPECT_FALSE(missing.LoadTga());
    ASSERT_TRUE(refused.SetName("rle"));
    EXPECT_FALSE(refused.LoadTga());
    EXPECT_EQ(boxes, std::vector<std::string>{"sub\\gone.tga File Not Found!!!"});
    EXPECT_EQ(captions, std::vector<std::string>{"CTexture"});
    EXPECT_EQ(warnings, std::vector<std::string>{"rle.tga: RLE images are not supported (offset 2)"});
    // Neither failure uploads anything.
    for (const GLCall& call : calls) EXPECT_NE(call.name, "glTexImage2D");
}

TEST_F(Textures, NamesFromWindowsFilesAreFound) {
    // On disk the folder and file names are mixed-case, while the names looked up differ from them
    // in case and separator.
    ASSERT_EQ(mkdir((folder.Path() + "/Maps").c_str(), 0755), 0);
    folder.Write("Maps/Skin.TGA", writers::WriteTga(fixtures::Image(16, 24)));
    // "피부" (skin) in UTF-8 on disk, named in code page 949 inside the model.
    folder.Write("\xED\x94\xBC\xEB\xB6\x80.tga", writers::WriteTga(fixtures::Image(16, 24)));
    struct Row {
        const char* name;
        std::string found;
    } rows[] = {
        {"maps\\skin.tga", folder.Path() + "/Maps/Skin.TGA"},
        {"MAPS/SKIN.tga", folder.Path() + "/Maps/Skin.TGA"},
        {"Maps/Skin.TGA", folder.Path() + "/Maps/Skin.TGA"},
        {"\xC7\xC7\xBA\xCE.tga", folder.Path() + "/\xED\x94\xBC\xEB\xB6\x80.tga"},
        {"maps\\missing.tga", ""},
        {"nofolder\\skin.tga", ""},
        {"", ""},
    };
    // FindFile matches each path part without regard to case and takes backslash or slash. It
    // converts the model's encoding to the disk's, as the comment above shows, and returns an
    // empty string for a missing file, a missing folder or an empty name.
    for (const Row& row : rows) EXPECT_EQ(FindFile(folder.Path(), row.name), row.found) << row.name;
    // A full path inside the folder resolves the same way.
    EXPECT_EQ(FindFile(folder.Path(), folder.Path() + "/maps/skin.tga"), folder.Path() + "/Maps/Skin.TGA");

    CTexture texture;
    // The texture's name goes through the same lookup, with .tga added.
    ASSERT_TRUE(texture.SetName("MAPS\\skin"));
    EXPECT_TRUE(texture.LoadTga());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Textures, MaterialApplySetsItsThreeSwitches) {
    CMaterial fresh;
    // A default material turns blending, texturing and alpha testing off, in that order, with one
    // call each.
    fresh.Apply();
    struct Expected {
        const char* name;
        long long arg;
    };
    const std::vector<Expected> off = {
        {"glDisable", gl::GL_BLEND}, {"glDisable", gl::GL_TEXTURE_2D}, {"glDisable", gl::GL_ALPHA_TEST}};
    ASSERT_EQ(calls.size(), off.size());
    for (size_t i = 0; i < off.size(); ++i) {
        EXPECT_EQ(calls[i].name, off[i].name);
        EXPECT_EQ(calls[i].args[0].integer, off[i].arg);
    }

    calls.clear();
    CTexture texture;
    ASSERT_TRUE(texture.SetName("t"));
    CMaterial on;
    on.blend = 1;
    on.blendSrc = gl::GL_SRC_ALPHA;
    on.blendDst = gl::GL_ONE_MINUS_SRC_ALPHA;
    on.alphaTest = 1;
    on.texture = &texture;
    // Drops any calls made while setting up the texture, so only Apply's calls are compared.
    calls.clear();
    on.Apply();
    std::vector<std::string> names;
    for (const GLCall& call : calls) names.push_back(call.name);
    // With every switch on: blending with its function, then texturing with the texture bound and
    // its environment set, then alpha testing.
    EXPECT_EQ(names, (std::vector<std::string>{"glEnable", "glBlendFunc", "glEnable", "glBindTexture", "glTexEnvf",
                                               "glEnable"}));
    EXPECT_EQ(calls[1].args[0].integer, gl::GL_SRC_ALPHA);
    EXPECT_EQ(calls[1].args[1].integer, gl::GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls[2].args[0].integer, gl::GL_TEXTURE_2D);
    EXPECT_EQ(calls[5].args[0].integer, gl::GL_ALPHA_TEST);
}

}  // namespace
