// The mesh list: ticking boxes with one and with several rows selected, by
// click and by key, other gestures that must leave box and mesh agreeing,
// clicks on the swatch and on the text, and the Ctrl+A rule.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTest>

#include <functional>
#include <vector>

#include "PaneFixture.h"
#include "editor/EngineClass.h"
#include "editor/ListCtrlEx.h"
#include "engine/Mesh.h"

namespace {

// The helpers read rows 0 to 2 only, matching the three rows SetUp asserts, and each returns row
// numbers in ascending order, so expected vectors must be ascending too.
class MeshList : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        LoadFixture(fixtures::Assorted());  // meshes "body", unnamed, "cap"
        m_list = m_pane->GetMeshList();
        ASSERT_EQ(m_list->topLevelItemCount(), 3);
        // The count is discarded; the call only delivers redraw requests the load queued.
        m_view.Count();
    }

    // An empty vector leaves nothing selected.
    void Select(std::vector<int> rows) {
        m_list->clearSelection();
        for (int row : rows) m_list->topLevelItem(row)->setSelected(true);
    }
    // Sets a box and its mesh as a starting state, unseen by the pane.
    void Tick(int row, bool ticked) {
        // With the list's signals blocked, the pane never sees the change, so no other selected
        // row follows it and no redraw is posted; the mesh flag is set by hand to match.
        QSignalBlocker blocker(m_list);
        m_list->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        theEngine.m_model.meshes[row].visible = ticked;
    }
    std::vector<int> Ticked() const {
        std::vector<int> rows;
        for (int i = 0; i < 3; ++i)
            if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked) rows.push_back(i);
        return rows;
    }
    std::vector<int> Visible() const {
        std::vector<int> rows;
        for (int i = 0; i < 3; ++i)
            if (theEngine.m_model.meshes[i].visible) rows.push_back(i);
        return rows;
    }
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int i = 0; i < 3; ++i)
            if (m_list->topLevelItem(i)->isSelected()) rows.push_back(i);
        return rows;
    }

    CListCtrlEx* m_list = nullptr;
};

TEST_F(MeshList, BoxClicksFollowTheSelection) {
    struct Case {
        const char* what;
        std::vector<int> selected, tickedBefore;
        int clicked;
        std::vector<int> tickedAfter, selectedAfter;
    };
    // Mixed case: rows 0 to 2 selected, only 1 ticked, the click ticks 0, so every selected row
    // becomes ticked. Last case: all ticked, rows 0 and 1 selected, clicking ticked 1 unticks 0
    // and 1 while unselected 2 stays ticked.
    const Case cases[] = {
        {"unselected row, nothing selected", {}, {}, 1, {1}, {1}},
        {"unselected row, others selected: only it changes", {0, 2}, {}, 1, {1}, {1}},
        {"unselected ticked row unticks alone", {0}, {0, 1}, 1, {0}, {1}},
        {"selected row alone", {2}, {}, 2, {2}, {2}},
        {"selected row among several: all follow", {0, 2}, {}, 2, {0, 2}, {0, 2}},
        {"mixed selected rows take the clicked row's new state", {0, 1, 2}, {1}, 0, {0, 1, 2}, {0, 1, 2}},
        {"ticked selected row unticks every selected row", {0, 1}, {0, 1, 2}, 1, {2}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Every row starts unticked, so only the rows listed in tickedBefore begin ticked.
        for (int row = 0; row < 3; ++row) Tick(row, false);
        for (int row : c.tickedBefore) Tick(row, true);
        Select(c.selected);
        // One redraw request per click is expected however many rows change.
        const int redraws = m_view.Count();
        Click(m_list, BoxOf(m_list, c.clicked));
        EXPECT_EQ(Ticked(), c.tickedAfter) << c.what;
        EXPECT_EQ(Visible(), c.tickedAfter) << c.what;
        // A click on an unselected row's box makes that row the only selected one; a click on a
        // selected row keeps the selection.
        EXPECT_EQ(Selected(), c.selectedAfter) << c.what;
        EXPECT_EQ(m_view.Count() - redraws, 1) << c.what;
    }
}

TEST_F(MeshList, SpaceTicksTheBoxesAsABoxClickDoes) {
    struct Case {
        const char* what;
        std::vector<int> selected, tickedBefore;
        int focused;
        Qt::Key key;
        std::vector<int> tickedAfter, selectedAfter;
    };
    const Case cases[] = {
        {"the one selected row", {1}, {}, 1, Qt::Key_Space, {1}, {1}},
        {"one of several selected rows: all follow", {0, 2}, {}, 2, Qt::Key_Space, {0, 2}, {0, 2}},
        {"again: every selected row unticks", {0, 2}, {0, 2}, 0, Qt::Key_Space, {}, {0, 2}},
        {"mixed selected rows take the focused row's new state", {0, 1, 2}, {1}, 0, Qt::Key_Space, {0, 1, 2}, {0, 1, 2}},
        {"an unselected focused row changes alone and becomes the only selected row", {0}, {0}, 2, Qt::Key_Space,
         {0, 2}, {2}},
        {"the Select key", {1}, {}, 1, Qt::Key_Select, {1}, {1}},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 3; ++row) Tick(row, false);
        for (int row : c.tickedBefore) Tick(row, true);
        // NoUpdate moves focus without touching the selection, and it comes before Select so the
        // case's selection is what stands.
        m_list->setCurrentItem(m_list->topLevelItem(c.focused), 0, QItemSelectionModel::NoUpdate);
        Select(c.selected);
        const int redraws = m_view.Count();
        QTest::keyClick(m_list, c.key);
        EXPECT_EQ(Ticked(), c.tickedAfter) << c.what;
        EXPECT_EQ(Visible(), c.tickedAfter) << c.what;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.what;
        EXPECT_EQ(m_view.Count() - redraws, 1) << c.what;
    }
    // The box a key ticked unticks with one click, and its mesh hides.
    for (int row = 0; row < 3; ++row) Tick(row, false);
    m_list->setCurrentItem(m_list->topLevelItem(1));
    QTest::keyClick(m_list, Qt::Key_Space);
    // A key and a click must leave box and mesh in step, or this click would not hide the mesh.
    Click(m_list, BoxOf(m_list, 1));
    EXPECT_EQ(Ticked(), std::vector<int>{});
    EXPECT_EQ(Visible(), std::vector<int>{});
}

