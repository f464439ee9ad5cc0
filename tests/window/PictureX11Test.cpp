// Saving the view as a picture in the real window: F12 into the pictures
// folder the desktop names, under the first free MODEL-FRAME name; the save
// dialog's target under the rules `anvara --render --output` follows; and
// the prompt pane saying where the picture went or why it did not.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/PictureCommands.h"
#include "engine/Mesh.h"
#include "res/CommandIds.h"
#include "tests/support/DriverAllocations.h"
#include "tests/support/Files.h"
#include "tests/support/Png.h"

using namespace res;

namespace {

// A picture, 0xRRGGBB a pixel, rows from the top.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The picture in a PNG file; empty when the file is not a whole PNG.
Decoded SavedPicture(const std::string& path) {
    Decoded decoded;
    PngPicture png;
    if (!ReadPng(path, &png)) return decoded;
    decoded.width = png.width;
    decoded.height = png.height;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) decoded.pixels.push_back(png.Rgb(x, y));
    return decoded;
}

// The frame the view shows now, read back as the picture commands read it.
Decoded Frame() {
    Decoded frame;
    std::vector<std::uint8_t> rgba;
    if (!theEngine.ReadFrame(&frame.width, &frame.height, &rgba)) return frame;
    for (int y = frame.height - 1; y >= 0; --y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            frame.pixels.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    return frame;
}

class Pictures : public FrameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        ASSERT_TRUE(m_frame->GetActiveView()->HasContext());
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        m_hadConfigHome = std::getenv("XDG_CONFIG_HOME") != nullptr;
        if (m_hadConfigHome) m_savedConfigHome = std::getenv("XDG_CONFIG_HOME");
        setenv("HOME", m_folder.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str(), 1);
    }
    void TearDown() override {
        // The textures go while their context is current.
        theEngine.ReleaseModel();
        FrameTest::TearDown();
        setenv("HOME", m_savedHome.c_str(), 1);
        if (m_hadConfigHome)
            setenv("XDG_CONFIG_HOME", m_savedConfigHome.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    void LoadAndShowEveryMesh() {
        DriverAllocations unwatched;
        LoadSample();
        for (int i = 0; i < theEngine.m_model.meshCount; ++i) theEngine.SetMeshVisible(&theEngine.m_model.meshes[i], 1);
        theEngine.Render();
        QTest::qWait(50);
    }
    QString Prompt() { return m_frame->PaneText(0); }

    std::string m_savedHome;
    bool m_hadConfigHome = false;
    std::string m_savedConfigHome;
};

TEST_F(Pictures, OfferedOnlyWhileAModelIsLoaded) {
    theEngine.ReleaseModel();
    Deliver();
    EXPECT_FALSE(CommandEnabled(ID_FILE_QUICK_PICTURE));
    EXPECT_FALSE(CommandEnabled(ID_FILE_SAVE_PICTURE));
    LoadSample();
    EXPECT_TRUE(CommandEnabled(ID_FILE_QUICK_PICTURE));
    EXPECT_TRUE(CommandEnabled(ID_FILE_SAVE_PICTURE));
    EXPECT_EQ(m_frame->Commands()->Action(ID_FILE_QUICK_PICTURE)->shortcut().toString(), "F12");
}

// The desktop names a pictures folder that does not exist yet: F12 makes it
// and saves the view's own pixels there; the next pictures of the frame get
// the next free numbers, past a FIFO that holds one of the names.
TEST_F(Pictures, F12SavesTheViewIntoThePicturesFolderUnderTheFirstFreeName) {
    ASSERT_EQ(mkdir((m_folder.Path() + "/config").c_str(), 0755), 0);
    const std::string dirs = "XDG_PICTURES_DIR=\"$HOME/사진/shots\"\n";
    m_folder.Write("config/user-dirs.dirs", std::vector<std::uint8_t>(dirs.begin(), dirs.end()));
    const std::string pictures = m_folder.Path() + "/사진/shots/";
    LoadAndShowEveryMesh();

    Command(ID_FILE_QUICK_PICTURE);
    const Decoded saved = SavedPicture(pictures + "hero-0.png");
    ASSERT_FALSE(saved.pixels.empty()) << Prompt().toStdString();
    EXPECT_EQ(Prompt(), QString::fromStdString("화면을 저장했습니다: " + pictures + "hero-0.png"));
    const Decoded shown = Frame();
    EXPECT_EQ(saved.width, m_frame->GetActiveView()->width());
    EXPECT_EQ(saved.height, m_frame->GetActiveView()->height());
    EXPECT_TRUE(saved.pixels == shown.pixels) << "the picture is the view's own pixels";
    EXPECT_NE(std::count(saved.pixels.begin(), saved.pixels.end(), 0x333333u),
              static_cast<long>(saved.pixels.size())) << "with the figure on it";

    Command(ID_FILE_QUICK_PICTURE);
    EXPECT_EQ(Prompt(), QString::fromStdString("화면을 저장했습니다: " + pictures + "hero-0-2.png"));
    ASSERT_EQ(mkfifo((pictures + "hero-0-3.png").c_str(), 0644), 0);
    Command(ID_FILE_QUICK_PICTURE);
    EXPECT_EQ(Prompt(), QString::fromStdString("화면을 저장했습니다: " + pictures + "hero-0-4.png"));
    EXPECT_EQ(TypeOf(pictures + "hero-0-3.png"), static_cast<mode_t>(S_IFIFO));
    EXPECT_FALSE(SavedPicture(pictures + "hero-0-4.png").pixels.empty());

    // The frame of the pose in the name.
    AddAndTickMotion("walk.key");
    Command(ID_FRAME_NEXT);
    Command(ID_FRAME_LAST);
    Command(ID_FILE_QUICK_PICTURE);
    EXPECT_EQ(Prompt(), QString::fromStdString("화면을 저장했습니다: " + pictures + "hero-31.png"));
}

TEST_F(Pictures, F12SaysWhyWhenThePicturesFolderCannotBeMade) {
    m_folder.Write("Pictures", {'x'});  // a file where the folder would go
    LoadAndShowEveryMesh();
    Command(ID_FILE_QUICK_PICTURE);
    EXPECT_EQ(Prompt(),
              QString::fromStdString("화면을 저장하지 못했습니다: " + m_folder.Path() + "/Pictures: is not a folder"));
}

// The save dialog's choice goes through the same rules as --output.
TEST_F(Pictures, TheSaveDialogsTargetFollowsTheOutputRules) {
    LoadAndShowEveryMesh();
    const std::string p = m_folder.Path() + "/";
    m_folder.Write("old.png", {'o', 'l', 'd'});
    ASSERT_EQ(chmod((p + "old.png").c_str(), 0640), 0);
    m_folder.Write("hero.mby", {'m'});
    ASSERT_EQ(mkfifo((p + "pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((p + "folder.png").c_str(), 0755), 0);
    const struct Row {
        const char* chosen;
        const char* prompt;  // %1: the chosen file
        bool picture;        // the file then holds the picture
    } rows[] = {
        {"new.png", "화면을 저장했습니다: %1", true},
        {"old.png", "화면을 저장했습니다: %1", true},
        {"hero.mby", "화면을 저장하지 못했습니다: %1: 그림 파일의 이름은 .png로 끝나야 합니다", false},
        {"pipe.png", "화면을 저장하지 못했습니다: %1: is not a regular file and is never replaced", false},
        {"folder.png", "화면을 저장하지 못했습니다: %1: is a folder", false},
        {"", "준비", false},  // cancelled: the idle prompt, as after any command
    };
    QString suggested;
    for (const Row& row : rows) {
        const QString chosen = *row.chosen ? QString::fromStdString(p + row.chosen) : QString();
        m_frame->Pictures()->choosePath = [&](QWidget*, const QString& offered) {
            suggested = offered;
            return chosen;
        };
        Command(ID_FILE_SAVE_PICTURE);
        const QString expected = QString::fromUtf8(row.prompt);
        EXPECT_EQ(Prompt(), *row.chosen ? expected.arg(chosen) : expected) << row.chosen;
        if (row.picture) {
            EXPECT_EQ(SavedPicture(chosen.toStdString()).width, m_frame->GetActiveView()->width()) << row.chosen;
        }
    }
    EXPECT_TRUE(suggested.endsWith("/hero-0.png") || suggested == "hero-0.png") << suggested.toStdString();
    struct stat status;
    ASSERT_EQ(stat((p + "old.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Slurp(p + "hero.mby"), "m");
    EXPECT_EQ(TypeOf(p + "pipe.png"), static_cast<mode_t>(S_IFIFO));
}

}  // namespace
