// The key (motion file) list: adding files through the file chooser, the
// ticking rule with the Stop command, loading the ticked motion, deleting
// rows by key and by the pop-up menu.
#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "PaneFixture.h"
#include "editor/EngineClass.h"
#include "engine/Motion.h"
#include "res/CommandIds.h"

namespace {

// Each test starts from the pane fixture with the key list's tab current and the file chooser
// replaced. The chooser opens no dialog: it records the folder it was started in and returns
// whatever m_chosen holds at that moment.
class KeyList : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        m_list = m_pane->GetKeyList();
        m_pane->GetTab()->setCurrentIndex(3);
        // The lambda captures this, so it reads m_chosen when it is called, not when it is
        // installed. Add sets m_chosen just before OnKeyAdd, and a test may also set it directly
        // before triggering the Add menu entry.
        m_pane->SetKeyFileChooser([this](QWidget*, const QString& folder) {
            m_folders.push_back(folder);
            return m_chosen;
        });
    }

    // Takes the list by value and moves it into m_chosen, then runs the Add command, which asks
    // the replaced chooser. An empty list stands for a cancelled dialog.
    void Add(QStringList paths) {
        m_chosen = std::move(paths);
        m_pane->OnKeyAdd();
    }
    // Gives the rows whose first column is checked, in row order, and an empty vector when none is
    // checked.
    std::vector<int> Ticked() const {
        std::vector<int> rows;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked) rows.push_back(i);
        return rows;
    }
    // Finds the menu entry whose data holds the command id. When there is none, the test is marked
    // failed without stopping it and nullptr is returned.
    QAction* Action(QMenu* menu, int command) {
        for (QAction* action : menu->actions())
            if (action->data().toInt() == command) return action;
        ADD_FAILURE() << "no command " << command;
        return nullptr;
    }

    QTreeWidget* m_list = nullptr;
    QStringList m_chosen;
    // One entry per chooser call, so the size tells how many times the pane asked for a file.
    std::vector<QString> m_folders;
};

TEST_F(KeyList, AddAppendsNameAndFullPathInOrder) {
    // The chooser's start folder comes from the engine's motion folder.
    theEngine.m_motionFolder = "/motions/start";
    struct Case {
        QString path, name;
    };
    // Column 0 shows the part after the last slash or backslash and column 1 the path as given.
    // "mixed\\old/run.key" shows that either separator counts, and "bare.key" that a path with no
    // separator is its own name.
    const Case cases[] = {
        {"/home/me/keys/walk.key", "walk.key"}, {"C:\\keys\\wave.key", "wave.key"},
        {"mixed\\old/run.key", "run.key"},      {"bare.key", "bare.key"},
        {"/home/me/keys/walk.key", "walk.key"},  // twice is two rows
    };
    QStringList paths;
    for (const Case& c : cases) paths << c.path;
    Add(paths);
    // Five paths give five rows in the chooser's order, the duplicate included, and every row
    // starts unticked.
    ASSERT_EQ(m_list->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_list->topLevelItem(i)->text(0), cases[i].name);
        EXPECT_EQ(m_list->topLevelItem(i)->text(1), cases[i].path);
        EXPECT_EQ(m_list->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    // One Add asks the chooser once, however many files it returns.
    ASSERT_EQ(m_folders.size(), 1u);
    EXPECT_EQ(m_folders[0], "/motions/start");

    // An empty list from the chooser adds no row.
    Add({});  // cancelled
    EXPECT_EQ(m_list->topLevelItemCount(), 5);
}

TEST_F(KeyList, TickingOneRowUnticksTheOthersAndStops) {
    Add({"/k/a.key", "/k/b.key", "/k/c.key"});
    struct Step {
        int row;
        std::vector<int> ticked;
        int stops;  // total Stop calls so far
    };
    // The steps run in order on the same list, and stops counts the pane's Stop calls over the
    // whole test, not per step.
    const Step steps[] = {
        {0, {0}, 1},  // ticking stops playback
        {1, {1}, 2},  // the second row unticks the first
        {1, {}, 2},   // unticking leaves none ticked, and plays on
        {2, {2}, 3},
    };
    for (const Step& step : steps) {
        // The flag is set before every click, so the check after it shows that each box click
        // clears it, whether it ticks or unticks.
        theEngine.m_motionLoaded = 1;
        Click(m_list, BoxOf(m_list, step.row));
        EXPECT_EQ(Ticked(), step.ticked) << "row " << step.row;
        EXPECT_EQ(m_stops, step.stops) << "row " << step.row;
        EXPECT_EQ(theEngine.m_motionLoaded, 0);
    }
    // Off the box: nothing at all.
    theEngine.m_motionLoaded = 1;
    // A click on the row's text rather than its check box leaves the ticks, the Stop count and the
    // loaded flag unchanged.
    Click(m_list, TextOf(m_list, 0));
    EXPECT_EQ(Ticked(), std::vector<int>{2});
    EXPECT_EQ(m_stops, 3);
    EXPECT_EQ(theEngine.m_motionLoaded, 1);
}

TEST_F(KeyList, SpaceTicksTheFocusedRowAndLeavesTheOthers) {
    Add({"/k/a.key", "/k/b.key", "/k/c.key"});
    Click(m_list, BoxOf(m_list, 0));
    m_list->setCurrentItem(m_list->topLevelItem(2));
    // The one-tick rule holds only for clicks: Space on the focused row 2 ticks it while row 0
    // stays ticked.
    QTest::keyClick(m_list, Qt::Key_Space);
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 2}));
}