TEST_F(MeshList, NoOtherGestureTicksABoxWithoutItsMesh) {
    struct Case {
        const char* what;
        std::function<void()> gesture;
        std::vector<int> tickedAfter;
        int redraws;
    };
    // Crossing from one part of the row to another toggles nothing and posts no redraw; the
    // double-click toggles twice, ending unticked after two redraws; the unblocked setCheckState
    // spreads to selected row 0.
    const Case cases[] = {
        {"press on the text, release on the box", [this] { PressAndRelease(m_list, TextOf(m_list, 1), BoxOf(m_list, 1)); },
         {}, 0},
        {"press on the swatch, release on the box",
         [this] { PressAndRelease(m_list, SwatchOf(m_list, 1), BoxOf(m_list, 1)); }, {}, 0},
        {"press on the box, release on the text", [this] { PressAndRelease(m_list, BoxOf(m_list, 1), TextOf(m_list, 1)); },
         {}, 0},
        {"a double-click on the box is two clicks", [this] { DoubleClick(m_list, BoxOf(m_list, 1)); }, {}, 2},
        {"a box the view ticks itself: the selected rows follow, as after a click",
         [this] { m_list->topLevelItem(1)->setCheckState(0, Qt::Checked); }, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 3; ++row) Tick(row, false);
        // Rows 0 and 1 are selected in every case, so a tick that followed the selection shows in
        // row 0.
        Select({0, 1});
        const int redraws = m_view.Count();
        c.gesture();
        EXPECT_EQ(Ticked(), c.tickedAfter) << c.what;
        EXPECT_EQ(Visible(), c.tickedAfter) << c.what;
        EXPECT_EQ(m_view.Count() - redraws, c.redraws) << c.what;
    }
}

