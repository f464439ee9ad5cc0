// The work pane as the bridge fills it after a model load (mesh rows, node
// tree, material tree, key list emptied), its tabs, its layout at any size,
// rows wider than the pane, the trees' shared image list, and Escape.
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "PaneFixture.h"
#include "editor/ColourRecord.h"
#include "editor/EngineClass.h"
#include "editor/ListCtrlEx.h"
#include "editor/MeaterialTreeCtrl.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Node.h"
#include "tests/support/Swatch.h"

namespace {

// Counts items at every depth, since QTreeWidgetItemIterator walks children as well as top-level
// items.
int ItemCount(QTreeWidget* tree) {
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++count;
    return count;
}

// How wide tree's first column must be to show every row whole: the row's
// indentation and what its delegate asks for, as the view lays rows out.
int WidestRow(const QTreeWidget* tree, const QModelIndex& parent = QModelIndex(), int level = 0) {
    // Top-level rows are indented once more when the root is decorated; with indentation 20 and a
    // decorated root, a level-2 row starts 60 pixels in.
    const int indent = tree->indentation() * (level + (tree->rootIsDecorated() ? 1 : 0));
    int widest = 0;
    for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
        const QModelIndex index = tree->model()->index(row, 0, parent);
        // Recurses into each row's children through the model, whether or not they are expanded,
        // so the maximum covers the deepest row.
        widest = std::max({widest, indent + tree->sizeHintForIndex(index).width(), WidestRow(tree, index, level + 1)});
    }
    return widest;
}

using WorkPane = PaneTest;

// Each mesh row must match the model's mesh of the same index: its name, an unchecked box, item
// data pointing at that mesh, and a white swatch. The model's visible flag must also stay at zero.
TEST_F(WorkPane, SampleFillsMeshRowsUntickedAndWhite) {
    LoadSample();
    CListCtrlEx* list = m_pane->GetMeshList();
    const CModel& model = theEngine.m_model;
    ASSERT_EQ(list->topLevelItemCount(), model.meshCount);
    // At least two meshes, so the loop checks more than one index.
    ASSERT_GT(model.meshCount, 1);
    for (int i = 0; i < model.meshCount; ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        EXPECT_EQ(row->text(0).toStdString(), model.meshes[i].name);
        EXPECT_EQ(row->checkState(0), Qt::Unchecked);
        EXPECT_EQ(CListCtrlEx::ItemData(row), &model.meshes[i]);
        EXPECT_EQ(IconPixel(row->icon(0)), qRgb(255, 255, 255)) << "row " << i;
        // Selected rows show the true colour too, not one tinted by the highlight.
        EXPECT_EQ(IconPixel(row->icon(0), QIcon::Selected), qRgb(255, 255, 255));
        EXPECT_EQ(model.meshes[i].visible, 0);
    }
    // The list keeps one swatch per mesh row.
    EXPECT_EQ(list->SwatchCount(), model.meshCount);
}

TEST_F(WorkPane, SampleFillsNodeTreeAfterTheParents) {
    LoadSample();
    QTreeWidget* tree = m_pane->GetNodeTree();
    const CModel& model = theEngine.m_model;
    // NodeItems is indexed like model.nodes, so a node's parent index leads straight to the item
    // that must hold it; a negative parent means no parent item.
    ASSERT_EQ(m_pane->NodeItems().size(), model.nodeCount);
    EXPECT_EQ(ItemCount(tree), model.nodeCount);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    for (int i = 0; i < model.nodeCount; ++i) {
        QTreeWidgetItem* item = m_pane->NodeItems()[i];
        EXPECT_EQ(item->text(0).toStdString(), model.nodes[i].name);
        EXPECT_EQ(reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>()), &model.nodes[i]);
        const int parent = model.nodes[i].parent;
        EXPECT_EQ(item->parent(), parent < 0 ? nullptr : m_pane->NodeItems()[parent]) << "node " << i;
    }
}

