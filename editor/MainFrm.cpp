/*
 * Builds and runs the main window. OnCreate makes the GL view, the actions from the accelerator
 * table, the status bar, the toolbars, the dock with the motion pane and the menus, and registers
 * the window, view and pane with theEngine; the destructor removes them. Commands go through
 * CCommandStates: ActionFor makes each command's QAction once, and MakeActions attaches the
 * triggers and the enable and check rules that UpdateAll and RequestUpdate evaluate. The prompt
 * pane keeps a resting text, which status tips cover only while the pointer is on a command.
 * Frame-position messages from the engine update the counter pane, and OnFramePlay and OnFrameStop
 * keep the frame bar, the state pane and the command states in step.
 */
#include "MainFrm.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

#include "AnvaraView.h"
#include "CommandStates.h"
#include "EngineClass.h"
#include "EngineMessages.h"
#include "KeyKeeper.h"
#include "KeysDlg.h"
#include "ListCtrlEx.h"
#include "MotionDlg.h"
#include "OverlayCommands.h"
#include "PictureCommands.h"
#include "ScrollToolBar.h"
#include "StatisticsPane.h"
#include "WindowFont.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "res/Strings.h"
#include "res/Tables.h"
#include "settings/ConfigDlg.h"

using namespace res;

namespace {

// Only this many recent files get menu items; SetRecentFiles ignores any beyond it.
constexpr int kRecentFileCount = 4;

// Window-creation failures leave a line for whoever started the program.
bool CreationFailed(const char* what) {
    // No newline is added, so each caller's text ends in one.
    std::fprintf(stderr, "%s", what);
    return false;
}

// Points the settings dialog at the engine's model, motion and texture folders; OnCreate and
// OnSettings both build it this way.
CFolderTargets EngineFolders() {
    return CFolderTargets{&theEngine.m_modelFolder, &theEngine.m_motionFolder, &theEngine.m_textureFolders};
}

}  // namespace

// Only members are set here; the widgets are made in OnCreate, so these pointers stay null until
// it runs.
CMainFrame::CMainFrame()
    : m_commands(new CCommandStates(this)),
      m_workPane(nullptr),
      m_wndWorkBar(nullptr),
      m_wndToolBar(nullptr),
      m_wndKeyBar(nullptr),
      m_view(nullptr),
      m_panes{nullptr, nullptr, nullptr},
      m_fileMenu(nullptr),
      m_recentAnchor(nullptr),
      m_restingPrompt(QString::fromUtf8(kIdlePrompt)),
      m_pictures(std::make_unique<CPictureCommands>(this)) {
    setObjectName("mainFrame");
    setWindowIcon(res::AppIcon());
    setFont(WindowFont());
}

// Each engine pointer is cleared only while it still points at this window's object, so a
// registration made by another window is left in place.
CMainFrame::~CMainFrame() {
    if (theEngine.m_pMainWindow == this) theEngine.m_pMainWindow = nullptr;
    if (theEngine.m_pWorkPane == m_workPane) theEngine.m_pWorkPane = nullptr;
    if (theEngine.m_pActiveView == m_view) theEngine.m_pActiveView = nullptr;
}

// Each id gets one QAction, made at its first request; the menus, toolbars and key bar then share
// it, and with it its enabled and checked state.
QAction* CMainFrame::ActionFor(int id) {
    if (QAction* action = m_commands->Action(id)) return action;
    auto* action = new QAction(this);
    action->setObjectName(QString("command%1").arg(id));
    action->setIcon(res::Icon(id));
    const QString tip = QString::fromStdString(TooltipOf(id));
    action->setText(tip);
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setStatusTip(QString::fromStdString(PromptOf(id)));
    addAction(action);  // its accelerator works wherever the focus is in the window
    m_commands->AddAction(id, action);
    return action;
}

