/*
 * Moves the window's state between the main frame, the settings store and theEngine's overlays.
 * Capture reads the frame and the overlay switches into optional fields. Save empties the key and
 * writes each set field. Load reads every value on its own, so a bad value leaves only its own
 * field unset. Apply pushes the set fields onto a frame before it is shown, checking size and
 * place against the screens. The kSwitches and Bars tables tie value names and widgets to member
 * pointers, so reading, writing and applying all walk one list.
 */
#include "WindowState.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>
#include <array>

#include "CommandStates.h"
#include "EngineClass.h"
#include "MainFrm.h"
#include "MotionDlg.h"
#include "platform/Registry.h"
#include "res/CommandIds.h"
#include "settings/Registry.h"

using namespace platform;

const char* const CWindowState::kKey = "Software\\Taldo\\Anvara\\Window";

namespace {

// This is the upper bound Load accepts for Width, Height and WorkPaneWidth.
constexpr int kLargestSize = 32767;
// Load accepts a Tab only from 0 to kTabCount - 1, that is 0 to 3.
constexpr int kTabCount = 4;
// How much of a window must lie on a screen for the user to reach it.
constexpr int kReachable = 48;

// These are Qt's left, right, top and bottom dock areas; any other number, such as 0 for no area,
// is neither saved nor restored.
bool IsDockArea(int area) { return area == 1 || area == 2 || area == 4 || area == 8; }

// One value, read on its own: a failure here (missing, of another type or
// size) is that value's alone.
std::optional<int> ReadNumber(CRegistry& registry, const char* name) {
    // CRegistry reports failure by throwing a CRegistryException pointer, which each catch here
    // frees with Delete.
    try {
        DWORD value = 0;
        DWORD size = sizeof value;
        DWORD type = REG_NONE;
        registry.QueryValue(&value, &size, &type, name);
        // A value of another type or size is refused rather than reinterpreted.
        if (type != REG_DWORD || size != sizeof value) return std::nullopt;
        // WriteNumber stores an int's bits as a DWORD and this cast gives them back, so a negative
        // Left or Top, such as -8, comes back as -8.
        return static_cast<int>(value);
    } catch (CRegistryException* e) {
        e->Delete();
        return std::nullopt;
    }
}

std::optional<int> ReadInRange(CRegistry& registry, const char* name, int low, int high) {
    const std::optional<int> value = ReadNumber(registry, name);
    // An out-of-range value counts as missing; for example, a Width of 0 or 40000 leaves the size
    // unset.
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<bool> ReadSwitch(CRegistry& registry, const char* name) {
    const std::optional<int> value = ReadInRange(registry, name, 0, 1);
    if (!value) return std::nullopt;
    return *value != 0;
}

void WriteNumber(CRegistry& registry, const char* name, int number) {
    const DWORD value = static_cast<DWORD>(number);
    registry.SetValue(name, &value, sizeof value, REG_DWORD);
}

template <typename T>
void WriteIfSet(CRegistry& registry, const char* name, const std::optional<T>& value) {
    // An unset field writes nothing, so after Save's DeleteAllValues it is absent and Load leaves
    // it unset.
    if (value) WriteNumber(registry, name, static_cast<int>(*value));
}

// A closed window's bars are not visible, but only those the user hid are
// hidden.
bool Shows(const QWidget* widget) { return widget && !widget->isHidden(); }

// The values that are 0 or 1, with the members that hold them.
const struct {
    const char* name;
    // Load and Save reach the field through this member pointer, so a new 0-or-1 value needs only
    // one row here.
    std::optional<bool> CWindowState::*member;
} kSwitches[] = {
    {"Maximized", &CWindowState::maximized}, {"WorkPane", &CWindowState::workPane},
    {"ToolBar", &CWindowState::toolBar},     {"KeyBar", &CWindowState::keyBar},
    {"StatusBar", &CWindowState::statusBar}, {"WatchFiles", &CWindowState::watchFiles},
    {"Skeleton", &CWindowState::skeleton},   {"Wireframe", &CWindowState::wireframe},
    {"Grid", &CWindowState::grid},
};

// The frame's bars whose visibility is kept, with the members that hold it.
struct Bar {
    // This is null when the frame has no child of that object name; Capture then records the bar
    // as hidden, and Apply skips it.
    QWidget* widget;
    std::optional<bool> CWindowState::*shows;
};
// Bars are looked up by object name on each call, so these names must match the ones the frame
// gives its bars.
std::array<Bar, 3> Bars(const CMainFrame& frame) {
    return {{
        {frame.findChild<QToolBar*>(QStringLiteral("mainToolBar")), &CWindowState::toolBar},
        {frame.findChild<QToolBar*>(QStringLiteral("keyToolBar")), &CWindowState::keyBar},
        {frame.findChild<QStatusBar*>(QStringLiteral("statusBar")), &CWindowState::statusBar},
    }};
}

}  // namespace

CWindowState CWindowState::Capture(const CMainFrame& frame) {
    CWindowState state;
    // The normal place, also while maximised: that is where the window
    // returns when it is no longer maximised.
    const QRect normal = frame.isMaximized() ? frame.normalGeometry() : frame.geometry();
    // An invalid rectangle leaves position and size unset rather than being saved.
    if (normal.isValid()) {
        state.position = normal.topLeft();
        state.size = normal.size();
    }
    state.maximized = frame.isMaximized();
    if (auto* dock = frame.findChild<QDockWidget*>(QStringLiteral("workBar"))) {
        state.workPane = Shows(dock);
        // A dock that is in no area gives 0, which IsDockArea refuses, so no area is saved.
        const int area = static_cast<int>(frame.dockWidgetArea(dock));
        if (IsDockArea(area)) state.workPaneArea = area;
        // The width is kept only for a side dock, which is the only case where Apply restores it.
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) state.workPaneWidth = dock->width();
    }
    for (const Bar& bar : Bars(frame)) state.*bar.shows = Shows(bar.widget);
    // currentIndex can be -1; Save writes it as is, and Load refuses anything below 0.
    if (frame.WorkPane()) state.tab = frame.WorkPane()->GetTab()->currentIndex();
    // With no action, watchFiles stays unset, so Save's emptying of the key drops the WatchFiles
    // value.
    if (const QAction* watch = frame.Commands()->Action(res::ID_VIEW_WATCH_FILES)) state.watchFiles = watch->isChecked();
    // The overlay switches are taken from the engine, not from the View menu's check marks.
    state.skeleton = theEngine.m_overlays.skeleton;
    state.wireframe = theEngine.m_overlays.wireframe;
    state.grid = theEngine.m_overlays.grid;
    return state;
}