TEST_F(WorkPane, SecondRootNodeHangsUnderTheFirst) {
    // Two nodes have parent -1, so this model has two roots.
    LoadFixture(fixtures::Assorted());  // pelvis (-1), spine (0), unnamed (-1)
    QTreeWidget* tree = m_pane->GetNodeTree();
    const auto& items = m_pane->NodeItems();
    ASSERT_EQ(items.size(), 3);
    // Only the first root is a top-level item; the second root becomes its child, placed after
    // spine.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0), items[0]);
    ASSERT_EQ(items[0]->childCount(), 2);
    EXPECT_EQ(items[0]->child(0), items[1]);
    EXPECT_EQ(items[0]->child(1), items[2]);
    // The unnamed node keeps an empty label.
    EXPECT_EQ(items[2]->text(0), QString());
}

TEST_F(WorkPane, LoadsRefillTheListsAndEmptyTheKeyList) {
    // The chooser returns one key path without showing a dialog, so OnKeyAdd adds exactly one row.
    m_pane->SetKeyFileChooser([](QWidget*, const QString&) { return QStringList{"/keys/walk.key"}; });
    LoadSample();
    m_pane->OnKeyAdd();
    ASSERT_EQ(m_pane->GetKeyList()->topLevelItemCount(), 1);
    // The image list is measured before the second load because loads only add to it.
    const int imagesBefore = m_pane->ImageList().size();

    LoadFixture(fixtures::Assorted());
    // Loading another model empties the key list and refills the mesh list and node tree for the
    // new model.
    EXPECT_EQ(m_pane->GetKeyList()->topLevelItemCount(), 0);
    EXPECT_EQ(m_pane->GetMeshList()->topLevelItemCount(), theEngine.m_model.meshCount);
    EXPECT_EQ(m_pane->GetMeshList()->SwatchCount(), theEngine.m_model.meshCount);
    EXPECT_EQ(m_pane->NodeItems().size(), theEngine.m_model.nodeCount);

    // Three materials, three colour rows each; the old records are gone and
    // the swatches pile up in the never-emptied image list.
    CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->OwnedCount(), 9);
    EXPECT_EQ(m_pane->ImageList().size(), imagesBefore + 9);
}

TEST_F(WorkPane, ReplacedTreeSwatchShowsOnItsRows) {
    LoadFixture(fixtures::Assorted());
    // The first child of the first material holds its ambient colour row.
    QTreeWidgetItem* ambient = m_pane->GetMaterialTree()->topLevelItem(0)->child(0);
    const int image = CMeaterialTreeCtrl::ItemImage(ambient);
    // Replacing the swatch at an existing index returns 0 and repaints both the shared image list
    // entry and the row that uses it.
    EXPECT_EQ(m_pane->AddSwatch(SWATCH_TREE, MakeColourRef(200, 10, 20), image), 0);
    EXPECT_EQ(IconPixel(ambient->icon(0)), qRgb(200, 10, 20));
    EXPECT_EQ(IconPixel(m_pane->ImageList()[image]), qRgb(200, 10, 20));

    // The row kinds' icons are no swatches, and an unknown list has none.
    const QImage before = m_pane->ImageList()[IMAGE_SWITCH_ON].pixmap(16, 16).toImage();
    m_pane->AddSwatch(SWATCH_TREE, MakeColourRef(1, 2, 3), IMAGE_SWITCH_ON);
    EXPECT_EQ(m_pane->ImageList()[IMAGE_SWITCH_ON].pixmap(16, 16).toImage(), before);
    // A list kind that is neither SWATCH_TREE nor SWATCH_LIST is refused with -1.
    EXPECT_EQ(m_pane->AddSwatch(0, MakeColourRef(1, 2, 3), -1), -1);

    // The mesh list's swatch of a row, replaced in place.
    EXPECT_EQ(m_pane->AddSwatch(SWATCH_LIST, MakeColourRef(0, 0, 255), 0), 0);
    EXPECT_EQ(IconPixel(m_pane->GetMeshList()->topLevelItem(0)->icon(0)), qRgb(0, 0, 255));
    // Only row 0's swatch changes; row 1 keeps its white.
    EXPECT_EQ(IconPixel(m_pane->GetMeshList()->topLevelItem(1)->icon(0)), qRgb(255, 255, 255));
}

