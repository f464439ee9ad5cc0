// Reloading: F5 and the watcher read the model and the ticked motion again,
// keeping the camera, each mesh's visibility and colour (by name), the key
// list with its tick, the tab and the playback state; a refused file keeps
// the loaded model and says why; a change waits while a dialog is open;
// watching can be turned off, and the choice is stored.
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

#include "FilesFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/FileCommands.h"
#include "editor/FileWatcher.h"
#include "editor/ItemHitTest.h"
#include "editor/ListCtrlEx.h"
#include "editor/MainFrm.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/MotionDlg.h"
#include "editor/WatchSetting.h"
#include "engine/Mesh.h"
#include "engine/Motion.h"
#include "platform/Registry.h"
#include "res/CommandIds.h"
#include "tests/support/Swatch.h"

using namespace res;

namespace {

// Fixture over FilesTest that works the mesh list the way a user does and reads back what it
// shows, so each test can compare the rows with theEngine's model after a reload.
class Reload : public FilesTest {
protected:
    // Asked of the pane on every call rather than kept, so the helpers always reach the list the
    // pane holds now.
    CListCtrlEx* Meshes() const { return Pane()->GetMeshList(); }
    // Ticks mesh row's box with a click, as the user does.
    void TickMesh(int row) {
        // Each tick puts the pane back on tab 0. That is why the F5 test moves to tab 3 only after
        // its ticks are done.
        Pane()->OnSelchangeTab(0);
        QTreeWidgetItem* item = Meshes()->topLevelItem(row);
        // The click lands on the centre of the row's check box as CheckBoxRect finds it. The
        // list's own click handling sets the tick, not setCheckState.
        QTest::mouseClick(Meshes()->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxRect(Meshes(), item).center());
        // An ASSERT inside a void helper ends only this helper; the calling test carries on.
        ASSERT_EQ(item->checkState(0), Qt::Checked);
    }
    // Gives mesh row a colour through the list, as the colour popup does.
    void ColourMesh(int row, quint32 colour) {
        // The row becomes current and the only selected row (ClearAndSelect drops any earlier
        // selection) before the chosen colour is handed to the list.
        Meshes()->setCurrentItem(Meshes()->topLevelItem(row), 0,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Meshes()->OnColourChosen(colour);
    }
    // Reads one pixel of the row's icon through IconPixel, so the check sees the colour the list
    // draws rather than the value stored in the mesh.
    QColor Swatch(int row) const {
        return QColor(IconPixel(Meshes()->topLevelItem(row)->icon(0)));
    }
    bool Ticked(int row) const { return Meshes()->topLevelItem(row)->checkState(0) == Qt::Checked; }
    // The x of the first mesh's second vertex. The tests write models with offsets 0.5, 2.0 and
    // 4.0 and expect 1.5, 3.0 and 5.0, and 1.0 with no offset, so this value is 1 plus the offset
    // and shows which file was read.
    float FirstX() const { return theEngine.m_model.meshes[0].vertices[1].x; }
    // A frame step while stopped: the first one reads the ticked motion,
    // the second shows the frame.
    static void ShowFrame(float frame) {
        // Used only while playback is stopped; the playing test steps with NEXT_FRAME instead.
        theEngine.SetFrame(frame);
        theEngine.SetFrame(frame);
    }
};

TEST_F(Reload, F5KeepsTheCameraTheMeshLooksByNameTheKeyListTheTabAndTheStoppedFrame) {
    // Two meshes share the name "a", so matching looks by name must also keep duplicates apart by
    // their order.
    const std::string model = WriteModel("m.mby", MeshesNamed({"a", "b", "a"}));
    Open(model);
    // Only rows 0 and 1 are ticked; row 2, the second "a", stays unticked, so each "a" carries a
    // different look into the reload.
    TickMesh(0);
    TickMesh(1);
    ColourMesh(1, 0x0000FF);  // red, as 0x00BBGGRR
    const std::string walk = WriteMotion("walk.key", 10), wave = WriteMotion("wave.key", 5);
    // The key list gets wave then walk, with row 1 ticked. Row 1 is walk, with 10 keys, which is
    // why keyCount is expected to be 10 after the reload.
    AddMotions({wave, walk}, 1);
    // Frame 4 of walk's 10 keys. The status pane later shows " 4/9", the last frame being keyCount
    // - 1.
    ShowFrame(4);
    ASSERT_NE(theEngine.m_model.motion, nullptr);
    theEngine.Rotate(0, 30, 0, 20);
    theEngine.Zoom(120);
    // A copy of the camera taken before the reload; its angles and z are compared field by field
    // afterwards.
    const CCamera camera = theEngine.m_camera;
    Pane()->GetTab()->setCurrentIndex(3);

    // The same names in another order, one more "a", a new mesh, moved.
    WriteModel("m.mby", MeshesNamed({"b", "c", "a", "a"}, 0.5f));
    // ID_FILE_RELOAD is the command bound to F5.
    Command(ID_FILE_RELOAD);

    ASSERT_EQ(theEngine.m_modelLoaded, 1);
    ASSERT_EQ(theEngine.m_model.meshCount, 4);
    // 1.5 is 1 plus the new file's 0.5 offset, so the mesh data really comes from the rewritten
    // file.
    EXPECT_FLOAT_EQ(FirstX(), 1.5f) << "the file was read again";
    const struct {
        const char* name;
        bool visible;
        QColor colour;
    } expected[] = {{"b", true, Qt::red}, {"c", false, Qt::white}, {"a", true, Qt::white}, {"a", false, Qt::white}};
    for (int m = 0; m < 4; ++m) {
        const CMesh& mesh = theEngine.m_model.meshes[m];
        const auto& row = expected[m];
        EXPECT_STREQ(mesh.name, row.name);
        EXPECT_EQ(mesh.visible != 0, row.visible) << "mesh " << m;
        // The mesh keeps its colour as float components, so it is rebuilt with fromRgbF before
        // being compared with the expected QColor.
        EXPECT_EQ(QColor::fromRgbF(mesh.colour[0], mesh.colour[1], mesh.colour[2]), row.colour) << "mesh " << m;
        EXPECT_EQ(Ticked(m), row.visible) << "row " << m;
        EXPECT_EQ(Swatch(m), row.colour) << "row " << m;
        // Each row's item data must point at the element of the new mesh array in the same
        // position, so the rows lead into the reloaded model.
        EXPECT_EQ(CListCtrlEx::ItemData(Meshes()->topLevelItem(m)), &mesh) << "row " << m;
    }
    EXPECT_EQ(KeyRows(), (std::vector<std::string>{"wave.key", "walk.key"}));
    EXPECT_EQ(TickedKeyRow(), 1);
    EXPECT_EQ(Pane()->GetTab()->currentIndex(), 3);
    EXPECT_EQ(Pane()->GetKeyList()->isVisible(), true);
    EXPECT_EQ(theEngine.m_camera.angleX, camera.angleX);
    EXPECT_EQ(theEngine.m_camera.angleY, camera.angleY);
    EXPECT_EQ(theEngine.m_camera.z, camera.z);
    ASSERT_NE(theEngine.m_model.motion, nullptr) << "the ticked motion is read again";
    EXPECT_EQ(theEngine.m_model.motion->keyCount, 10);
    // Frame 4 still exists among the reread 10 keys, so the stopped frame is kept unchanged.
    EXPECT_EQ(theEngine.m_model.motion->currentFrame, 4.0f) << "stopped stays at the frame it showed";
    EXPECT_EQ(Pane()->IsPlaying(), 0);
    EXPECT_EQ(Frame()->PaneText(1), " 4/9");
    EXPECT_EQ(Prompt(), QString::fromUtf8("m.mby 파일을 다시 읽었습니다."));
}

// Two halves: a reload while playing keeps playing from the reached frame; a reload while stopped
// on a frame past the new end shows the new last frame.
TEST_F(Reload, APlayingMotionPlaysOnAndAStoppedOneShowsTheLastFrameOfAShorterFile) {
    const std::string model = WriteModel("m.mby", MeshesNamed({"a"}));
    Open(model);
    const std::string walk = WriteMotion("walk.key", 10);
    AddMotions({walk}, 0);
    Command(ID_FRAME_PLAY);
    // Three NEXT_FRAME steps from frame 0 reach frame 3, which the ASSERT pins down before the
    // file changes.
    for (int tick = 0; tick < 3; ++tick) theEngine.SetFrame(NEXT_FRAME);
    ASSERT_EQ(theEngine.m_currentFrame, 3.0f);
    WriteMotion("walk.key", 12);
    Command(ID_FILE_RELOAD);
    EXPECT_EQ(Pane()->IsPlaying(), 1);
    // Any interval above -1 is taken as a timer still armed on the view.
    EXPECT_GT(Frame()->GetActiveView()->ArmedTimerInterval(), -1) << "the timer runs on";
    ASSERT_NE(theEngine.m_model.motion, nullptr);
    EXPECT_EQ(theEngine.m_model.motion->keyCount, 12);
    // One more step after the reload goes from 3 to 4, so playback resumes where it stood instead
    // of restarting.
    theEngine.SetFrame(NEXT_FRAME);
    EXPECT_EQ(theEngine.m_model.motion->currentFrame, 4.0f) << "playback goes on where it was";

    Command(ID_FRAME_STOP);
    theEngine.SetFrame(9);
    WriteMotion("walk.key", 6);
    Command(ID_FILE_RELOAD);
    EXPECT_EQ(Pane()->IsPlaying(), 0);
    ASSERT_NE(theEngine.m_model.motion, nullptr);
    // Six keys give frames 0 to 5. The frame 9 shown before the reload no longer exists, so the
    // last one, 5, is expected.
    EXPECT_EQ(theEngine.m_model.motion->currentFrame, 5.0f);
}

// Each row breaks the opened file in its own way. F5 must then leave the same mesh array, ticks,
// row links and material rows in place and print the file name and the reason.
TEST_F(Reload, ARefusedFileKeepsTheLoadedModelItsRowsAndItsLooksAndSaysWhy) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> breakIt;
        const char* reason;
    } rows[] = {
        {"cut short", [](const std::string& path) { truncate(path.c_str(), 9); }, "offset"},
        {"deleted", [](const std::string& path) { unlink(path.c_str()); }, "cannot be opened"},
        {"a folder now",
         [](const std::string& path) {
             // The file is removed first, because mkdir fails on a path that already exists.
             unlink(path.c_str());
             mkdir(path.c_str(), 0700);
         },
         "is a folder"},
    };
    // Every pass writes and opens the model afresh, since the previous pass left it broken or
    // gone.
    for (const auto& row : rows) {
        const std::string model = WriteModel("m.mby", MeshesNamed({"a", "b"}));
        Open(model);
        TickMesh(1);
        // The address of the loaded mesh array; finding the same address after F5 shows the model
        // was not replaced.
        const CMesh* meshes = theEngine.m_model.meshes;
        QTreeWidgetItem* material = Pane()->GetMaterialTree()->topLevelItem(0)->child(3);  // the shininess row
        ASSERT_NE(material, nullptr);
        // The file is broken only after it was opened, so F5 is the first read to meet the fault.
        row.breakIt(model);
        Command(ID_FILE_RELOAD);
        EXPECT_EQ(theEngine.m_modelLoaded, 1) << row.name;
        EXPECT_EQ(theEngine.m_model.meshes, meshes) << row.name << ": the old model stays";
        EXPECT_EQ(theEngine.m_model.meshes[1].visible, 1) << row.name;
        EXPECT_TRUE(Ticked(1)) << row.name;
        EXPECT_EQ(CListCtrlEx::ItemData(Meshes()->topLevelItem(1)), &meshes[1]) << row.name;
        // The material tree's item data must still resolve to a material, so the rows stay usable
        // after the refused reload.
        EXPECT_NE(CEngineClass::MaterialOfField(Pane()->GetMaterialTree()->ItemData(material)), nullptr)
            << row.name << ": the material rows still lead into the loaded materials";
        EXPECT_TRUE(Prompt().startsWith("m.mby: ")) << row.name << ": " << Prompt().toStdString();
        EXPECT_TRUE(Prompt().contains(row.reason)) << row.name << ": " << Prompt().toStdString();
        // Removes the folder the last row made. On the other rows the path is not a folder, so
        // rmdir fails and changes nothing, and the next WriteModel writes the file again.
        rmdir(model.c_str());
    }
}