TEST_F(KeyList, ClickedBoxKeepsTheSelection) {
    Add({"/k/a.key", "/k/b.key"});
    m_list->topLevelItem(0)->setSelected(true);
    // Ticking row 1 by its box leaves row 0 selected.
    Click(m_list, BoxOf(m_list, 1));
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    EXPECT_EQ(Ticked(), std::vector<int>{1});
}

TEST_F(KeyList, LoadCheckedMotionPlaysTheLastTickedRow) {
    LoadSample();
    const std::string walk = SamplePath("walk.key"), wave = SamplePath("wave.key");
    // Each file is loaded once to learn its key count. The two counts must differ, so the model's
    // key count shows which file was loaded last; after both loads the model holds wave.
    ASSERT_TRUE(theEngine.LoadFile(walk));
    const int walkKeys = theEngine.m_model.motion->keyCount;
    ASSERT_TRUE(theEngine.LoadFile(wave));
    const int waveKeys = theEngine.m_model.motion->keyCount;
    ASSERT_NE(walkKeys, waveKeys);

    // Rows 0 and 2 both point at walk, and row 1 points at wave.
    Add({QString::fromStdString(walk), QString::fromStdString(wave), QString::fromStdString(walk)});
    const int redraws = m_view.Count();
    // With no row ticked the call returns 0, leaves playback off, draws nothing and keeps the
    // model's motion.
    EXPECT_EQ(m_pane->LoadCheckedMotion(1), 0);  // none ticked
    EXPECT_EQ(m_pane->IsPlaying(), 0);
    EXPECT_EQ(m_view.Count(), redraws);
    EXPECT_EQ(theEngine.m_model.motion->keyCount, waveKeys);

    // The space bar can tick several rows; the last one plays.
    m_list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    m_list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    theEngine.m_motionLoaded = 0;
    // With an argument of 0 the last ticked row, row 1 (wave), is loaded, the loaded flag is set
    // and one frame is drawn. The call still returns 0 and does not start playback.
    EXPECT_EQ(m_pane->LoadCheckedMotion(0), 0);  // loads, does not start
    EXPECT_EQ(theEngine.m_model.motion->keyCount, waveKeys);
    EXPECT_EQ(theEngine.m_motionLoaded, 1);
    EXPECT_EQ(m_view.Count(), redraws + 1);

    m_list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Now only row 0 is ticked, so walk is loaded. With an argument of 1, playback starts and the
    // call returns 1.
    EXPECT_EQ(m_pane->LoadCheckedMotion(1), 1);
    EXPECT_EQ(theEngine.m_model.motion->keyCount, walkKeys);
    EXPECT_EQ(m_pane->IsPlaying(), 1);

    // Playing already, no row ticked: 0, and the flag stays for Stop.
    m_list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(m_pane->LoadCheckedMotion(1), 0);
    EXPECT_EQ(m_pane->IsPlaying(), 1);
}

