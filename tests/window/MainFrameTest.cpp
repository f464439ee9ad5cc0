// The main window as the user drives it: the playback state machine row by
// row, the frame counter, the frame-step commands at the ends of a motion,
// the command states and the View menu's toggles.
#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "FrameFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/ListCtrlEx.h"
#include "editor/MotionDlg.h"
#include "editor/ScrollToolBar.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"
#include "res/CommandIds.h"

using namespace res;

namespace {

const QString kPlaying = QString::fromUtf8("동작중");
const QString kStopped = QString::fromUtf8("동작 정지");

class MainFrame : public FrameTest {
protected:
    int Playing() { return m_frame->WorkPane()->IsPlaying(); }
    int Timer() { return m_frame->GetActiveView()->ArmedTimerInterval(); }
    QString State() { return m_frame->PaneText(2); }
    QString Counter() { return m_frame->PaneText(1); }

    void StartPlaying() {
        LoadSample();
        AddAndTickMotion("walk.key");
        Command(ID_FRAME_PLAY);
        ASSERT_NE(Playing(), 0);
        ASSERT_NE(theEngine.m_model.motion, nullptr) << theEngine.LastLoadError();
    }
};

TEST_F(MainFrame, StartsStoppedWithTheIdlePrompt) {
    EXPECT_EQ(m_frame->PaneText(0), QString::fromUtf8("준비"));
    EXPECT_EQ(Counter(), "0/0");
    EXPECT_EQ(State(), kStopped);
    EXPECT_EQ(Timer(), -1);
    EXPECT_TRUE(BarEnabled());
    for (const char* name : {"workBar", "mainToolBar", "keyToolBar", "statusBar", "promptPane", "counterPane",
                             "statePane", "view", "frameBar"})
        EXPECT_NE(m_frame->findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(m_frame->findChild<QDockWidget*>("workBar")->windowTitle(), "Anvara");
}

// Stopped, Play, no motion ticked: nothing changes.
TEST_F(MainFrame, PlayWithNothingTickedDoesNothing) {
    LoadSample();
    Command(ID_FRAME_PLAY);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Timer(), -1);
    EXPECT_TRUE(BarEnabled());
    EXPECT_EQ(State(), kStopped);
}

// Stopped, Play, a motion ticked: the motion loads and plays.
TEST_F(MainFrame, PlayLoadsTheTickedMotionAndStartsTheTimer) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    EXPECT_EQ(Timer(), 100);
    EXPECT_FALSE(BarEnabled());
    EXPECT_EQ(State(), kPlaying);
    EXPECT_EQ(Counter(), " 1/31");  // the load reports frame 1 of 32 keys
    EXPECT_EQ(m_frame->KeyBar()->FrameBar()->maximum(), 31);
    EXPECT_TRUE(CommandChecked(ID_FRAME_PLAY));
    for (int id : {ID_FRAME_FIRST, ID_FRAME_PREV, ID_FRAME_NEXT, ID_FRAME_LAST}) EXPECT_FALSE(CommandEnabled(id)) << id;
    for (int id : {ID_SPEED_FASTER, ID_SPEED_SLOWER, ID_FRAME_STOP}) EXPECT_TRUE(CommandEnabled(id)) << id;
}

// Playing, Play: the file is read again and the timer restarted.
TEST_F(MainFrame, PlayWhilePlayingReloadsTheMotion) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    // A mark on the motion in memory, which a motion read afresh lacks.
    theEngine.m_model.motion->currentFrame = 7;
    Command(ID_SPEED_FASTER);
    Command(ID_FRAME_PLAY);
    ASSERT_NE(theEngine.m_model.motion, nullptr);
    EXPECT_FLOAT_EQ(theEngine.m_model.motion->currentFrame, 0);
    EXPECT_EQ(Timer(), 90);  // the speed survives
    EXPECT_EQ(State(), kPlaying);
}

// Any state, Stop.
TEST_F(MainFrame, StopEndsPlaybackAndIsHarmlessWhenStopped) {
    Command(ID_FRAME_STOP);
    EXPECT_EQ(State(), kStopped);
    EXPECT_TRUE(BarEnabled());
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    Command(ID_FRAME_STOP);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Timer(), -1);
    EXPECT_TRUE(BarEnabled());
    EXPECT_EQ(State(), kStopped);
    EXPECT_FALSE(CommandChecked(ID_FRAME_PLAY));
    EXPECT_FALSE(CommandEnabled(ID_SPEED_FASTER));
}

// Any state, a motion's box ticked in the key list: Stopped.
TEST_F(MainFrame, TickingAnotherMotionStopsPlayback) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    AddAndTickMotion("wave.key");
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Timer(), -1);
    EXPECT_EQ(State(), kStopped);
    EXPECT_EQ(theEngine.m_motionLoaded, 0);
    QTreeWidget* keys = m_frame->WorkPane()->GetKeyList();
    EXPECT_EQ(keys->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

// Playing, timer ticks: one frame forward with wrap; the counter follows.
TEST_F(MainFrame, TicksAdvanceAndWrap) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    theEngine.SetFrame(NEXT_FRAME);
    Deliver();
    EXPECT_EQ(Counter(), " 1/31");
    theEngine.SetFrame(NEXT_FRAME);
    Deliver();
    EXPECT_EQ(Counter(), " 2/31");
    theEngine.m_currentFrame = 31;
    theEngine.SetFrame(NEXT_FRAME);
    Deliver();
    EXPECT_EQ(Counter(), " 0/31");
    EXPECT_EQ(BarPosition(), 0);  // the bar does not follow playback
}

