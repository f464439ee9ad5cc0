// The viewer's keys in the main window, pressed where the user's focus
// would be: F frames the model, Space plays and stops except where a list
// ticks its focused row's box, "," and "." step while stopped, a text field
// keeps every key it types, Ctrl+Q closes the window, and F1's window lists
// every binding that does something.
#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "FrameFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/KeysDlg.h"
#include "editor/ListCtrlEx.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/MotionDlg.h"
#include "editor/ScrollToolBar.h"
#include "engine/Mesh.h"
#include "gl/NullDriver.h"
#include "res/CommandIds.h"

using namespace res;

namespace {

// Each test starts with the frame active, because window shortcuts only fire in the active window,
// and key clicks sent before activation would miss them.
class ViewerKeys : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_frame->activateWindow();
        // Waiting here, rather than in each test, means every Press below meets a window that
        // already takes shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }

    // A key pressed where the focus is, as the keyboard delivers it:
    // shortcuts are tried before the widget sees the key.
    void Press(QWidget* focus, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Focus is set before the click, so the key goes where a user's focus would be, and
        // shortcut lookup starts from that widget.
        focus->setFocus();
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        // Deliver() runs after every key, so the checks that follow read state that already
        // includes the key's effects.
        Deliver();
    }

    // Playing() is an int from IsPlaying(). Tests only compare it with 0: nonzero means playing.
    int Playing() { return m_frame->WorkPane()->IsPlaying(); }
    CAnvaraView* View() { return m_frame->GetActiveView(); }
};

TEST_F(ViewerKeys, FFramesTheModelKeepingTheAnglesAndRedrawsAtOnce) {
    // Releasing the model disables the frame command, so the first F press must do nothing.
    theEngine.ReleaseModel();  // what an earlier test loaded
    // After the reset the camera's z is 5. With no model, F must leave it at that value.
    theEngine.ResetCamera();
    EXPECT_FALSE(CommandEnabled(ID_VIEW_FRAME_MODEL)) << "no model";
    Press(View(), Qt::Key_F);
    EXPECT_FLOAT_EQ(theEngine.m_camera.z, 5);

    LoadSample();
    ASSERT_TRUE(CommandEnabled(ID_VIEW_FRAME_MODEL));
    // The camera is tilted and moved far off (x 300, z 90). F must bring x to within 5 of 0 and z
    // under 20, and leave both angles as set.
    theEngine.m_camera.angleX = 15;
    theEngine.m_camera.angleY = -40;
    theEngine.m_camera.x = 300;
    theEngine.m_camera.z = 90;
    // FramesDrawnBy counts frames drawn during the press alone. More than 0 means the redraw
    // happens at once, not on a later tick.
    EXPECT_GT(FramesDrawnBy([&] { Press(View(), Qt::Key_F); }), 0);
    EXPECT_FLOAT_EQ(theEngine.m_camera.angleX, 15);
    EXPECT_FLOAT_EQ(theEngine.m_camera.angleY, -40);
    EXPECT_LT(std::abs(theEngine.m_camera.x), 5) << "back over the figure";
    EXPECT_LT(theEngine.m_camera.z, 20) << "close enough to fill the view";
    EXPECT_EQ(m_frame->Commands()->Action(ID_VIEW_FRAME_MODEL)->shortcut().toString(), "F");
}

// Space plays and stops wherever the focus is, except in the two lists
// whose rows have boxes: there it ticks the focused row, as it always did.
TEST_F(ViewerKeys, SpacePlaysAndStopsExceptWhereAListTicksItsRow) {
    LoadSample();
    AddAndTickMotion("walk.key");
    AddAndTickMotion("wave.key");
    // The key list and the mesh list are the two lists whose rows carry check boxes. In them Space
    // ticks a row instead of playing.
    CMotionDlg* pane = m_frame->WorkPane();
    QTreeWidget* keys = pane->GetKeyList();
    CListCtrlEx* meshes = pane->GetMeshList();
    // Each place names the widget to focus and the tab to show first, so that widget is on the
    // visible page.
    struct Place {
        const char* name;
        QWidget* widget;
        int tab;
    } players[] = {{"the view", View(), 0},
                   {"the node tree", pane->GetNodeTree(), 1},
                   {"the material tree", pane->GetMaterialTree(), 2},
                   {"the tab bar", pane->GetTab(), 0}};
    // For each place, Space is pressed twice. It must start playback, then stop it, and pane 2 and
    // the play action's check must follow.
    for (const Place& place : players) {
        pane->GetTab()->setCurrentIndex(place.tab);
        Press(place.widget, Qt::Key_Space);
        EXPECT_NE(Playing(), 0) << place.name;
        EXPECT_EQ(m_frame->PaneText(2), QString::fromUtf8("동작중")) << place.name;
        EXPECT_TRUE(CommandChecked(ID_FRAME_PLAY)) << place.name;
        Press(place.widget, Qt::Key_Space);
        EXPECT_EQ(Playing(), 0) << place.name;
        EXPECT_EQ(m_frame->PaneText(2), QString::fromUtf8("동작 정지")) << place.name;
    }

    // Tab 3 holds the key list. Row 0 becomes the current row that Space toggles.
    pane->GetTab()->setCurrentIndex(3);
    keys->setCurrentItem(keys->topLevelItem(0));
    // The state before the press is recorded, because the test only requires Space to flip the
    // box, whichever way it starts.
    const Qt::CheckState before = keys->topLevelItem(0)->checkState(0);
    Press(keys, Qt::Key_Space);
    EXPECT_NE(keys->topLevelItem(0)->checkState(0), before) << "the key list's focused row";
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(m_frame->PaneText(2), QString::fromUtf8("동작 정지"));

    // The mesh list on tab 0 must end with row 1 Checked, and mesh 1 visible with it, while
    // playback stays off.
    pane->GetTab()->setCurrentIndex(0);
    meshes->setCurrentItem(meshes->topLevelItem(1));
    Press(meshes, Qt::Key_Space);
    EXPECT_EQ(meshes->topLevelItem(1)->checkState(0), Qt::Checked) << "the mesh list's focused row";
    EXPECT_TRUE(theEngine.m_model.meshes[1].visible) << "and its mesh with it";
    EXPECT_EQ(Playing(), 0);
}