// A motion that cannot be read never plays: the pane says why, stops what
// played, and the model stands in its rest pose; the row stays listed.
TEST_F(KeyList, ARefusedMotionSaysWhyAndNeverPlays) {
    // Each refusal is recorded as "file: reason", so the test can check what the pane reported.
    QStringList told;
    m_pane->SetRefusalHandler([&](const QString& file, const QString& reason) { told << file + ": " + reason; });
    LoadSample();
    // A three-byte file that the motion loader refuses.
    const std::string notMotion = m_folder.Write("broken.key", {1, 2, 3});
    Add({QString::fromStdString(notMotion), QString::fromStdString(SamplePath("walk.key"))});
    // Row 0, the unreadable file, is the ticked one.
    m_list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const int redraws = m_view.Count();

    EXPECT_EQ(m_pane->LoadCheckedMotion(1), 0);
    EXPECT_EQ(m_pane->IsPlaying(), 0);
    EXPECT_EQ(m_stops, 0) << "nothing played, nothing to stop";
    EXPECT_EQ(theEngine.m_model.motion, nullptr);
    EXPECT_EQ(theEngine.m_motionLoaded, 0) << "the next step reads the file again";
    EXPECT_GT(m_view.Count(), redraws) << "the rest pose is drawn";
    ASSERT_EQ(told.size(), 1);
    // The handler receives the file name without its folder, followed by a non-empty reason.
    EXPECT_TRUE(told[0].startsWith("broken.key: ")) << told[0].toStdString();
    EXPECT_GT(told[0].size(), QString("broken.key: ").size()) << "a reason follows the name";
    EXPECT_EQ(m_list->topLevelItemCount(), 2);

    // While another motion plays, a reload that fails stops playback.
    m_list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    m_list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(m_pane->LoadCheckedMotion(1), 1);
    // LoadCheckedMotion reads the path from column 1. Pointing the playing row at the unreadable
    // file therefore makes the next reload fail while playback is on.
    m_list->topLevelItem(1)->setText(1, QString::fromStdString(notMotion));
    EXPECT_EQ(m_pane->LoadCheckedMotion(1), 0);
    EXPECT_EQ(m_stops, 1);
    EXPECT_EQ(told.size(), 2);
    m_pane->SetPlaying(0);
}

TEST_F(KeyList, DeleteKeyRemovesTheSelectedRows) {
    Add({"/k/a.key", "/k/b.key", "/k/c.key", "/k/d.key"});
    m_list->topLevelItem(0)->setSelected(true);
    m_list->topLevelItem(2)->setSelected(true);
    m_list->topLevelItem(3)->setSelected(true);
    // Delete removes every selected row at once: rows 0, 2 and 3 go, leaving b.key, which was row
    // 1.
    QTest::keyClick(m_list, Qt::Key_Delete);
    ASSERT_EQ(m_list->topLevelItemCount(), 1);
    EXPECT_EQ(m_list->topLevelItem(0)->text(0), "b.key");
    // Other keys delete nothing.
    m_list->topLevelItem(0)->setSelected(true);
    QTest::keyClick(m_list, Qt::Key_Backspace);
    EXPECT_EQ(m_list->topLevelItemCount(), 1);
}

TEST_F(KeyList, MenuOffersDeleteOnlyOnARow) {
    Add({"/k/a.key", "/k/b.key"});
    const QPoint onRow = TextOf(m_list, 1);
    // Only two rows sit at the top, so a point two pixels above the viewport's bottom lies below
    // them; the assertion guards that.
    const QPoint below(5, m_list->viewport()->height() - 2);
    ASSERT_EQ(m_list->itemAt(below), nullptr);

    // MakeKeyMenu hands the menu to the caller, and unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> empty(m_pane->MakeKeyMenu(below));
    // Off a row the menu still lists both entries, Add before Delete, with only Delete disabled.
    ASSERT_EQ(empty->actions().size(), 2);
    EXPECT_EQ(empty->actions()[0]->text(), "Key Add");
    EXPECT_EQ(empty->actions()[1]->text(), "Key Delete");
    EXPECT_TRUE(Action(empty.get(), res::ID_KEY_ADD)->isEnabled());
    EXPECT_FALSE(Action(empty.get(), res::ID_KEY_DELETE)->isEnabled());

    std::unique_ptr<QMenu> row(m_pane->MakeKeyMenu(onRow));
    QAction* remove = Action(row.get(), res::ID_KEY_DELETE);
    ASSERT_TRUE(remove->isEnabled());
    // The Delete entry acts on the selected rows, so row 1 is selected before the entry is
    // triggered.
    m_list->topLevelItem(1)->setSelected(true);
    remove->trigger();
    ASSERT_EQ(m_list->topLevelItemCount(), 1);
    EXPECT_EQ(m_list->topLevelItem(0)->text(0), "a.key");

    // The same menu's Add entry runs the chooser again, which now returns one file and adds one
    // row.
    m_chosen = {"/k/e.key"};
    Action(row.get(), res::ID_KEY_ADD)->trigger();
    EXPECT_EQ(m_list->topLevelItemCount(), 2);
}

}  // namespace