CWindowState CWindowState::Load() {
    CWindowState state;
    CRegistry registry;
    try {
        registry.Open(HKEY_CURRENT_USER, kKey, 0, KEY_READ);
    } catch (CRegistryException* e) {
        // No key yet: the first start, or the state was never saved.
        e->Delete();
        return state;
    }
    // Left and Top are restored only as a pair, with no range check; Apply's IsOnScreens decides
    // whether they are used.
    const std::optional<int> left = ReadNumber(registry, "Left"), top = ReadNumber(registry, "Top");
    if (left && top) state.position = QPoint(*left, *top);
    const std::optional<int> width = ReadInRange(registry, "Width", 1, kLargestSize);
    const std::optional<int> height = ReadInRange(registry, "Height", 1, kLargestSize);
    if (width && height) state.size = QSize(*width, *height);
    for (const auto& value : kSwitches) state.*value.member = ReadSwitch(registry, value.name);
    const std::optional<int> area = ReadNumber(registry, "WorkPaneArea");
    // An area other than 1, 2, 4 or 8 is dropped.
    if (area && IsDockArea(*area)) state.workPaneArea = area;
    state.workPaneWidth = ReadInRange(registry, "WorkPaneWidth", 1, kLargestSize);
    state.tab = ReadInRange(registry, "Tab", 0, kTabCount - 1);
    registry.Close();
    return state;
}