// Playing, Faster and Slower: the timer is re-armed at once.
TEST_F(MainFrame, SpeedCommandsRearmTheTimer) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    Command(ID_SPEED_FASTER);
    Command(ID_SPEED_FASTER);
    EXPECT_EQ(Timer(), 80);
    Command(ID_SPEED_SLOWER);
    EXPECT_EQ(Timer(), 90);
    Command(ID_FRAME_STOP);
    EXPECT_FALSE(CommandEnabled(ID_SPEED_SLOWER));
}

// Stopped: First, Previous, Next and Last move the bar and the frame; at the
// ends the bar clamps while the frame asked for does not.
TEST_F(MainFrame, StepCommandsAtTheEndsOfAMotion) {
    LoadSample();
    AddAndTickMotion("walk.key");
    Command(ID_FRAME_NEXT);  // the first step loads the ticked motion
    EXPECT_EQ(m_frame->KeyBar()->FrameBar()->maximum(), 31);
    EXPECT_EQ(Counter(), " 1/31");

    Command(ID_FRAME_FIRST);
    EXPECT_EQ(BarPosition(), 0);
    EXPECT_EQ(Counter(), " 0/31");
    Command(ID_FRAME_PREV);
    EXPECT_EQ(BarPosition(), 0);
    EXPECT_FLOAT_EQ(theEngine.m_currentFrame, -1);  // stored, not posed
    EXPECT_EQ(Counter(), " 0/31");
    Command(ID_FRAME_NEXT);
    EXPECT_EQ(BarPosition(), 1);
    EXPECT_EQ(Counter(), " 1/31");

    Command(ID_FRAME_LAST);
    EXPECT_EQ(BarPosition(), 31);
    EXPECT_EQ(Counter(), " 31/31");
    Command(ID_FRAME_NEXT);  // asks for frame 32, which is ignored
    EXPECT_EQ(BarPosition(), 31);
    EXPECT_FLOAT_EQ(theEngine.m_currentFrame, 31);
    EXPECT_EQ(Counter(), " 31/31");
}

TEST_F(MainFrame, TheFrameBarStepsAndPagesWithinItsRange) {
    LoadSample();
    AddAndTickMotion("walk.key");
    Command(ID_FRAME_FIRST);
    CScrollToolBar* bar = m_frame->KeyBar();
    const struct {
        unsigned code;
        int track;
        int position;
    } moves[] = {{1, 0, 1}, {3, 0, 11}, {5, 29, 29}, {3, 0, 31}, {2, 0, 21}, {0, 0, 20}, {4, 7, 20}};
    for (const auto& move : moves) {
        bar->OnHScroll(move.code, move.track);
        Deliver();
        EXPECT_EQ(BarPosition(), move.position) << "code " << move.code;
        EXPECT_EQ(Counter(), QString(" %1/31").arg(move.position)) << "code " << move.code;
    }
}

// Any state, a model opened: only the playing flag is cleared.
TEST_F(MainFrame, OpeningAModelWhilePlayingClearsOnlyTheFlag) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    LoadSample();
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Timer(), 100);
    EXPECT_FALSE(BarEnabled());
    EXPECT_EQ(State(), kPlaying);
    EXPECT_FALSE(CommandChecked(ID_FRAME_PLAY));
    EXPECT_TRUE(CommandEnabled(ID_FRAME_NEXT));
    theEngine.SetFrame(NEXT_FRAME);  // a tick finds no motion and changes nothing
    Deliver();
    EXPECT_EQ(Counter(), " 1/31");
    Command(ID_FRAME_STOP);
    EXPECT_EQ(Timer(), -1);
    EXPECT_TRUE(BarEnabled());
}

TEST_F(MainFrame, TheCounterPaneIsSizedToItsText) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    QLabel* counter = m_frame->findChild<QLabel*>("counterPane");
    theEngine.m_currentFrame = 30;
    theEngine.SetFrame(NEXT_FRAME);
    Deliver();
    ASSERT_EQ(counter->text(), " 31/31");
    const int wide = counter->width();
    EXPECT_GE(wide, counter->fontMetrics().horizontalAdvance(" 31/31"));
    theEngine.SetFrame(NEXT_FRAME);
    Deliver();
    ASSERT_EQ(counter->text(), " 0/31");
    EXPECT_LT(counter->width(), wide);
}