TEST_F(ViewerKeys, CommaAndPeriodStepWhileStoppedOnly) {
    LoadSample();
    AddAndTickMotion("walk.key");
    // Until a first step, no motion is loaded. After it the frame bar runs from 0 to 31.
    Press(View(), Qt::Key_Period);  // the first step loads the ticked motion
    ASSERT_EQ(m_frame->KeyBar()->FrameBar()->maximum(), 31);
    const struct {
        int key;
        int position;
    } steps[] = {{Qt::Key_Period, 1}, {Qt::Key_Period, 2}, {Qt::Key_Comma, 1}};
    for (const auto& step : steps) {
        Press(View(), step.key);
        EXPECT_EQ(BarPosition(), step.position);
        EXPECT_EQ(m_frame->PaneText(1), QString(" %1/31").arg(step.position));
    }

    // Once Space starts playback, the three step presses must leave the bar and the engine's frame
    // at 1, where stepping left them.
    Press(View(), Qt::Key_Space);
    ASSERT_NE(Playing(), 0);
    for (int key : {Qt::Key_Period, Qt::Key_Comma, Qt::Key_Comma}) Press(View(), key);
    EXPECT_EQ(BarPosition(), 1) << "the step keys rest while playing";
    EXPECT_FLOAT_EQ(theEngine.m_currentFrame, 1);
}

// The single-key commands are the window's, yet a text field in it keeps
// the keys it types.
TEST_F(ViewerKeys, ATextFieldKeepsTheKeysItTypes) {
    LoadSample();
    AddAndTickMotion("walk.key");
    // The field is a child of the frame, so the frame's single-key shortcuts are in reach. The
    // typed text "f,. f" holds F, comma, period and Space.
    auto* field = new QLineEdit(m_frame.get());
    m_frame->statusBar()->addWidget(field);
    field->show();
    field->setFocus();
    QTest::keyClicks(field, "f,. f");
    Deliver();
    EXPECT_EQ(field->text(), "f,. f");
    // None of those shortcuts acted: nothing plays, the camera stays at z 5, and the bar is still
    // at 0.
    EXPECT_EQ(Playing(), 0);
    EXPECT_FLOAT_EQ(theEngine.m_camera.z, 5);
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(ViewerKeys, CtrlQClosesTheWindow) {
    ASSERT_TRUE(m_frame->isVisible());
    // Ctrl+Q pressed in the view must hide the frame.
    Press(View(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_frame->isVisible());
}

TEST_F(ViewerKeys, F1ListsEveryKeyThatDoesSomethingAndTheViewsMouse) {
    // Rows() and the dialog take this predicate. A command whose id the frame does not handle gets
    // no row.
    const auto handles = [this](int id) { return m_frame->Commands()->Handles(id); };
    QString shown;
    // Each row is joined as "input | command | description", so expected rows match as substrings.
    // Mouse rows have an empty command, which gives "|  |".
    for (const CKeysDlg::Row& row : CKeysDlg::Rows(handles))
        shown += row.input + " | " + row.command + " | " + row.description + "\n";
    const struct {
        const char* row;
    } present[] = {{"Ctrl+O | 열기 | "},
                   {"F | 모델 맞추기 | 보이는 메시가 화면 높이를 채우도록 카메라를 옮깁니다."},
                   {"Space | 시작/정지 | "},
                   {", | 앞칸 | 프레임을 한칸 앞으로 이동합니다."},
                   {". | 뒤칸 | "},
                   {"F12 | 화면 바로 저장 | "},
                   {"Ctrl+Q | 종료 | "},
                   {"F1 | 마우스와 키 | "},
                   {"왼쪽 단추 끌기 |  | 모델을 돌립니다"},
                   {"오른쪽 단추 끌기 |  | 모델을 옮깁니다"},
                   {"휠 |  | "},
                   {"Home |  | "},
                   {"방향키 |  | "}};
    for (const auto& expected : present)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected.row))) << expected.row << " in\n" << shown.toStdString();
    // These keys are bound to commands the frame does not handle, so none of them may appear as
    // the start of a row.
    for (const char* idle : {"Ctrl+N |", "Ctrl+Z |", "Ctrl+C |", "F6 |", "Shift+Del |"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(idle))) << idle << " does nothing and is not listed";

    CKeysDlg window(handles, m_frame.get());
    // The dialog's list must show exactly one item per row that Rows() returns.
    EXPECT_EQ(window.List()->topLevelItemCount(), static_cast<int>(CKeysDlg::Rows(handles).size()));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("마우스와 키"));

    const struct {
        const char* menu;
        const char* name;
    } names[] = {{"열기(&O)...\tCtrl+O", "열기"}, {"작업창 (&W)", "작업창"}, {"화면 저장...", "화면 저장"},
                 {"마우스와 키(&K)...\tF1", "마우스와 키"}, {"A&bc", "Abc"}};
    // By these cases, CommandName drops a "\t" and everything after it, a "(&X)" mnemonic with the
    // space before it, a trailing "...", and a bare "&".
    for (const auto& name : names)
        EXPECT_EQ(CKeysDlg::CommandName(name.menu), QString::fromUtf8(name.name)) << name.menu;
}

}  // namespace
