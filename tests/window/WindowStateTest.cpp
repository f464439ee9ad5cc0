// The window's layout kept between runs: what one window saves, the next
// one shows; a place off every screen is left to the default placement; a
// damaged value restores nothing of its own and leaves the others be.
#include <QAction>
#include <QDockWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <cstdint>
#include <functional>

#include "FrameFixture.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/MotionDlg.h"
#include "editor/WindowState.h"
#include "platform/Registry.h"
#include "res/CommandIds.h"

using namespace platform;

namespace {

// One 800x600 screen is passed to Apply in place of the real screens, so placement and size limits
// do not depend on the display the tests run on.
const QList<QRect> kOneScreen = {QRect(0, 0, 800, 600)};

class WindowStateTest : public FrameTest {
protected:
    // The work pane's dock is looked up by its object name, "workBar", in whichever frame is
    // given.
    QDockWidget* Dock(CMainFrame& frame) { return frame.findChild<QDockWidget*>("workBar"); }

    // A second window, made as the program makes it, before it shows.
    std::unique_ptr<CMainFrame> NextRun() {
        // OnCreate builds the window as the program does, but the window is not shown, so Apply
        // runs before the first show as it does at startup.
        auto frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        return frame;
    }

    // SetValue writes a raw value of any type and size under CWindowState::kKey, creating the key
    // if needed. This lets a test plant a value of the wrong type or size.
    static void SetValue(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CWindowState::kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    // A REG_DWORD is always 4 bytes here, the form numbers are saved in.
    static void SetNumber(const char* name, std::uint32_t value) { SetValue(name, REG_DWORD, &value, sizeof value); }
    // Number gives nullopt when the key cannot be opened, the query fails, or the value is not a
    // REG_DWORD. The test can then tell "saved as 0" from "not saved".
    static std::optional<std::uint32_t> Number(const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, CWindowState::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        std::uint32_t value = 0;
        DWORD size = sizeof value, type = 0;
        const LONG result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS || type != REG_DWORD) return {};
        return value;
    }
};

TEST_F(WindowStateTest, WhatOneRunSavesTheNextShows) {
    // The layout is arranged: the frame is set to 30,40 700x500, the dock goes on the right at 260
    // wide, the key bar and the work pane are toggled, and tab 2 is shown. The saved KeyBar and
    // WorkPane values of 0 confirm the toggles hid them.
    m_frame->setGeometry(QRect(30, 40, 700, 500));
    m_frame->addDockWidget(Qt::RightDockWidgetArea, Dock(*m_frame));
    m_frame->resizeDocks({Dock(*m_frame)}, {260}, Qt::Horizontal);
    Command(res::ID_VIEW_KEYBAR);
    m_frame->WorkPane()->GetTab()->setCurrentIndex(2);
    Command(res::ID_VIEW_WORKBAR);
    // The file watcher ticks its own item; the layout keeps what it shows.
    QAction* watch = m_frame->Commands()->Action(res::ID_VIEW_WATCH_FILES);
    ASSERT_NE(watch, nullptr);
    // The action is made checkable and then checked directly, because Capture saves the watch
    // item's checked state.
    watch->setCheckable(true);
    watch->setChecked(true);
    // Skeleton and grid are switched on and wireframe is left off. This is the 1, 0, 1 pattern
    // read back just below.
    Command(res::ID_VIEW_SKELETON);
    Command(res::ID_VIEW_GRID);
    // The dock's width is taken now and compared with the next window's dock, within 2 pixels,
    // once that dock is shown.
    const int paneWidth = Dock(*m_frame)->width();
    // Closing before Capture checks that the state can still be read from a window that is no
    // longer visible, as happens at exit.
    m_frame->close();  // saved at exit, from a closed window
    std::string reason;
    ASSERT_TRUE(CWindowState::Capture(*m_frame).Save(&reason)) << reason;
    EXPECT_EQ(Number("Skeleton"), 1u);
    EXPECT_EQ(Number("Wireframe"), 0u);
    EXPECT_EQ(Number("Grid"), 1u);
    EXPECT_EQ(Number("WatchFiles"), 1u);
    EXPECT_EQ(Number("WorkPane"), 0u);
    EXPECT_EQ(Number("ToolBar"), 1u);
    EXPECT_EQ(Number("KeyBar"), 0u);

    // A new run starts with every overlay off until the layout says otherwise.
    theEngine.m_overlays = CViewOverlays();
    auto next = NextRun();
    // Apply runs before show(), as the program applies the layout to a window not yet on screen.
    CWindowState::Load().Apply(next.get(), kOneScreen);
    next->show();
    EXPECT_TRUE(theEngine.m_overlays.skeleton);
    EXPECT_FALSE(theEngine.m_overlays.wireframe);
    EXPECT_TRUE(theEngine.m_overlays.grid);
    // UpdateAll refreshes the actions' checks from current state, so the menu checks below reflect
    // the restored overlays.
    next->Commands()->UpdateAll();
    EXPECT_TRUE(next->Commands()->Action(res::ID_VIEW_SKELETON)->isChecked()) << "the View menu says so too";
    EXPECT_FALSE(next->Commands()->Action(res::ID_VIEW_WIREFRAME)->isChecked());
    EXPECT_TRUE(next->Commands()->Action(res::ID_VIEW_GRID)->isChecked());
    EXPECT_EQ(next->geometry(), QRect(30, 40, 700, 500));
    EXPECT_FALSE(next->isMaximized());
    EXPECT_EQ(next->dockWidgetArea(Dock(*next)), Qt::RightDockWidgetArea);
    EXPECT_FALSE(Dock(*next)->isVisible());
    EXPECT_FALSE(next->findChild<QToolBar*>("keyToolBar")->isVisible());
    EXPECT_TRUE(next->findChild<QToolBar*>("mainToolBar")->isVisible());
    EXPECT_TRUE(next->findChild<QStatusBar*>("statusBar")->isVisible());
    EXPECT_EQ(next->WorkPane()->GetTab()->currentIndex(), 2);
    Dock(*next)->show();
    EXPECT_NEAR(Dock(*next)->width(), paneWidth, 2);
}

TEST_F(WindowStateTest, AMaximisedWindowKeepsItsNormalPlaceToo) {
    m_frame->setGeometry(QRect(50, 60, 500, 400));
    // Even after showMaximized, Capture must keep the normal place of 50,60 500x400 next to the
    // maximised flag, so leaving maximise later has a place to return to.
    m_frame->showMaximized();
    const CWindowState state = CWindowState::Capture(*m_frame);
    ASSERT_TRUE(state.maximized.has_value());
    EXPECT_TRUE(*state.maximized);
    EXPECT_EQ(QRect(*state.position, *state.size), QRect(50, 60, 500, 400));
    std::string reason;
    ASSERT_TRUE(state.Save(&reason)) << reason;
    auto next = NextRun();
    CWindowState::Load().Apply(next.get(), kOneScreen);
    // On the next window, the maximised flag must be restored as a window state.
    EXPECT_TRUE(next->windowState() & Qt::WindowMaximized);
}

TEST_F(WindowStateTest, APlaceOffEveryScreenIsIgnored) {
    // The rows show the rule by example. A window 50x50 on screen counts as reachable; one only 30
    // pixels wide does not. A window crossing the seam with 60 pixels on the second screen counts;
    // one with only its top 10 rows above the bottom edge does not.
    const QList<QRect> twoScreens = {QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)};
    const struct {
        QRect place;
        bool reachable;
    } places[] = {
        {{10, 10, 300, 200}, true},       {{-250, -150, 300, 200}, true},  // 50 x 50 still shows
        {{-270, 10, 300, 200}, false},    // 30 pixels of it
        {{5000, 5000, 300, 200}, false},  {{1500, 500, 300, 200}, true},   // on the second screen
        {{760, 100, 100, 100}, true},     // across the seam, 60 pixels on the second
        {{10, 590, 300, 200}, false},     // its title below the bottom edge
    };
    for (const auto& row : places)
        EXPECT_EQ(CWindowState::IsOnScreens(row.place, twoScreens), row.reachable)
            << row.place.x() << "," << row.place.y() << " " << row.place.width() << "x" << row.place.height();

