// The next and previous model of the folder: Page Down and Page Up step in
// natural order, keeping the camera, the key list with its tick and the
// playback state; the ends say so; a refused model is skipped and named;
// a list that has the focus keeps the keys for scrolling.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "FilesFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/ListCtrlEx.h"
#include "editor/MainFrm.h"
#include "editor/MotionDlg.h"
#include "engine/Mesh.h"
#include "engine/Motion.h"
#include "res/CommandIds.h"

namespace {

// Runs with the window active so key clicks reach the widget that has the focus.
class NextModel : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // setFocus in Press only takes in an active window, so the test waits for activation
        // before any key is sent.
        QApplication::setActiveWindow(Frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    // Each model's one mesh is named after its file.
    std::string Model(const std::string& stem) { return WriteModel(stem + ".mby", MeshesNamed({stem})); }
    // A key pressed where the focus is: on the view, unless a list has it.
    void Press(Qt::Key key, QWidget* focus = nullptr) {
        // With no focus given, the key goes to the 3D view, where Page Down and Page Up step
        // between models.
        if (!focus) focus = Frame()->GetActiveView();
        focus->setFocus();
        QTest::keyClick(focus, key);
        Deliver();
    }
    // The first mesh's name identifies the model, because Model() names it after the file; it is
    // empty when no meshes are loaded.
    std::string Shown() const { return theEngine.m_model.meshes ? theEngine.m_model.meshes[0].name : ""; }
};

TEST_F(NextModel, PageDownAndPageUpStepInNaturalOrderKeepingCameraAndKeyList) {
    // Written out of order; natural order is a1, a2, a10, B3, so from a2 the next model is a10,
    // not B3.
    for (const char* stem : {"a1", "a10", "B3", "a2"}) Model(stem);
    Open(m_folder.Path() + "/a2.mby");
    AddMotions({WriteMotion("walk.key", 10)}, 0);
    // Turns the camera away from its default, so a camera that was kept can be told apart from one
    // that was reset.
    theEngine.Rotate(0, 40, 0, 10);
    const CCamera camera = theEngine.m_camera;
    m_recent.clear();

    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "a10");
    EXPECT_EQ(Frame()->windowTitle(), "a10.mby - Anvara");
    // Stepping records the new model in the recent files, as File > Open does.
    EXPECT_EQ(m_recent, std::vector<std::string>{m_folder.Path() + "/a10.mby"});
    EXPECT_EQ(theEngine.m_camera.angleY, camera.angleY);
    EXPECT_EQ(theEngine.m_camera.angleX, camera.angleX);
    EXPECT_EQ(KeyRows(), std::vector<std::string>{"walk.key"});
    EXPECT_EQ(TickedKeyRow(), 0);

    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "B3");
    // B3 is last, so this press leaves the model as it is and only shows the end-of-folder prompt.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "B3");
    EXPECT_EQ(Prompt(), QString::fromUtf8("폴더의 마지막 모델입니다."));

    // Walking back from B3 passes a10 and a2 to reach a1, the first in natural order.
    for (const char* expected : {"a10", "a2", "a1"}) {
        Press(Qt::Key_PageUp);
        EXPECT_EQ(Shown(), expected);
    }
    // From the first model, Page Up also stays put and shows the start-of-folder prompt.
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Shown(), "a1");
    EXPECT_EQ(Prompt(), QString::fromUtf8("폴더의 첫 모델입니다."));
    EXPECT_EQ(KeyRows(), std::vector<std::string>{"walk.key"});
}

TEST_F(NextModel, APlayingMotionPlaysOnOnTheNextModel) {
    Model("a1");
    Model("a2");
    Open(m_folder.Path() + "/a1.mby");
    AddMotions({WriteMotion("walk.key", 10)}, 0);
    // Playback is started before the step, so the test can see that it carries over to the next
    // model.
    Command(res::ID_FRAME_PLAY);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "a2");
    EXPECT_EQ(Pane()->IsPlaying(), 1);
    // The ticked motion has to be read again against the new model's nodes, so a motion that is
    // not null means that read happened.
    ASSERT_NE(theEngine.m_model.motion, nullptr) << "the ticked motion is read for the new model";
    // An interval above -1 means the view's playback timer is still armed after the step.
    EXPECT_GT(Frame()->GetActiveView()->ArmedTimerInterval(), -1);
}

TEST_F(NextModel, ARefusedModelIsSkippedAndNamedAndWithNoneLeftTheModelStays) {
    Model("a1");
    // Three bytes make a2 a model the loader refuses, as one byte does for a4 below.
    m_folder.Write("a2.mby", {1, 2, 3});
    Model("a3");
    m_folder.Write("a4.mby", {9});
    Open(m_folder.Path() + "/a1.mby");

    // From a1, a2 is refused and named in the prompt, and the step goes on to a3.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "a3");
    EXPECT_EQ(Frame()->windowTitle(), "a3.mby - Anvara");
    EXPECT_TRUE(Prompt().contains("a2.mby: ")) << Prompt().toStdString();

    // Kept to show that the mesh array is not replaced when the only model left is refused.
    const CMesh* meshes = theEngine.m_model.meshes;
    Press(Qt::Key_PageDown);
    EXPECT_EQ(theEngine.m_modelLoaded, 1);
    EXPECT_EQ(theEngine.m_model.meshes, meshes) << "nothing left to open: the model stays";
    EXPECT_EQ(Frame()->windowTitle(), "a3.mby - Anvara");
    EXPECT_TRUE(Prompt().startsWith("a4.mby: ")) << Prompt().toStdString();
}

TEST_F(NextModel, PageKeysScrollAListThatHasTheFocus) {
    std::vector<std::string> names;
    // Sixty meshes make the list taller than one page, so Page Down moves its current row.
    for (int i = 0; i < 60; ++i) names.push_back("mesh" + std::to_string(i));
    WriteModel("a1.mby", MeshesNamed(names));
    Model("a2");
    Open(m_folder.Path() + "/a1.mby");
    CListCtrlEx* list = Pane()->GetMeshList();
    // Tab 0 is the one showing the mesh list.
    Pane()->OnSelchangeTab(0);
    list->setCurrentItem(list->topLevelItem(0));
    Press(Qt::Key_PageDown, list);
    EXPECT_EQ(Shown(), "mesh0") << "the model stays while the list has the focus";
    EXPECT_GT(list->indexOfTopLevelItem(list->currentItem()), 0) << "the list paged down";
    // With no list given, Press focuses the view again, and the same key then steps to the next
    // model.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Shown(), "a2") << "from the view the key steps to the next model";
}

}  // namespace