TEST_F(WorkPane, TabsShowOneControlEach) {
    QTabBar* tabs = m_pane->GetTab();
    ASSERT_EQ(tabs->count(), 4);
    // The tab texts are checked as spelled, "Meterial" included.
    const char* names[] = {"Mesh", "Node", "Meterial", "Key"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), names[i]);

    struct Case {
        int tab;
        bool mesh, preview, node, material, key;
    };
    // Tab 0 comes last, so the mesh list and preview are checked after being hidden, not just in
    // their first state.
    const Case cases[] = {
        {1, false, false, true, false, false}, {2, false, false, false, true, false},
        {3, false, false, false, false, true}, {0, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(m_pane->GetMeshList()->isVisible(), c.mesh) << "tab " << c.tab;
        EXPECT_EQ(m_pane->GetPreview()->isVisible(), c.preview) << "tab " << c.tab;
        EXPECT_EQ(m_pane->GetNodeTree()->isVisible(), c.node) << "tab " << c.tab;
        EXPECT_EQ(m_pane->GetMaterialTree()->isVisible(), c.material) << "tab " << c.tab;
        EXPECT_EQ(m_pane->GetKeyList()->isVisible(), c.key) << "tab " << c.tab;
    }
    // An index past the last tab leaves both the mesh list and the key list hidden.
    m_pane->OnSelchangeTab(7);
    EXPECT_FALSE(m_pane->GetMeshList()->isVisible());
    EXPECT_FALSE(m_pane->GetKeyList()->isVisible());
}

TEST_F(WorkPane, ControlsCarryObjectAndAccessibleNames) {
    // findChild finds each control by object name, and each must also carry an accessible name.
    for (const char* name : {"tabs", "preview", "meshList", "nodeTree", "materialTree", "keyList"}) {
        auto* widget = m_pane->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
    }
    EXPECT_EQ(m_pane->objectName(), "workPane");
    // The titles and headers are checked exactly as spelled, "PreView" included.
    EXPECT_EQ(m_pane->GetPreview()->title(), "PreView");
    EXPECT_EQ(m_pane->GetKeyList()->headerItem()->text(0), "Key Name");
    EXPECT_EQ(m_pane->GetKeyList()->headerItem()->text(1), "Full Path");
    EXPECT_EQ(m_pane->GetMeshList()->headerItem()->text(0), "Name");
    EXPECT_EQ(m_pane->font().pointSize(), 9);
}

TEST_F(WorkPane, LayoutKeepsEveryListInsideThePane) {
    // 100x120 and 60x30 are shorter than the mesh list's top at 150, so its height clamps to
    // max(0, 120 - 150) = 0; 400x151 leaves it 1 pixel.
    const QSize sizes[] = {{240, 600}, {189, 587}, {400, 151}, {100, 120}, {60, 30}};
    for (const QSize& size : sizes) {
        m_pane->resize(size);
        const QRect pane = m_pane->rect();
        const QRect mesh = m_pane->GetMeshList()->geometry();
        EXPECT_EQ(mesh.top(), 150) << size.width() << "x" << size.height();
        EXPECT_EQ(mesh.width(), size.width());
        EXPECT_EQ(mesh.height(), std::max(0, size.height() - 150));
        // In a pane shorter than 150 the list starts below the pane's bottom edge, so its bound is
        // taken against 150.
        EXPECT_LE(mesh.top() + mesh.height(), std::max(pane.height(), 150));
        // The key list, node tree and material tree share one rectangle 20 pixels down; at 240x600
        // that is (0, 20, 240, 580).
        EXPECT_EQ(m_pane->GetKeyList()->geometry(), QRect(0, 20, size.width(), std::max(0, size.height() - 20)));
        EXPECT_EQ(m_pane->GetNodeTree()->geometry(), m_pane->GetKeyList()->geometry());
        EXPECT_EQ(m_pane->GetMaterialTree()->geometry(), m_pane->GetKeyList()->geometry());
        // The preview is inset 4 pixels at each side, 25 down and 122 tall; a 60-wide pane gives
        // it width 52.
        EXPECT_EQ(m_pane->GetPreview()->geometry(), QRect(4, 25, std::max(0, size.width() - 8), 122));
        // Only the headers: a bar as tall as the pane would centre its
        // scroll arrows behind the lists.
        const int header = m_pane->GetTab()->sizeHint().height();
        // The bar is the width of the pane and as tall as its own size hint, clamped to the pane's
        // height when the pane is shorter.
        EXPECT_EQ(m_pane->GetTab()->geometry(), QRect(0, 0, size.width(), std::min(size.height(), header)));
        // The mesh column fills the viewport, which leaves out any vertical scroll bar; the key
        // column takes the full pane width.
        EXPECT_EQ(m_pane->GetMeshList()->columnWidth(0), m_pane->GetMeshList()->viewport()->width());
        EXPECT_EQ(m_pane->GetKeyList()->columnWidth(0), size.width());
    }
}

