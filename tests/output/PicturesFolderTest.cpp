// Where F12's pictures go and what they are called: the pictures folder as
// the desktop's user-dirs.dirs names it, and MODEL-FRAME names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "output/PictureName.h"
#include "output/PicturesFolder.h"
#include "tests/support/Fixtures.h"

namespace {

// Turns text into the byte vector that Write takes.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each row writes its user-dirs.dirs, or none, into a fresh config folder and asks with home "/h".
// Any line that is not accepted falls back to "/h/Pictures".
TEST(PicturesFolder, ReadsUserDirsAsTheDesktopWritesIt) {
    const struct {
        const char* what;
        const char* file;  // null: no user-dirs.dirs at all
        std::string expected;
    } rows[] = {
        {"no file", nullptr, "/h/Pictures"},
        {"the usual line", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h/Bilder"},
        {"an absolute folder, slash at the end", "XDG_PICTURES_DIR=\"/data/pics/\"\n", "/data/pics"},
        {"among comments and other folders",
         "# XDG_PICTURES_DIR=\"$HOME/not\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/사진\"\n",
         "/h/사진"},
        {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/h/b"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\\\ \\$x\"\n", "/h/My \"Pics\" \\ $x"},
        {"the home folder itself switches it off", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/h/Pictures"},
        {"so does $HOME alone", "XDG_PICTURES_DIR=\"$HOME\"\n", "/h/Pictures"},
        {"a relative folder is none", "XDG_PICTURES_DIR=\"pics\"\n", "/h/Pictures"},
        {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", "/h/Pictures"},
        {"unquoted is not read", "XDG_PICTURES_DIR=$HOME/p\n", "/h/Pictures"},
        {"an unclosed quote is not read", "XDG_PICTURES_DIR=\"$HOME/p\n", "/h/Pictures"},
        {"another name that starts alike", "XDG_PICTURES_DIRS=\"$HOME/p\"\n", "/h/Pictures"},
    };
    for (const auto& row : rows) {
        TempFolder config;
        if (row.file) config.Write("user-dirs.dirs", Bytes(row.file));
        // Two-argument form: the home folder and the config folder are given directly, not read
        // from the environment.
        EXPECT_EQ(PicturesFolder("/h", config.Path()), row.expected) << row.what;
    }
}

// Without an argument, PicturesFolder reads HOME and XDG_CONFIG_HOME. Both are restored at the
// end.
TEST(PicturesFolder, FollowsTheEnvironmentAndFallsBackToHomeConfig) {
    TempFolder home;
    ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0755), 0);
    home.Write(".config/user-dirs.dirs", Bytes("XDG_PICTURES_DIR=\"$HOME/Shots\"\n"));
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    setenv("HOME", home.Path().c_str(), 1);
    // With XDG_CONFIG_HOME unset, the file under $HOME/.config is read.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PicturesFolder(), home.Path() + "/Shots");
    // A relative XDG_CONFIG_HOME is ignored, so $HOME/.config is still read.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(PicturesFolder(), home.Path() + "/Shots");
    TempFolder other;
    // An absolute XDG_CONFIG_HOME is used even though it holds no user-dirs.dirs, so the default
    // "Pictures" follows.
    setenv("XDG_CONFIG_HOME", other.Path().c_str(), 1);
    EXPECT_EQ(PicturesFolder(), home.Path() + "/Pictures");
    setenv("HOME", savedHome.c_str(), 1);
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(PicturesFolder, MakeFoldersMakesEachMissingPartAndRefusesAFileInTheWay) {
    TempFolder folder;
    std::string reason;
    ASSERT_TRUE(MakeFolders(folder.Path() + "/a/b/c", &reason)) << reason;
    struct stat status;
    ASSERT_EQ(stat((folder.Path() + "/a/b/c").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Asking for a folder that already exists succeeds.
    EXPECT_TRUE(MakeFolders(folder.Path() + "/a/b/c", &reason)) << "there already";

    folder.Write("file", Bytes("x"));
    EXPECT_FALSE(MakeFolders(folder.Path() + "/file/sub", &reason));
    // The reason names the first part of the path that is a file, followed by ": is not a folder".
    EXPECT_EQ(reason, folder.Path() + "/file: is not a folder");
    // A path that is itself a file is refused too.
    EXPECT_FALSE(MakeFolders(folder.Path() + "/file", &reason));
}

// The name is the model's base name without its last extension, then the frame, then "-number"
// when the number is above 1.
TEST(PictureName, ModelNameFrameAndNumber) {
    const struct {
        const char* model;
        int frame, number;
        const char* expected;
    } rows[] = {
        {"/models/hero.mby", 12, 1, "hero-12.png"},
        {"/models/hero.mby", 12, 2, "hero-12-2.png"},
        {"/models/hero.mby", 0, 10, "hero-0-10.png"},
        {"C:\\models\\Hero.MBY", 0, 1, "Hero-0.png"},
        {"/m/a.b.mby", 3, 1, "a.b-3.png"},
        {"/m.d/plain", 0, 1, "plain-0.png"},
        {"/m/.hidden", 0, 1, ".hidden-0.png"},
        {"", 0, 1, "model-0.png"},
        {"/m/", 0, 1, "model-0.png"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PictureName(row.model, row.frame, row.number), row.expected) << row.model << " " << row.number;
}

}  // namespace