void CMainFrame::MakeActions() {
    const AcceleratorTable keys = Accelerators();
    for (std::size_t i = 0; i < keys.count; ++i) {
        QAction* action = ActionFor(keys.rows[i].command);
        // Shortcuts are appended rather than replaced, so a command listed under several keys in
        // the table answers to all of them.
        QList<QKeySequence> shortcuts = action->shortcuts();
        shortcuts.append(QKeySequence(QString::fromUtf8(keys.rows[i].keys)));
        action->setShortcuts(shortcuts);
    }

    m_commands->OnTrigger(ID_FRAME_FIRST, [this] { OnFrameFirst(); });
    m_commands->OnTrigger(ID_FRAME_PREV, [this] { OnFramePrev(); });
    m_commands->OnTrigger(ID_FRAME_NEXT, [this] { OnFrameNext(); });
    m_commands->OnTrigger(ID_FRAME_LAST, [this] { OnFrameLast(); });
    m_commands->OnTrigger(ID_FRAME_PLAY, [this] { OnFramePlay(); });
    m_commands->OnTrigger(ID_FRAME_STOP, [this] { OnFrameStop(); });
    m_commands->OnTrigger(ID_CAMERA_RESET, [] {
        theEngine.ResetCamera();
        theEngine.RequestRedraw();
    });
    m_commands->OnTrigger(ID_SETTINGS, [this] { OnSettings(); });
    m_commands->OnTrigger(ID_APP_EXIT, [this] { close(); });
    m_commands->OnTrigger(ID_FILE_OPEN, [this] {
        if (m_fileOpen) m_fileOpen();
    });
    m_commands->OnTrigger(ID_SPEED_FASTER, [this] { m_view->OnSpeedFaster(); });
    m_commands->OnTrigger(ID_SPEED_SLOWER, [this] { m_view->OnSpeedSlower(); });
    m_commands->OnTrigger(ID_VIEW_FRAME_MODEL, [this] {
        // The view is redrawn only when FitModel returns true.
        if (theEngine.FitModel(m_view->width(), m_view->height())) theEngine.RequestRedraw();
    });
    m_commands->OnUpdateEnable(ID_VIEW_FRAME_MODEL, [] { return theEngine.m_modelLoaded != 0; });
    m_commands->OnTrigger(ID_FRAME_PLAY_STOP, [this] { m_workPane->IsPlaying() ? OnFrameStop() : OnFramePlay(); });
    m_commands->OnTrigger(ID_HELP_KEYS, [this] {
        // The dialog lists only the keys whose command the command states handle.
        CKeysDlg keys([this](int id) { return m_commands->Handles(id); }, this);
        keys.exec();
        // Without a window manager nobody gives the window its keys back.
        activateWindow();
    });
    m_pictures->Wire(m_commands);

    // What a command says goes with the next command.
    m_commands->BeforeEachCommand([this] {
        const QString idle = QString::fromUtf8(kIdlePrompt);
        // A prompt set by a command is cleared only while it still shows; a status tip covering it
        // is left alone. After "a.mby: reason" was set, the next command brings back the idle
        // prompt.
        if (m_panes[0] && m_panes[0]->text() == m_restingPrompt) m_panes[0]->setText(idle);
        m_restingPrompt = idle;
    });

    // The stepping commands are greyed while playing; IsPlaying gives 0 when stopped.
    const auto stopped = [this] { return m_workPane->IsPlaying() == 0; };
    for (int id : {ID_FRAME_FIRST, ID_FRAME_PREV, ID_FRAME_NEXT, ID_FRAME_LAST}) m_commands->OnUpdateEnable(id, stopped);
    m_commands->OnUpdateCheck(ID_FRAME_PLAY, [this] { return m_view->PlayChecked(); });
    for (int id : {ID_SPEED_FASTER, ID_SPEED_SLOWER})
        m_commands->OnUpdateEnable(id, [this] { return m_view->SpeedEnabled(); });
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        m_commands->OnUpdateEnable(id, [] { return false; });
}

