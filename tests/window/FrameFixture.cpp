/*
 * Gives every window test a shown main frame over a reset engine and a registry file of its own.
 * The helpers act as the user would: they load, tick a motion or trigger a command. Each helper
 * ends in Deliver, so posted events and command states are current before the test reads them.
 * FramesDrawnBy counts the frames begun by counting the glClear calls recorded from the GL driver.
 */
#include "FrameFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/MotionDlg.h"
#include "editor/ScrollToolBar.h"
#include "gl/NullDriver.h"
#include "platform/Registry.h"
#include "tests/support/FreshEngine.h"

void FrameTest::SetUp() {
    platform::SetRegistryFile(m_folder.Path() + "/registry");
    ResetTheEngine();
    m_frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(m_frame->OnCreate());
    m_frame->show();
}

void FrameTest::TearDown() {
    // The model goes while its rows (and the view's context) still exist.
    ResetTheEngine();
    m_frame.reset();
    platform::SetRegistryFile("");
}

void FrameTest::LoadSample() {
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
    Deliver();
}

void FrameTest::AddAndTickMotion(const char* file) {
    CMotionDlg* pane = m_frame->WorkPane();
    const std::string path = SamplePath(file);
    // The chooser returns the one sample path, so OnKeyAdd adds it without asking anyone.
    pane->SetKeyFileChooser([path](QWidget*, const QString&) { return QStringList{QString::fromStdString(path)}; });
    pane->OnKeyAdd();
    QTreeWidget* keys = pane->GetKeyList();
    pane->OnSelchangeTab(3);
    // The motion just added is the last top-level row.
    QTreeWidgetItem* row = keys->topLevelItem(keys->topLevelItemCount() - 1);
    ASSERT_NE(row, nullptr);
    // Clicking the check box's centre ticks the row through the same path a user's click takes.
    QTest::mouseClick(keys->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxRect(keys, row).center());
    ASSERT_EQ(row->checkState(0), Qt::Checked);
    Deliver();
}

void FrameTest::Command(int id) {
    QAction* action = m_frame->Commands()->Action(id);
    ASSERT_NE(action, nullptr) << "command " << id;
    // States are refreshed first, because a disabled QAction ignores trigger().
    m_frame->Commands()->UpdateAll();
    action->trigger();
    Deliver();
}

void FrameTest::Deliver() {
    // Posted events run at once, and then UpdateAll brings the actions' enabled and checked states
    // up to date.
    QCoreApplication::sendPostedEvents();
    m_frame->Commands()->UpdateAll();
}

int FrameTest::BarPosition() { return m_frame->KeyBar()->FrameBar()->value(); }

bool FrameTest::BarEnabled() { return m_frame->KeyBar()->FrameBar()->isEnabled(); }

bool FrameTest::CommandEnabled(int id) {
    m_frame->Commands()->UpdateAll();
    return m_frame->Commands()->Action(id)->isEnabled();
}

bool FrameTest::CommandChecked(int id) {
    m_frame->Commands()->UpdateAll();
    return m_frame->Commands()->Action(id)->isChecked();
}

void FrameTest::Settle() {
    // Three rounds also run events that were posted while earlier ones were being handled.
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

int FrameTest::FramesDrawnBy(const std::function<void()>& action) {
    Settle();
    std::vector<gl::GLCall> calls;
    gl::RecordGLCalls(&calls);
    action();
    // The 50 ms wait lets the event loop deliver the redraw request the action posted, and the
    // paint it asks for, while calls are still being recorded.
    QTest::qWait(50);
    gl::RecordGLCalls(nullptr);
    int frames = 0;
    for (const gl::GLCall& call : calls) frames += call.name == "glClear";
    return frames;
}
