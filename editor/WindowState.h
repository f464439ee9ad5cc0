// The window as the user left it, restored at the next start: its size and
// place, whether it is maximised, the work pane's dock side, width and
// visibility, which bars show, the selected work-pane tab, the View menu's
// file-watching toggle and its three overlays. Kept as DWORD values under
// HKEY_CURRENT_USER\Software\Taldo\Anvara\Window in the settings store:
//   "Left", "Top"       the window's place (its normal, unmaximised one),
//                       signed
//   "Width", "Height"   its normal size, 1 to 32767
//   "Maximized"         0 or 1
//   "WorkPane"          0 or 1: the work pane shows
//   "WorkPaneArea"      the side it is docked at: 1 left, 2 right, 4 top,
//                       8 bottom
//   "WorkPaneWidth"     its width when docked left or right, 1 to 32767
//   "ToolBar", "KeyBar", "StatusBar"   0 or 1: the bar shows
//   "Tab"               the work pane's tab, 0 to 3
//   "WatchFiles"        0 or 1: File watching is ticked (saved here; the
//                       file watcher reads it)
//   "Skeleton", "Wireframe", "Grid"   0 or 1: the view's overlay shows
// Every value stands alone: one that is missing, of another type or size,
// or out of its range restores nothing of its own and leaves the rest be.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class CMainFrame;

class CWindowState {
public:
    // The store's key.
    static const char* const kKey;

    // What frame shows now (it may be closed already: a closed window keeps
    // its place and its bars' states).
    static CWindowState Capture(const CMainFrame& frame);
    // What the store holds; a value that is missing or damaged stays unset.
    static CWindowState Load();
    // Writes every value that is set, and only those, as the key's whole
    // contents. False with a one-line reason when the store cannot be
    // written.
    bool Save(std::string* reason) const;

    // Gives frame, not shown yet, what is set: size (no larger than the
    // largest of screens), place (only when the window would then lie on
    // one of screens; else the default placement stays), maximised, the
    // work pane's side, width and visibility, the bars, the tab, the view's
    // overlays (theEngine.m_overlays, its View menu items brought up to
    // date). The file-watching toggle is the file watcher's to restore.
    void Apply(CMainFrame* frame, const QList<QRect>& screens) const;
    // The screens' available areas, for Apply.
    static QList<QRect> Screens();

    // Whether a window at place can be reached on one of screens: they share
    // at least 48 x 48 pixels (the whole window, when it is smaller).
    static bool IsOnScreens(const QRect& place, const QList<QRect>& screens);

    std::optional<QPoint> position;
    std::optional<QSize> size;
    std::optional<bool> maximized;
    std::optional<bool> workPane;
    std::optional<int> workPaneArea;  // a Qt::DockWidgetArea: 1, 2, 4 or 8
    std::optional<int> workPaneWidth;
    std::optional<bool> toolBar;
    std::optional<bool> keyBar;
    std::optional<bool> statusBar;
    std::optional<int> tab;
    std::optional<bool> watchFiles;
    std::optional<bool> skeleton;
    std::optional<bool> wireframe;
    std::optional<bool> grid;
};