// Three watched changes: the model replaced by rename (twice), the ticked motion rewritten, and an
// unticked motion rewritten, which must load nothing.
TEST_F(Reload, TheWatcherReadsAChangedModelOrTheTickedMotionAndLeavesTheRestAlone) {
    const std::string model = WriteModel("m.mby", MeshesNamed({"a"}));
    Open(model);
    TickMesh(0);
    const std::string walk = WriteMotion("walk.key", 10), wave = WriteMotion("wave.key", 5);
    AddMotions({walk, wave}, 0);
    // Frame 2 is shown so the later checks can see it survive both a model change and a motion
    // change.
    ShowFrame(2);

    // Saved as editors save: a new file renamed over the old.
    ReplaceByRename(model, writers::WriteModel(MeshesNamed({"a"}, 2.0f)).bytes);
    // WaitFor keeps polling until the watcher has acted; 3.0 is 1 plus the 2.0 offset.
    ASSERT_TRUE(WaitFor([this] { return FirstX() == 3.0f; })) << "the changed model was not read again";
    EXPECT_EQ(theEngine.m_model.meshes[0].visible, 1);
    ASSERT_NE(theEngine.m_model.motion, nullptr);
    EXPECT_EQ(theEngine.m_model.motion->currentFrame, 2.0f);

    // The mesh array's address before the motion changes, to show a motion change leaves the model
    // alone.
    const CMesh* meshes = theEngine.m_model.meshes;
    // walk is row 0, the ticked one, so rewriting it with 7 keys must reload it.
    WriteMotion("walk.key", 7);
    ASSERT_TRUE(WaitFor([] { return theEngine.m_model.motion && theEngine.m_model.motion->keyCount == 7; }))
        << "the ticked motion was not read again";
    EXPECT_EQ(theEngine.m_model.meshes, meshes) << "a motion's change reads the motion only";
    EXPECT_EQ(theEngine.m_model.motion->currentFrame, 2.0f);
    EXPECT_EQ(Prompt(), QString::fromUtf8("walk.key 파일을 다시 읽었습니다."));

    // The model of a second save, renamed over the first again, is watched too.
    ReplaceByRename(model, writers::WriteModel(MeshesNamed({"a"}, 4.0f)).bytes);
    // 5.0 is 1 plus the 4.0 offset. It can only appear if the path is watched again after the
    // first rename replaced the file.
    ASSERT_TRUE(WaitFor([this] { return FirstX() == 5.0f; })) << "the second rename went unseen";

    const CMotion* motion = theEngine.m_model.motion;
    meshes = theEngine.m_model.meshes;
    // wave is not the ticked row, so its change must not load anything.
    WriteMotion("wave.key", 9);
    // Waiting for SettlePending to rise and then fall makes sure the watcher has seen wave's
    // change and finished with it before the checks run.
    ASSERT_TRUE(WaitFor([this] { return m_commands->Watcher()->SettlePending(); }));
    ASSERT_TRUE(WaitFor([this] { return !m_commands->Watcher()->SettlePending(); }));
    EXPECT_EQ(theEngine.m_model.motion, motion) << "an unticked motion is read when it is played";
    EXPECT_EQ(theEngine.m_model.meshes, meshes);
}

