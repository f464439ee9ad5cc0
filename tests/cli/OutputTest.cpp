// `anvara --render --output`: the picture reaches the file the user meant,
// whole, and nothing else is ever destroyed: not a file that happens to sit
// at a temporary name, not a device or FIFO, not a read-only file, not the
// files the render reads.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when bytes decode, all of them, as a width x height PNG.
bool IsWholePng(const std::string& bytes, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    return read && static_cast<int>(image.width) == width && static_cast<int>(image.height) == height;
}

bool IsLinkTo(const std::string& path, const std::string& target) {
    char text[4096];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    return length > 0 && std::string(text, static_cast<size_t>(length)) == target;
}

mode_t TypeOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// Temporary files the program left behind in folder.
std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory))
            if (std::string(entry->d_name).rfind(".anvara-", 0) == 0) names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

class Output : public ::testing::Test {
public:  // the rows' steps reach the folder
    void SetUp() override {
        folder.Write("a.mby", writers::WriteModel(fixtures::Assorted()).bytes);
        folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));
        folder.Write("m.key", writers::WriteMotion(fixtures::Motion(4)).bytes);
        ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    ProcessResult Render(const std::string& output) {
        return RunProcess(kAnvara, {"--render", "a.mby", "--motion", "m.key", "--size", "24x16", "--output", output},
                          {"DISPLAY"}, folder.Path());
    }
    TempFolder folder;
};

TEST_F(Output, TargetRules) {
    const std::string longName = std::string(251, 'n') + ".png";
    const std::vector<std::uint8_t> model = writers::WriteModel(fixtures::Assorted()).bytes;
    const std::vector<std::uint8_t> motion = writers::WriteMotion(fixtures::Motion(4)).bytes;
    const std::vector<std::uint8_t> image = writers::WriteTga(fixtures::Image(16, 24));
    auto same = [](const std::string& bytes, const std::vector<std::uint8_t>& expected) {
        return bytes == std::string(expected.begin(), expected.end());
    };
    struct Row {
        const char* what;
        std::function<void(Output&)> plant;
        std::string output;
        int status;
        std::string err;
        std::function<void(Output&)> check;
    } rows[] = {
        {"an existing OUTPUT.partial is left alone",
         [](Output& t) { t.folder.Write("out.png.partial", {'k', 'e', 'e', 'p'}); }, "out.png", 0, "",
         [](Output& t) {
             EXPECT_EQ(Slurp(t.Path("out.png.partial")), "keep");
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("out.png")), 24, 16));
         }},
        {"symbolic links planted at temporary names are not followed",
         [](Output& t) {
             t.folder.Write("victim", {'v'});
             for (const char* name : {"planted.png.partial", "planted.png.tmp", ".planted.png.tmp", ".anvara-XXXXXX"})
                 ASSERT_EQ(symlink(t.Path("victim").c_str(), t.Path(name).c_str()), 0);
         },
         "planted.png", 0, "",
         [](Output& t) {
             EXPECT_EQ(Slurp(t.Path("victim")), "v");
             EXPECT_TRUE(IsLinkTo(t.Path("planted.png.partial"), t.Path("victim")));
             EXPECT_TRUE(IsLinkTo(t.Path(".anvara-XXXXXX"), t.Path("victim")));
             unlink(t.Path(".anvara-XXXXXX").c_str());  // not one of the program's leftovers
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("planted.png")), 24, 16));
         }},
        {"a FIFO is refused and stays", [](Output& t) { ASSERT_EQ(mkfifo(t.Path("pipe.png").c_str(), 0644), 0); },
         "pipe.png", 1,
         "anvara: pipe.png: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output& t) { EXPECT_EQ(TypeOf(t.Path("pipe.png")), static_cast<mode_t>(S_IFIFO)); }},
        {"a device is refused and stays", [](Output&) {}, "/dev/null", 1,
         "anvara: /dev/null: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output&) { EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR)); }},
        {"a symbolic link to a device is refused and stays",
         [](Output& t) { ASSERT_EQ(symlink("/dev/null", t.Path("null.png").c_str()), 0); }, "null.png", 1,
         "anvara: null.png: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output& t) {
             EXPECT_TRUE(IsLinkTo(t.Path("null.png"), "/dev/null"));
             EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
         }},
        {"a symbolic link to a file keeps the link; the file gets the picture",
         [](Output& t) {
             t.folder.Write("sub/real.png", {'o', 'l', 'd'});
             ASSERT_EQ(symlink("sub/real.png", t.Path("link.png").c_str()), 0);
         },
         "link.png", 0, "",
         [](Output& t) {
             EXPECT_TRUE(IsLinkTo(t.Path("link.png"), "sub/real.png"));
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("sub/real.png")), 24, 16));
             EXPECT_TRUE(Leftovers(t.Path("sub")).empty());
         }},
        {"a read-only file is refused and unchanged",
         [](Output& t) {
             t.folder.Write("ro.png", {'o', 'l', 'd'});
             ASSERT_EQ(chmod(t.Path("ro.png").c_str(), 0444), 0);
         },
         "ro.png", 1, "anvara: ro.png: is not writable\n",
         [](Output& t) { EXPECT_EQ(Slurp(t.Path("ro.png")), "old"); }},
        {"the model is refused", [](Output&) {}, "a.mby", 1,
         "anvara: a.mby: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("a.mby")), model)); }},
        {"the model through a link is refused",
         [](Output& t) { ASSERT_EQ(symlink("a.mby", t.Path("alias.png").c_str()), 0); }, "alias.png", 1,
         "anvara: alias.png: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [](Output& t) { EXPECT_TRUE(IsLinkTo(t.Path("alias.png"), "a.mby")); }},
        {"the motion is refused", [](Output&) {}, "./m.key", 1,
         "anvara: ./m.key: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("m.key")), motion)); }},
        {"a texture the model reads is refused", [](Output&) {}, "skin.tga", 1,
         "anvara: skin.tga: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("skin.tga")), image)); }},
        {"a folder with a slash", [](Output&) {}, "sub/", 1, "anvara: sub/: is a folder; --output needs a file name\n",
         [](Output&) {}},
        {"a folder without one", [](Output&) {}, "sub", 1, "anvara: sub: is a folder; --output needs a file name\n",
         [](Output&) {}},
        {"a missing folder with a slash", [](Output&) {}, "nowhere/", 1,
         "anvara: nowhere/: names a folder; --output needs a file name\n", [](Output&) {}},
        {"a 255-byte name", [](Output&) {}, longName, 0, "",
         [&](Output& t) { EXPECT_TRUE(IsWholePng(Slurp(t.Path(longName)), 24, 16)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.plant(*this);
        const ProcessResult result = Render(row.output);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.out, "");
        row.check(*this);
        EXPECT_TRUE(Leftovers(folder.Path()).empty());
    }
}

TEST_F(Output, StandardOutputGetsAPngStream) {
    const ProcessResult result = Render("-");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(IsWholePng(result.out, 24, 16));
}

TEST_F(Output, ParallelRendersToOneFileLeaveAWholePicture) {
    const int kRenders = 12;
    std::vector<ProcessResult> results(kRenders);
    std::vector<std::thread> renders;
    for (int i = 0; i < kRenders; ++i) renders.emplace_back([this, &results, i] { results[i] = Render("same.png"); });
    for (std::thread& render : renders) render.join();
    // Each has a temporary file of its own: none removes another's, and the
    // last rename leaves one whole picture.
    for (const ProcessResult& result : results) EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(IsWholePng(Slurp(Path("same.png")), 24, 16));
    EXPECT_TRUE(Leftovers(folder.Path()).empty());
}

}  // namespace