    // Saved on a screen that is gone: the size comes back, the place does not.
    CWindowState saved;
    // The saved place, 3000,2000, lies off the one screen. Apply must still set 640x480 but leave
    // the position where the window started.
    saved.position = QPoint(3000, 2000);
    saved.size = QSize(640, 480);
    std::string reason;
    ASSERT_TRUE(saved.Save(&reason)) << reason;
    auto next = NextRun();
    const QPoint defaultPlace = next->geometry().topLeft();
    CWindowState::Load().Apply(next.get(), kOneScreen);
    EXPECT_EQ(next->size(), QSize(640, 480));
    EXPECT_EQ(next->geometry().topLeft(), defaultPlace);

    // Larger than any screen now: as large as the largest.
    saved.position = QPoint(0, 0);
    // A saved 4000x3000 is larger than the screen, so it is cut down to 800x600.
    saved.size = QSize(4000, 3000);
    ASSERT_TRUE(saved.Save(&reason)) << reason;
    auto third = NextRun();
    CWindowState::Load().Apply(third.get(), kOneScreen);
    EXPECT_EQ(third->size(), QSize(800, 600));
}

// Each row damages one value of a good layout; only that value's part is
// lost.
TEST_F(WindowStateTest, ADamagedValueRestoresNothingOfItsOwn) {
    // A value of 1 is stored in 8 bytes. It is used to write payloads twice the size of a DWORD.
    const std::uint64_t eightBytes = 1;
    // Each row has a damage step applied to a freshly saved good layout, and a test of which
    // fields that damage must empty. Width and Height together make size; Left alone empties
    // position.
    const struct Row {
        const char* what;
        std::function<void()> damage;
        std::function<bool(const CWindowState&)> lost;
    } rows[] = {
        {"Width as text", [] { SetValue("Width", REG_SZ, "700", 4); },
         [](const CWindowState& s) { return !s.size && s.position; }},
        {"Height of 0", [] { SetNumber("Height", 0); }, [](const CWindowState& s) { return !s.size && s.position; }},
        {"Left missing",
         [] {
             HKEY key = nullptr;
             // The return value goes unchecked here, because good.Save() has just created the key.
             RegOpenKeyEx(HKEY_CURRENT_USER, CWindowState::kKey, 0, KEY_ALL_ACCESS, &key);
             RegDeleteValue(key, "Left");
             RegCloseKey(key);
         },
         [](const CWindowState& s) { return !s.position && s.size; }},
        {"Maximized of 2", [] { SetNumber("Maximized", 2); }, [](const CWindowState& s) { return !s.maximized; }},
        {"WorkPane eight bytes long", [&] { SetValue("WorkPane", REG_BINARY, &eightBytes, 8); },
         [](const CWindowState& s) { return !s.workPane; }},
        {"WorkPane as a QWORD-sized DWORD", [&] { SetValue("WorkPane", REG_DWORD, &eightBytes, 8); },
         [](const CWindowState& s) { return !s.workPane; }},
        {"WorkPaneArea of 3", [] { SetNumber("WorkPaneArea", 3); },
         [](const CWindowState& s) { return !s.workPaneArea; }},
        {"WorkPaneWidth negative", [] { SetNumber("WorkPaneWidth", 0xFFFFFFF0u); },
         [](const CWindowState& s) { return !s.workPaneWidth; }},
        {"Tab of 9", [] { SetNumber("Tab", 9); }, [](const CWindowState& s) { return !s.tab; }},
        {"StatusBar as text", [] { SetValue("StatusBar", REG_SZ, "1", 2); },
         [](const CWindowState& s) { return !s.statusBar; }},
        {"Grid of 2", [] { SetNumber("Grid", 2); }, [](const CWindowState& s) { return !s.grid; }},
    };
    // All 14 fields are set, so after any single damage exactly 13 must load. A position of -20
    // checks that negative values come back signed.
    CWindowState good;
    good.position = QPoint(-20, 15);  // partly off the left edge: signed values
    good.size = QSize(700, 500);
    good.maximized = false;
    good.workPane = false;
    good.workPaneArea = 2;
    good.workPaneWidth = 250;
    good.toolBar = good.keyBar = good.statusBar = true;
    good.tab = 3;
    good.watchFiles = true;
    good.skeleton = good.grid = true;
    good.wireframe = false;
    std::string reason;
    for (const Row& row : rows) {
        // The good layout is saved again before every row, so each row starts from one damaged
        // value only.
        ASSERT_TRUE(good.Save(&reason)) << reason;
        row.damage();
        const CWindowState loaded = CWindowState::Load();
        EXPECT_TRUE(row.lost(loaded)) << row.what;
        int kept = 0;
        // This counts the fields that loaded, out of the 14. A row that empties one field must
        // leave 13.
        for (bool set : {loaded.position.has_value(), loaded.size.has_value(), loaded.maximized.has_value(),
                         loaded.workPane.has_value(), loaded.workPaneArea.has_value(), loaded.workPaneWidth.has_value(),
                         loaded.toolBar.has_value(), loaded.keyBar.has_value(), loaded.statusBar.has_value(),
                         loaded.tab.has_value(), loaded.watchFiles.has_value(), loaded.skeleton.has_value(),
                         loaded.wireframe.has_value(), loaded.grid.has_value()})
            kept += set;
        EXPECT_EQ(kept, 13) << row.what << ": the other values stay";
    }
    // Reloaded without damage, the layout must bring back the negative x and the area and tab
    // numbers exactly.
    ASSERT_TRUE(good.Save(&reason)) << reason;
    const CWindowState loaded = CWindowState::Load();
    EXPECT_EQ(*loaded.position, QPoint(-20, 15));
    EXPECT_EQ(*loaded.workPaneArea, 2);
    EXPECT_EQ(*loaded.tab, 3);

    // No key at all (a first run): nothing is restored, nothing changes.
    platform::SetRegistryFile(m_folder.Path() + "/fresh-registry");
    const CWindowState none = CWindowState::Load();
    EXPECT_FALSE(none.position || none.size || none.workPane || none.tab);
    auto next = NextRun();
    const QRect before = next->geometry();
    // Applying an empty state must leave the window's geometry as OnCreate made it, and the dock
    // not hidden.
    none.Apply(next.get(), kOneScreen);
    EXPECT_EQ(next->geometry(), before);
    EXPECT_FALSE(Dock(*next)->isHidden());
}

}  // namespace