// A change seen while a modal dialog is active waits; it is applied once the dialog hides.
TEST_F(Reload, AChangeWaitsWhileADialogIsOpenAndComesWhenItCloses) {
    const std::string model = WriteModel("m.mby", MeshesNamed({"a"}));
    Open(model);
    QDialog dialog(Frame());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // Written in place rather than renamed over, unlike the watcher test.
    WriteModel("m.mby", MeshesNamed({"a"}, 2.0f));
    // The full settle cycle passes while the dialog is still the active modal widget.
    ASSERT_TRUE(WaitFor([this] { return m_commands->Watcher()->SettlePending(); }));
    ASSERT_TRUE(WaitFor([this] { return !m_commands->Watcher()->SettlePending(); }));
    EXPECT_EQ(FirstX(), 1.0f) << "read while a dialog was open";
    // Hiding the dialog is what lets the held change through: the model then reads 3.0, 1 plus the
    // 2.0 offset.
    dialog.hide();
    ASSERT_TRUE(WaitFor([this] { return FirstX() == 3.0f; })) << "the change was lost";
}

TEST_F(Reload, WatchingTurnedOffReadsNothingByItselfAndIsRemembered) {
    const std::string model = WriteModel("m.mby", MeshesNamed({"a"}));
    Open(model);
    EXPECT_TRUE(Frame()->Commands()->Action(ID_VIEW_WATCH_FILES)->isChecked()) << "on by default";
    EXPECT_FALSE(m_commands->Watcher()->WatchedPaths().isEmpty());

    // Running the command flips the checked action off, empties the watched paths and stores the
    // choice.
    Command(ID_VIEW_WATCH_FILES);
    EXPECT_FALSE(Frame()->Commands()->Action(ID_VIEW_WATCH_FILES)->isChecked());
    EXPECT_TRUE(m_commands->Watcher()->WatchedPaths().isEmpty()) << "nothing is watched";
    EXPECT_FALSE(ReadWatchFilesSetting());
    platform::SetRegistryFile(m_folder.Path() + "/registry");  // read from the file afresh
    EXPECT_FALSE(ReadWatchFilesSetting()) << "the choice was saved";

    // F5 still reads the file.
    WriteModel("m.mby", MeshesNamed({"a"}, 2.0f));
    // F5 does not depend on the watcher and reads the new file: 3.0 is 1 plus the 2.0 offset.
    Command(ID_FILE_RELOAD);
    EXPECT_EQ(FirstX(), 3.0f);

    // A window made now starts with watching off.
    delete m_commands;
    m_commands = new CFileCommands(Frame(), &m_template, kSettleMs);
    Deliver();
    EXPECT_FALSE(m_commands->Watcher()->IsEnabled());
    EXPECT_FALSE(Frame()->Commands()->Action(ID_VIEW_WATCH_FILES)->isChecked());
    // Turning watching on again stores true and brings back watched paths.
    Command(ID_VIEW_WATCH_FILES);
    EXPECT_TRUE(ReadWatchFilesSetting());
    EXPECT_FALSE(m_commands->Watcher()->WatchedPaths().isEmpty());
}

TEST_F(Reload, TheCommandsNeedAModel) {
    for (int id : {ID_FILE_RELOAD, ID_FILE_NEXT_MODEL, ID_FILE_PREV_MODEL}) {
        // UpdateAll refreshes the enabled state before each check while no model is open.
        Frame()->Commands()->UpdateAll();
        EXPECT_FALSE(Frame()->Commands()->Action(id)->isEnabled()) << id;
    }
    // The second loop calls no UpdateAll, so opening the model has to bring the three actions'
    // enabled state up to date by itself.
    Open(WriteModel("m.mby", MeshesNamed({"a"})));
    for (int id : {ID_FILE_RELOAD, ID_FILE_NEXT_MODEL, ID_FILE_PREV_MODEL})
        EXPECT_TRUE(Frame()->Commands()->Action(id)->isEnabled()) << id;
}

}  // namespace