void CMainFrame::MakeMenus() {
    const MenuTable menu = Menu(IDR_MAINFRAME);
    QMenu* current = nullptr;
    for (std::size_t i = 0; i < menu.count; ++i) {
        const MenuRow& row = menu.rows[i];
        // The menu table is flat: a kPopup row opens a top-level menu, the rows up to kEnd go into
        // it, and rows outside a popup are ignored. Each menu refreshes the command states just
        // before it shows.
        if (row.command == kPopup) {
            // The first popup becomes the file menu, which SetRecentFiles fills.
            current = menuBar()->addMenu(QString::fromUtf8(row.text));
            if (!m_fileMenu) m_fileMenu = current;
            QObject::connect(current, &QMenu::aboutToShow, m_commands, &CCommandStates::UpdateAll);
        } else if (row.command == kEnd) {
            current = nullptr;
        } else if (current && row.command == kSeparator) {
            current->addSeparator();
        } else if (current && row.command == ID_FILE_MRU_FILE1) {
            // Stands for the recent files; shown greyed while there are none.
            m_recentAnchor = current->addAction(QString::fromUtf8(row.text));
            m_recentAnchor->setEnabled(false);
        } else if (current) {
            QAction* action = ActionFor(row.command);
            // The menu row's text replaces the tooltip text that ActionFor gave the action,
            // wherever else the action shows.
            action->setText(QString::fromUtf8(row.text));
            current->addAction(action);
        }
    }
}

bool CMainFrame::MakeStatusBar() {
    QStatusBar* bar = statusBar();
    if (!bar) return CreationFailed("Failed to create status bar\n");
    bar->setObjectName("statusBar");
    // Pane 0 stretches; panes 1 and 2 are sunken permanent panes on the right, followed by the
    // statistics pane. The counter pane's first text comes from the prompt table instead of texts.
    const char* texts[3] = {kIdlePrompt, nullptr, kStateStopped};
    const std::string counter = PromptOf(ID_INDICATOR_FRAME);
    const char* names[3] = {"promptPane", "counterPane", "statePane"};
    // Assistive tools read a label's text as its name; the description says
    // which pane it is.
    const char* descriptions[3] = {"prompt", "frame counter", "playback state"};
    for (int pane = 0; pane < 3; ++pane) {
        m_panes[pane] = new QLabel(pane == 1 ? QString::fromStdString(counter) : QString::fromUtf8(texts[pane]), bar);
        m_panes[pane]->setObjectName(names[pane]);
        m_panes[pane]->setAccessibleDescription(descriptions[pane]);
        if (pane == 0) {
            bar->addWidget(m_panes[pane], 1);
        } else {
            m_panes[pane]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            bar->addPermanentWidget(m_panes[pane]);
        }
    }
    bar->addPermanentWidget(new CStatisticsPane(bar));
    m_commands->OnTrigger(ID_VIEW_STATUS_BAR, [bar] { bar->setVisible(!bar->isVisible()); });
    m_commands->OnUpdateCheck(ID_VIEW_STATUS_BAR, [bar] { return bar->isVisible(); });
    return true;
}

bool CMainFrame::MakeToolBars() {
    m_wndToolBar = new QToolBar(QString::fromUtf8("Standard"), this);
    m_wndToolBar->setObjectName("mainToolBar");
    m_wndToolBar->setAccessibleName("Standard");
    m_wndToolBar->setIconSize(QSize(16, 16));
    const ToolbarTable buttons = Toolbar(IDR_MAINFRAME);
    for (std::size_t i = 0; i < buttons.count; ++i) {
        if (buttons.commands[i] == kSeparator)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(ActionFor(buttons.commands[i]));
    }
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    // The key bar gets its actions through ActionFor as well, so its buttons share their state
    // with the menus and the keys.
    m_wndKeyBar = new CScrollToolBar(this, [this](int id) { return ActionFor(id); });
    m_wndKeyBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_wndKeyBar);

    QToolBar* bars[2] = {m_wndToolBar, m_wndKeyBar};
    const int ids[2] = {ID_VIEW_TOOLBAR, ID_VIEW_KEYBAR};
    for (int i = 0; i < 2; ++i) {
        QToolBar* bar = bars[i];
        m_commands->OnTrigger(ids[i], [bar] { bar->setVisible(!bar->isVisible()); });
        m_commands->OnUpdateCheck(ids[i], [bar] { return bar->isVisible(); });
        // A bar hidden in any way also refreshes the check marks of the View menu.
        QObject::connect(bar, &QToolBar::visibilityChanged, m_commands, &CCommandStates::RequestUpdate);
    }
    return true;
}