// A tree's column is as wide as its widest row, and the tree scrolls
// sideways when that is wider than the pane: no row is cut off.
TEST_F(WorkPane, TreesScrollSidewaysToTheirWidestRow) {
    writers::ModelSpec layout = fixtures::Triangle();
    // Each added node's parent is the node added before it, so every label sits one level deeper
    // than the last.
    for (int i = 1; i < 8; ++i) layout.nodes.push_back(writers::NodeSpec{"spine segment " + std::to_string(i), i - 1, {}, {}});
    LoadFixture(layout);
    // The longest factor name, three levels deep.
    Materials().At(0)->blendDst = 771;
    // The tree is refilled so it shows the changed material.
    theEngine.FillMaterialTree();
    QTreeWidget* material = m_pane->GetMaterialTree();
    // The path is the first material's child 4, then its child 2, then that row's child 1.
    ASSERT_EQ(material->topLevelItem(0)->child(4)->child(2)->child(1)->text(0), "GL_ONE_MINUS_SRC_ALPHA");

    const struct {
        int tab;
        QTreeWidget* tree;
    } trees[] = {{1, m_pane->GetNodeTree()}, {2, material}};
    for (const auto& t : trees)
        for (const QSize& size : {QSize(189, 587), QSize(900, 587), QSize(160, 300)}) {
            SCOPED_TRACE(t.tree->objectName().toStdString() + " " + std::to_string(size.width()));
            // The tree's tab is shown first, since isVisible on the scroll bar is false while the
            // tree is hidden.
            m_pane->GetTab()->setCurrentIndex(t.tab);
            m_pane->resize(size);
            // Every row is expanded so the view lays out the same rows that WidestRow measures.
            t.tree->expandAll();
            Settle();
            const int widest = WidestRow(t.tree);
            const bool wider = widest > t.tree->viewport()->width();
            ASSERT_EQ(wider, size.width() < 500) << "the rows are wider than a narrow pane only";
            // The column may be wider than the widest row, never narrower.
            EXPECT_GE(t.tree->columnWidth(0), widest);
            const QScrollBar* sideways = t.tree->horizontalScrollBar();
            EXPECT_EQ(sideways->isVisible(), wider);
            if (wider) {
                // The scroll range is the column's width beyond the viewport; a 300-pixel column
                // in a 170-pixel viewport gives a maximum of 130.
                EXPECT_EQ(sideways->maximum(), t.tree->columnWidth(0) - t.tree->viewport()->width());
            }
        }
}