TEST_F(MeshList, SwatchAndTextClicksLeaveVisibilityAlone) {
    Tick(1, true);
    // Swatches are clicked on unticked row 0 and ticked row 1, and text on unticked row 2 and
    // ticked row 1.
    for (const QPoint& where : {SwatchOf(m_list, 0), SwatchOf(m_list, 1), TextOf(m_list, 2), TextOf(m_list, 1)}) {
        Click(m_list, where);
        EXPECT_EQ(Ticked(), std::vector<int>{1});
        EXPECT_EQ(Visible(), std::vector<int>{1});
    }
    // The count is absolute, not a difference, so no redraw request may have arrived since SetUp
    // either.
    EXPECT_EQ(m_view.Count(), 0);
    // Below the last row there is no row to click.
    Click(m_list, QPoint(5, m_list->viewport()->height() - 2));
    EXPECT_EQ(Ticked(), std::vector<int>{1});
}

TEST_F(MeshList, BoxLiesLeftOfTheSwatch) {
    for (int row = 0; row < 3; ++row) {
        EXPECT_LT(BoxOf(m_list, row).x(), SwatchOf(m_list, row).x());
        // Hit-testing at the box centre must find that row's item.
        EXPECT_EQ(m_list->itemAt(BoxOf(m_list, row)), m_list->topLevelItem(row));
    }
}

// Key events in order; true: press, false: release.
struct KeyStep {
    bool press;
    Qt::Key key;
    // These are the modifiers reported with the event itself, so a Ctrl press carries none, as in
    // the cases below.
    Qt::KeyboardModifiers modifiers;
};

// One key event as the window system delivers it. (QTest's keyPress and
// keyRelease add Ctrl presses and releases of their own for the modifier.)
void SendKey(QWidget* widget, const KeyStep& step) {
    // Only A and B carry text; every other key, Ctrl among them, is sent with an empty string.
    const QString text = step.key == Qt::Key_A ? "a" : step.key == Qt::Key_B ? "b" : QString();
    QKeyEvent event(step.press ? QEvent::KeyPress : QEvent::KeyRelease, step.key, step.modifiers, text);
    // sendEvent delivers at once, so each step is handled before the next is sent.
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(MeshList, CtrlAArmsOnceForEachCtrlPress) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    struct Case {
        const char* what;
        std::vector<KeyStep> steps;
        bool allSelected;
    };
    // Any key pressed after Ctrl and before A, as B is in the third case, leaves A selecting
    // nothing; releasing Ctrl does too, until a fresh Ctrl press.
    const Case cases[] = {
        {"Ctrl down, A", {{true, Qt::Key_Control, none}, {true, Qt::Key_A, ctrl}}, true},
        {"A without Ctrl", {{true, Qt::Key_A, none}, {false, Qt::Key_A, none}}, false},
        {"Ctrl, another key up, then A",
         {{true, Qt::Key_Control, none}, {true, Qt::Key_B, ctrl}, {false, Qt::Key_B, ctrl}, {true, Qt::Key_A, ctrl}},
         false},
        {"Ctrl down and up before A", {{true, Qt::Key_Control, none}, {false, Qt::Key_Control, none}, {true, Qt::Key_A, none}},
         false},
        {"Ctrl pressed anew re-arms",
         {{true, Qt::Key_Control, none}, {false, Qt::Key_Control, ctrl}, {true, Qt::Key_Control, none}, {true, Qt::Key_A, ctrl}},
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a released keyboard and an empty selection.
        SendKey(m_list, {false, Qt::Key_Shift, Qt::NoModifier});
        m_list->clearSelection();
        for (const KeyStep& step : c.steps) SendKey(m_list, step);
        // All three rows selected counts as select-all; any smaller selection as none.
        EXPECT_EQ(m_list->selectedItems().size() == 3, c.allSelected) << c.what;
    }
}

TEST_F(MeshList, SecondAWithoutNewCtrlSelectsNothingMore) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    SendKey(m_list, {true, Qt::Key_Control, Qt::NoModifier});
    SendKey(m_list, {true, Qt::Key_A, ctrl});
    // The first A after a fresh Ctrl press selects all three rows.
    EXPECT_EQ(m_list->selectedItems().size(), 3);
    // Ctrl still held, A pressed again (with or without releasing it first).
    for (bool releaseFirst : {false, true}) {
        // The selection is cleared first, so any row selected afterwards comes from the second A.
        m_list->clearSelection();
        if (releaseFirst) SendKey(m_list, {false, Qt::Key_A, ctrl});
        SendKey(m_list, {true, Qt::Key_A, ctrl});
        EXPECT_EQ(m_list->selectedItems().size(), 0) << "released first: " << releaseFirst;
    }
}

}  // namespace