bool CMainFrame::MakeWorkBar() {
    m_wndWorkBar = new QDockWidget(QString::fromUtf8(kWorkBarCaption), this);
    m_wndWorkBar->setObjectName("workBar");
    m_wndWorkBar->setAccessibleName(QString::fromUtf8(kWorkBarCaption));
    m_wndWorkBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_wndWorkBar->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                              QDockWidget::DockWidgetFloatable);
    m_workPane = new CMotionDlg(m_wndWorkBar);
    m_wndWorkBar->setWidget(m_workPane);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndWorkBar);
    m_commands->OnTrigger(ID_VIEW_WORKBAR, [this] { m_wndWorkBar->setVisible(!m_wndWorkBar->isVisible()); });
    m_commands->OnUpdateCheck(ID_VIEW_WORKBAR, [this] { return m_wndWorkBar->isVisible(); });
    QObject::connect(m_wndWorkBar, &QDockWidget::visibilityChanged, m_commands, &CCommandStates::RequestUpdate);
    return true;
}

bool CMainFrame::OnCreate() {
    m_view = new CAnvaraView(this);
    setCentralWidget(m_view);
    // The GL context exists before any file opens: textures are made in it.
    m_view->Create();
    theEngine.m_pActiveView = m_view;
    theEngine.m_pMainWindow = this;

    MakeActions();
    // MakeActions runs first, so the bars and menus built after it find every action with its
    // shortcuts set; a failed bar ends creation with false.
    if (!MakeStatusBar() || !MakeToolBars() || !MakeWorkBar()) return false;
    MakeMenus();

    // The pane is registered once it exists. The overlay commands object is parented to the window
    // and kept in no member.
    theEngine.m_pWorkPane = m_workPane;
    (new COverlayCommands(this))->Wire(m_commands, m_workPane);
    m_workPane->SetStopHandler([this] { OnFrameStop(); });
    m_workPane->SetRefusalHandler(
        [this](const QString& file, const QString& reason) { SetPrompt(file + QStringLiteral(": ") + reason); });
    m_workPane->SetRedrawTarget(m_view);
    // Space ticks the focused row's box in these lists rather than playing.
    auto* keeper = new CKeyKeeper({Qt::Key_Space}, this);
    keeper->Watch(m_workPane->GetMeshList());
    keeper->Watch(m_workPane->GetKeyList());

    // The settings are loaded once at start through a dialog with no parent that is never shown.
    CConfigDlg settings(EngineFolders(), nullptr);
    settings.LoadSettings();

    // The window system's default placement: most of the screen, the work
    // pane at the width of its dialog.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920 x 1040 gives a window of 1440 x 780.
        resize(area.width() * 3 / 4, area.height() * 3 / 4);
    }
    // Wide enough for the four tabs, which Qt draws wider than the original.
    const int paneWidth = std::max(m_workPane->width(), m_workPane->GetTab()->sizeHint().width() + 4);
    resizeDocks({m_wndWorkBar}, {paneWidth}, Qt::Horizontal);

    m_commands->UpdateAll();
    return true;
}

void CMainFrame::OnFrameFirst() {
    m_wndKeyBar->FrameBar()->SetPosition(0);
    theEngine.SetFrame(0);
}

void CMainFrame::OnFramePrev() {
    // The bar clamps its position; the frame asked for is the unclamped one.
    const int p = m_wndKeyBar->FrameBar()->value() - 1;
    // From position 0, p is -1: the bar stays at 0 while SetFrame receives -1.
    m_wndKeyBar->FrameBar()->SetPosition(p);
    theEngine.SetFrame(static_cast<float>(p));
}

void CMainFrame::OnFrameNext() {
    const int p = m_wndKeyBar->FrameBar()->value() + 1;
    m_wndKeyBar->FrameBar()->SetPosition(p);
    theEngine.SetFrame(static_cast<float>(p));
}

void CMainFrame::OnFrameLast() {
    // The bar's maximum is the upper end that SetRange gave it.
    const int last = m_wndKeyBar->FrameBar()->maximum();
    m_wndKeyBar->FrameBar()->SetPosition(last);
    theEngine.SetFrame(static_cast<float>(last));
}

void CMainFrame::OnFramePlay() {
    // Playing starts only if the pane loads the checked motion; otherwise nothing changes.
    if (!m_workPane->LoadCheckedMotion(1)) return;
    m_view->StartPlayTimer();
    // The frame bar is disabled while playing and enabled again by OnFrameStop.
    m_wndKeyBar->FrameBar()->setEnabled(false);
    m_panes[2]->setText(QString::fromUtf8(kStatePlaying));
    m_commands->RequestUpdate();
}