bool CWindowState::Save(std::string* reason) const {
    CRegistry registry;
    try {
        DWORD disposition = 0;
        // Create opens the key if it exists and makes it otherwise; write access is needed for
        // DeleteAllValues.
        registry.Create(&disposition, HKEY_CURRENT_USER, kKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr);
        // The key is saved whole: a value from an older program that this
        // one no longer writes goes.
        registry.DeleteAllValues();
        if (position) {
            WriteNumber(registry, "Left", position->x());
            WriteNumber(registry, "Top", position->y());
        }
        if (size) {
            WriteNumber(registry, "Width", size->width());
            WriteNumber(registry, "Height", size->height());
        }
        // this->*member gives each switch field, and unset ones are skipped.
        for (const auto& value : kSwitches) WriteIfSet(registry, value.name, this->*value.member);
        WriteIfSet(registry, "WorkPaneArea", workPaneArea);
        WriteIfSet(registry, "WorkPaneWidth", workPaneWidth);
        WriteIfSet(registry, "Tab", tab);
    } catch (CRegistryException* e) {
        // The reason is taken from the exception's text before the exception is freed.
        if (reason) *reason = e->GetErrorText();
        e->Delete();
        registry.Close();
        return false;
    }
    registry.Close();
    // Close's result is checked on its own, because the values can be set and still fail to be
    // saved.
    if (registry.GetLastResult() != ERROR_SUCCESS) {
        if (reason) *reason = RegistrySaveError();
        return false;
    }
    return true;
}

QList<QRect> CWindowState::Screens() {
    QList<QRect> areas;
    // availableGeometry leaves out the space the desktop reserves, such as task bars.
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

bool CWindowState::IsOnScreens(const QRect& place, const QList<QRect>& screens) {
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(place);
        // For example, a 1000 x 800 window whose left 30 pixels lie on a screen shares 30 x 800;
        // 30 is under 48, so that screen does not count. A 20 x 20 window needs to share only 20 x
        // 20.
        if (!shared.isEmpty() && shared.width() >= std::min(kReachable, place.width()) &&
            shared.height() >= std::min(kReachable, place.height()))
            return true;
    }
    return false;
}

void CWindowState::Apply(CMainFrame* frame, const QList<QRect>& screens) const {
    if (size) {
        QSize largest(0, 0);
        // This takes the largest width and the largest height over all screens, separately. With
        // no screens it stays empty, and the saved size is used as is.
        for (const QRect& screen : screens) largest = largest.expandedTo(screen.size());
        // For example, a saved 3000 x 1200 on screens of 1920 x 1080 and 2560 x 1440 becomes 2560
        // x 1200.
        const QSize bounded = largest.isEmpty() ? *size : size->boundedTo(largest);
        // The window is resized even when the place is refused, so the default placement still
        // gets the restored size.
        frame->resize(bounded);
        // The place is tested with the bounded size, which is the size the window will actually
        // have.
        if (position && IsOnScreens(QRect(*position, bounded), screens))
            frame->setGeometry(QRect(*position, bounded));
    } else if (position && IsOnScreens(QRect(*position, frame->size()), screens)) {
        frame->setGeometry(QRect(*position, frame->size()));
    }
    // Only the maximised bit changes; the other window state bits are kept.
    if (maximized) frame->setWindowState(*maximized ? frame->windowState() | Qt::WindowMaximized
                                                    : frame->windowState() & ~Qt::WindowMaximized);

    if (auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("workBar"))) {
        // addDockWidget moves the existing dock to the saved side.
        if (workPaneArea) frame->addDockWidget(static_cast<Qt::DockWidgetArea>(*workPaneArea), dock);
        // The area is read back instead of using workPaneArea, so a width is applied only when the
        // pane really sits at a side.
        const Qt::DockWidgetArea area = frame->dockWidgetArea(dock);
        if (workPaneWidth && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea))
            frame->resizeDocks({dock}, {*workPaneWidth}, Qt::Horizontal);
        if (workPane) dock->setVisible(*workPane);
    }
    for (const Bar& bar : Bars(*frame))
        if (bar.widget && this->*bar.shows) bar.widget->setVisible(*(this->*bar.shows));
    if (tab && frame->WorkPane()) frame->WorkPane()->GetTab()->setCurrentIndex(*tab);

    CViewOverlays& overlays = theEngine.m_overlays;
    if (skeleton) overlays.skeleton = *skeleton;
    if (wireframe) overlays.wireframe = *wireframe;
    if (grid) overlays.grid = *grid;
    // The command states are asked to update, so the View menu's check marks follow the restored
    // overlay switches.
    if (frame->Commands()) frame->Commands()->RequestUpdate();
    // A redraw is requested so the restored overlays show.
    theEngine.RequestRedraw();
}