// The mesh list's one column fills the list beside its vertical scroll bar,
// so the list scrolls sideways only for a name longer than the list.
TEST_F(WorkPane, MeshListScrollsSidewaysOnlyForANameLongerThanTheList) {
    const struct {
        const char* what;
        int rows;
        std::string lastName;
        QSize pane;
        bool sideways;
    } cases[] = {
        {"a few short names", 3, "tri", {240, 600}, false},
        {"enough rows for a vertical scroll bar", 60, "tri", {240, 400}, false},
        {"a narrow pane", 3, "tri", {120, 600}, false},
        {"a name longer than the list", 3, std::string(80, 'w'), {240, 600}, true},
        {"the long name in a wide pane", 3, std::string(80, 'w'), {1400, 600}, false},
    };
    CListCtrlEx* list = m_pane->GetMeshList();
    auto check = [&](const char* what, bool sideways) {
        Settle();
        EXPECT_EQ(list->horizontalScrollBar()->isVisible(), sideways) << what;
        if (sideways) {
            EXPECT_GE(list->columnWidth(0), WidestRow(list)) << what;
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), list->columnWidth(0) - list->viewport()->width()) << what;
        } else {
            // With no sideways scrolling the column equals the viewport's width, which leaves out
            // the vertical scroll bar.
            EXPECT_EQ(list->columnWidth(0), list->viewport()->width()) << what;
        }
    };
    for (const auto& c : cases) {
        writers::ModelSpec layout = fixtures::Triangle();
        while (static_cast<int>(layout.meshes.size()) < c.rows) layout.meshes.push_back(layout.meshes[0]);
        layout.meshes.back().name = c.lastName;
        // The resize comes before the load, so the list is filled at the case's size.
        m_pane->resize(c.pane);
        LoadFixture(layout);
        check(c.what, c.sideways);
        // The 60-row case must also show a vertical scroll bar, so the column is checked beside
        // it.
        if (c.rows > 20) {
            EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << c.what;
        }
    }
    // Resized with a vertical scroll bar showing, it keeps filling the list.
    writers::ModelSpec many = fixtures::Triangle();
    // Pads with copies of the first mesh to 60 rows.
    many.meshes.resize(60, many.meshes[0]);
    LoadFixture(many);
    // The sizes grow and shrink by turns, so the column has to follow the viewport both ways.
    for (const QSize& size : {QSize(300, 700), QSize(150, 300), QSize(240, 2000), QSize(200, 500)}) {
        m_pane->resize(size);
        check("resized", false);
    }
}

TEST_F(WorkPane, LastMeshRowScrollsIntoView) {
    // Enough rows to overflow a short list: the last must become visible
    // inside the pane once scrolled to.
    writers::ModelSpec layout = fixtures::Triangle();
    // Forty extra copies named mesh0 to mesh39 follow the Triangle's own meshes.
    for (int i = 0; i < 40; ++i) {
        layout.meshes.push_back(layout.meshes[0]);
        layout.meshes.back().name = "mesh" + std::to_string(i);
    }
    LoadFixture(layout);
    // At 400 high the list gets 250 pixels below its top at 150, too few for all the rows.
    m_pane->resize(200, 400);
    CListCtrlEx* list = m_pane->GetMeshList();
    QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
    list->scrollToItem(last);
    const QRect row = list->visualItemRect(last);
    // The row's bottom is mapped from viewport to pane coordinates, so it can be compared with the
    // pane's height.
    const QPoint bottom = list->viewport()->mapTo(m_pane.get(), row.bottomLeft());
    EXPECT_FALSE(row.isEmpty());
    EXPECT_LT(bottom.y(), m_pane->height());
}

TEST_F(WorkPane, EscapeNeverClosesWhatHoldsThePane) {
    QDialog host;
    // A QDialog rejects and hides itself on Escape, so the test places the pane inside one.
    auto* layout = new QVBoxLayout(&host);
    m_pane->setParent(&host);
    layout->addWidget(m_pane.get());
    host.show();
    m_pane->GetMeshList()->setFocus();
    // Escape goes first to the focused mesh list, then to the pane itself.
    QTest::keyClick(m_pane->GetMeshList(), Qt::Key_Escape);
    QTest::keyClick(m_pane.get(), Qt::Key_Escape);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(m_pane->isVisible());
    // The pane is detached before the dialog is destroyed, since a dialog deletes its children and
    // m_pane still holds the widget.
    m_pane->setParent(nullptr);
}

}  // namespace