void CMainFrame::OnFrameStop() {
    m_workPane->SetPlaying(0);
    m_view->KillPlayTimer();
    m_wndKeyBar->FrameBar()->setEnabled(true);
    m_panes[2]->setText(QString::fromUtf8(kStateStopped));
    m_commands->RequestUpdate();
}

void CMainFrame::OnSettings() {
    CConfigDlg dialog(EngineFolders(), this);
    dialog.exec();
}

void CMainFrame::OnFramePosition(int frame, int keyCount) {
    // The counter shows the frame and keyCount - 1, so 30 keys give a last frame of 29.
    const QString text = QString::asprintf(kCounterFormat, frame, keyCount - 1);
    QLabel* pane = m_panes[1];
    const QMargins margins = pane->contentsMargins();
    // The pane's width is fixed to the text plus its margins, its frame and 4 pixels, so it
    // follows each new text.
    pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() +
                        2 * pane->frameWidth() + 2 * pane->margin() + 4);
    pane->setText(text);
}

QString CMainFrame::PaneText(int pane) const {
    // A pane outside 0 ... 2, or not made yet, gives an empty string.
    return pane >= 0 && pane < 3 && m_panes[pane] ? m_panes[pane]->text() : QString();
}

void CMainFrame::SetPrompt(const QString& text) {
    // The resting prompt is the text the pane returns to after a status tip, and the one the next
    // command clears.
    m_restingPrompt = text;
    if (m_panes[0]) m_panes[0]->setText(text);
}

void CMainFrame::SetOpenHandlers(std::function<void()> fileOpen, std::function<void(int)> openRecent) {
    m_fileOpen = std::move(fileOpen);
    m_openRecent = std::move(openRecent);
    // The command states are recomputed now that the handlers have changed.
    m_commands->RequestUpdate();
}

void CMainFrame::SetRecentFiles(const QStringList& paths) {
    // Does nothing until MakeMenus has found the file menu and its recent-file row.
    if (!m_fileMenu || !m_recentAnchor) return;
    // The old recent-file actions are unregistered and deleted before the new ones are made, so
    // each id ID_FILE_MRU_FILE1 + i belongs to one action at a time.
    for (int i = 0; i < kRecentFileCount; ++i) m_commands->RemoveActions(ID_FILE_MRU_FILE1 + i);
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    // The greyed placeholder shows only while the list is empty.
    m_recentAnchor->setVisible(paths.isEmpty());
    for (int i = 0; i < paths.size() && i < kRecentFileCount; ++i) {
        // "&1 path" makes the digit the entry's mnemonic.
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(paths[i]), this);
        action->setObjectName(QString("recentFile%1").arg(i + 1));
        action->setStatusTip(QString::fromStdString(PromptOf(ID_FILE_MRU_FILE1 + i)));
        // A command like any other: the command states follow what it did
        // (a model opened while playing releases Play at once).
        m_commands->AddAction(ID_FILE_MRU_FILE1 + i, action);
        // i is captured by value, so each action opens its own entry after the loop has ended.
        m_commands->OnTrigger(ID_FILE_MRU_FILE1 + i, [this, i] {
            if (m_openRecent) m_openRecent(i);
        });
        // Inserting before the anchor keeps the entries in the order given, just above the
        // placeholder.
        m_fileMenu->insertAction(m_recentAnchor, action);
        m_recentActions.append(action);
    }
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // An empty tip means the pointer left a command: back to the resting text.
        if (m_panes[0]) m_panes[0]->setText(tip.isEmpty() ? m_restingPrompt : tip);
        return true;
    }
    if (event->type() == EngineEventType(WM_FRAME_POSITION)) {
        const auto* message = static_cast<CPostedMessage*>(event);
        // WParam carries the frame and LParam the key count, in the order OnFramePosition takes
        // them.
        OnFramePosition(static_cast<int>(message->WParam()), static_cast<int>(message->LParam()));
        m_commands->RequestUpdate();
        return true;
    }
    return QMainWindow::event(event);
}