TEST_F(MainFrame, DocumentCommandsStayDisabledAndUnhandledOnesDoNothing) {
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_FILE_NEW,
                   ID_KEY_SET, ID_EDIT_COPY})
        EXPECT_FALSE(CommandEnabled(id)) << id;
    for (int id : {ID_FILE_OPEN, ID_FRAME_STOP, ID_FRAME_PLAY, ID_CAMERA_RESET, ID_SETTINGS, ID_VIEW_WORKBAR})
        EXPECT_TRUE(CommandEnabled(id)) << id;
    EXPECT_EQ(m_frame->Commands()->Action(ID_FILE_OPEN)->shortcut().toString(), "Ctrl+O");
}

TEST_F(MainFrame, TheViewMenuHidesAndShowsTheBarsKeepingTheirContents) {
    LoadSample();
    QDockWidget* dock = m_frame->findChild<QDockWidget*>("workBar");
    const int rows = m_frame->WorkPane()->GetMeshList()->topLevelItemCount();
    ASSERT_GT(rows, 0);
    for (int id : {ID_VIEW_WORKBAR, ID_VIEW_KEYBAR, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        EXPECT_TRUE(CommandChecked(id)) << id;
        Command(id);
        EXPECT_FALSE(CommandChecked(id)) << id;
        Command(id);
        EXPECT_TRUE(CommandChecked(id)) << id;
    }
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(m_frame->WorkPane()->GetMeshList()->topLevelItemCount(), rows);
}

TEST_F(MainFrame, CameraResetRedrawsAtOnce) {
    LoadSample();
    theEngine.Zoom(500);
    EXPECT_GT(FramesDrawnBy([this] { Command(ID_CAMERA_RESET); }), 0);
    EXPECT_FLOAT_EQ(theEngine.m_camera.z, 5.0f);
}

// A recent file opened while playing is a command like the others: Play is
// released and the step buttons come back at once, with nothing else run.
TEST_F(MainFrame, ARecentFileOpenedWhilePlayingBringsTheCommandsUpToDate) {
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    m_frame->SetOpenHandlers(nullptr, [](int) { theEngine.LoadFile(SamplePath("hero.mby")); });
    m_frame->SetRecentFiles({QString::fromStdString(SamplePath("hero.mby"))});
    QAction* play = m_frame->Commands()->Action(ID_FRAME_PLAY);
    QAction* next = m_frame->Commands()->Action(ID_FRAME_NEXT);
    QAction* faster = m_frame->Commands()->Action(ID_SPEED_FASTER);
    Settle();
    ASSERT_TRUE(play->isChecked());
    ASSERT_FALSE(next->isEnabled());

    QAction* recent = m_frame->findChild<QAction*>("recentFile1");
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    QCoreApplication::processEvents();  // what the window's event loop does next
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(faster->isEnabled());
    EXPECT_EQ(State(), kPlaying) << "the timer runs on until Stop";
}

// Play, a step or the frame bar with a ticked motion that cannot be read:
// nothing plays or moves, the reason stands in the prompt pane (also after
// the pointer leaves the button), and goes with the next command.
TEST_F(MainFrame, AMotionThatCannotBeReadSaysWhyAndNeverPlays) {
    const std::string broken = m_folder.Write("broken.key", {1, 2, 3});
    struct Row {
        const char* name;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"Play", [this] { Command(ID_FRAME_PLAY); }},
        {"Next", [this] { Command(ID_FRAME_NEXT); }},
        {"frame bar", [this] {
             m_frame->KeyBar()->OnHScroll(1, 0);
             Deliver();
         }},
    };
    for (const Row& row : rows) {
        LoadSample();
        CMotionDlg* pane = m_frame->WorkPane();
        pane->SetKeyFileChooser([&](QWidget*, const QString&) { return QStringList{QString::fromStdString(broken)}; });
        pane->OnKeyAdd();
        QTreeWidget* keys = pane->GetKeyList();
        pane->OnSelchangeTab(3);
        QTest::mouseClick(keys->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CheckBoxRect(keys, keys->topLevelItem(0)).center());
        Deliver();
        const QString counter = Counter();

        row.act();
        EXPECT_EQ(Playing(), 0) << row.name;
        EXPECT_EQ(Timer(), -1) << row.name;
        EXPECT_EQ(State(), kStopped) << row.name;
        EXPECT_TRUE(BarEnabled()) << row.name;
        EXPECT_FALSE(CommandChecked(ID_FRAME_PLAY)) << row.name;
        EXPECT_EQ(Counter(), counter) << row.name;
        const QString prompt = m_frame->PaneText(0);
        EXPECT_TRUE(prompt.startsWith("broken.key: ")) << row.name << ": " << prompt.toStdString();
        EXPECT_TRUE(prompt.contains("offset")) << prompt.toStdString();

        QStatusTipEvent left{QString()};
        QCoreApplication::sendEvent(m_frame.get(), &left);
        EXPECT_EQ(m_frame->PaneText(0), prompt) << row.name << ": the reason outlives the pointer";
        Command(ID_FRAME_STOP);
        EXPECT_EQ(m_frame->PaneText(0), QString::fromUtf8("준비")) << row.name;
    }
}

}  // namespace
