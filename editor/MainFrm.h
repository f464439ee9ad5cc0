// The main window: the 3D view in the middle, the menus, the main toolbar,
// the key toolbar with the frame bar, the status bar with the prompt, the
// frame counter, the playback state and the statistics, and the work pane
// docked at the left. It handles the frame-step, Play and Stop commands, the camera reset
// and the settings dialog, and shows the frame counter the bridge posts.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class CAnvaraView;
class CCommandStates;
class CMotionDlg;
class CPictureCommands;
class CScrollToolBar;
class QDockWidget;
class QLabel;
class QMenu;

class CMainFrame : public QMainWindow {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window in the program's order: the view (whose native
    // window gets the GL context), the status bar, the main toolbar, the key
    // toolbar, the work pane in its dock, the work pane handed to theEngine,
    // and the folder settings loaded. False when a part cannot be made, with
    // a line on standard error.
    bool OnCreate();

    CAnvaraView* GetActiveView() const { return m_view; }
    CMotionDlg* WorkPane() const { return m_workPane; }
    CScrollToolBar* KeyBar() const { return m_wndKeyBar; }
    CCommandStates* Commands() const { return m_commands; }
    CPictureCommands* Pictures() const { return m_pictures.get(); }

    // The commands, as the buttons and menus run them.
    void OnFrameFirst();
    void OnFramePrev();
    void OnFrameNext();
    void OnFrameLast();
    void OnFramePlay();
    void OnFrameStop();
    void OnSettings();
    // Shows frame of keyCount as " %d/%d" (frame, keyCount - 1) in pane 1,
    // sized to its text.
    void OnFramePosition(int frame, int keyCount);

    // The status panes' texts (0 prompt, 1 counter, 2 playback state).
    QString PaneText(int pane) const;
    // Shows text in the prompt pane and keeps it there, between the
    // prompts of the commands the pointer passes, until the next command
    // runs: a reason stays readable after the click that caused it.
    void SetPrompt(const QString& text);

    // Where File > Open, the recent files and their commands go.
    void SetOpenHandlers(std::function<void()> fileOpen, std::function<void(int)> openRecent);
    // Rewrites the recent-file entries of the File menu.
    void SetRecentFiles(const QStringList& paths);

protected:
    bool event(QEvent* event) override;

private:
    void MakeActions();
    void MakeMenus();
    bool MakeStatusBar();
    bool MakeToolBars();
    bool MakeWorkBar();
    QAction* ActionFor(int id);

    CCommandStates* m_commands;
    CMotionDlg* m_workPane;
    QDockWidget* m_wndWorkBar;
    QToolBar* m_wndToolBar;
    CScrollToolBar* m_wndKeyBar;
    CAnvaraView* m_view;
    QLabel* m_panes[3];
    QMenu* m_fileMenu;
    QAction* m_recentAnchor;
    QList<QAction*> m_recentActions;
    QString m_restingPrompt;  // what pane 0 shows when no command is under the pointer
    std::function<void()> m_fileOpen;
    std::function<void(int)> m_openRecent;
    std::unique_ptr<CPictureCommands> m_pictures;  // File > 화면 저장..., F12
};
