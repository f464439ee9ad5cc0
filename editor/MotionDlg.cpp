#include "MotionDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

#include "EngineClass.h"
#include "EngineMessages.h"
#include "ItemHitTest.h"
#include "ListCtrlEx.h"
#include "MeaterialTreeCtrl.h"
#include "ShininessDlg.h"
#include "engine/Mesh.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "res/Strings.h"
#include "res/Tables.h"

namespace {

enum Tab { TAB_MESH = 0, TAB_NODE = 1, TAB_MATERIAL = 2, TAB_KEY = 3 };

// The pane's size before anything lays it out: the dialog's 126 x 391
// dialog units in its 9-point font.
constexpr int kInitialWidth = 189;
constexpr int kInitialHeight = 587;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Item data are raw pointers to engine objects, kept as integers.
QVariant PointerData(void* pointer) { return QVariant::fromValue(reinterpret_cast<quintptr>(pointer)); }

QStringList RunKeyFileDialog(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QString(), folder,
                       QStringLiteral("%1 (%2)").arg(Text(res::kKeyFilterName), Text(res::kKeyFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("key"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString RunTextureFileDialog(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QString(), folder,
                       QStringLiteral("%1 (%2)").arg(Text(res::kTgaFilterName), Text(res::kTgaFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

int RunShininessDialog(CShininessDlg& dialog) { return dialog.exec(); }

void SetTicked(QTreeWidgetItem* item, bool ticked) { item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked); }

// A list with a header, rows only, several selectable at once.
void MakeReportList(QTreeWidget* list) {
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(false);
}

void Name(QWidget* widget, const char* objectName, const char* accessibleName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setAccessibleName(QString::fromLatin1(accessibleName));
}

}  // namespace

CMotionDlg::CMotionDlg(QWidget* parent)
    : QWidget(parent),
      m_playing(0),
      m_tab(new QTabBar(this)),
      m_preview(new QGroupBox(Text(res::kPreviewCaption), this)),
      m_nodeTree(new QTreeWidget(this)),
      m_materialTree(new CMeaterialTreeCtrl(this)),
      m_meshList(new CListCtrlEx(this)),
      m_keyList(new QTreeWidget(this)),
      m_pRedrawTarget(nullptr),
      m_chooseKeyFiles(RunKeyFileDialog),
      m_chooseTextureFile(RunTextureFileDialog),
      m_runShininess(RunShininessDialog),
      m_pressedMeshBox(nullptr),
      m_pressedKeyBox(nullptr),
      m_pressedMeshSwatch(nullptr),
      m_materialDoubleClicked(false) {
    Name(this, "workPane", "Work pane");
    Name(m_tab, "tabs", "Work pane tabs");
    Name(m_preview, "preview", "PreView");
    Name(m_nodeTree, "nodeTree", "Nodes");
    Name(m_materialTree, "materialTree", "Materials");
    Name(m_meshList, "meshList", "Meshes");
    Name(m_keyList, "keyList", "Key files");

    QFont font;
    font.setFamilies({Text(res::kFontFamily), Text(res::kFallbackFontFamily)});
    font.setPointSize(res::kFontPoints);
    setFont(font);

    m_tab->setUsesScrollButtons(true);
    m_tab->setExpanding(false);
    for (const char* name : {res::kTabMesh, res::kTabNode, res::kTabMaterial, res::kTabKey}) m_tab->addTab(Text(name));

    // Added in this order, the image numbers are the material rows' kinds.
    for (int icon : {res::IDI_MATERIAL, res::IDI_SWITCH_OFF, res::IDI_SWITCH_ON, res::IDI_SHININESS, res::IDI_TEXTURE,
                     res::IDI_BLEND_SRC, res::IDI_BLEND_DST})
        m_imageList.append(res::Icon(icon));

    m_nodeTree->setColumnCount(1);
    m_nodeTree->setHeaderHidden(true);
    m_nodeTree->setIconSize(QSize(16, 16));
    // Skeletons nest deep: the tree scrolls sideways rather than cut names off.
    m_nodeTree->header()->setStretchLastSection(false);
    m_nodeTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_materialTree->SetImageList(&m_imageList);

    MakeReportList(m_keyList);
    m_keyList->setColumnCount(2);
    m_keyList->setHeaderLabels({Text(res::kKeyNameColumn), Text(res::kKeyPathColumn)});
    m_keyList->setContextMenuPolicy(Qt::CustomContextMenu);

    m_keyList->hide();
    m_nodeTree->hide();
    m_materialTree->hide();

    connect(m_tab, &QTabBar::currentChanged, this, &CMotionDlg::OnSelchangeTab);
    connect(m_keyList, &QWidget::customContextMenuRequested, this, &CMotionDlg::OnRClickKeyList);
    m_materialTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_materialTree, &QWidget::customContextMenuRequested, this, &CMotionDlg::OnRClickMaterialTree);
    connect(m_materialTree, &CMeaterialTreeCtrl::blendFactorEdited, this, &CMotionDlg::RequestRedraw);
    m_materialTree->viewport()->installEventFilter(this);
    m_meshList->viewport()->installEventFilter(this);
    m_meshList->installEventFilter(this);
    connect(m_meshList, &QTreeWidget::itemChanged, this, &CMotionDlg::OnMeshRowChanged);
    m_keyList->viewport()->installEventFilter(this);
    m_keyList->installEventFilter(this);

    resize(kInitialWidth, kInitialHeight);
    OnSize(width(), height());
}

CMotionDlg::~CMotionDlg() = default;

int CMotionDlg::LoadCheckedMotion(int startPlaying) {
    // Several rows can be ticked (the space bar ticks without unticking the
    // others): the last one plays.
    QTreeWidgetItem* ticked = nullptr;
    for (int row = m_keyList->topLevelItemCount() - 1; row >= 0 && !ticked; --row)
        if (m_keyList->topLevelItem(row)->checkState(0) == Qt::Checked) ticked = m_keyList->topLevelItem(row);
    if (!ticked) return 0;
    const bool loaded = theEngine.LoadFile(QFile::encodeName(ticked->text(1)).toStdString());
    RequestRedraw();
    if (!loaded) {
        // A refused motion stays in the list; the model stands in its rest
        // pose. Playing on nothing would only look like playing: the user
        // is told why and playback stays off.
        if (m_refused) m_refused(ticked->text(0), QString::fromStdString(theEngine.LastLoadError()));
        if (m_playing && m_stop) m_stop();
        return 0;
    }
    if (startPlaying) m_playing = 1;
    return m_playing;
}

void CMotionDlg::ClearKeyList() {
    m_pressedKeyBox = nullptr;
    QSignalBlocker blocker(m_keyList);
    m_keyList->clear();
}

void CMotionDlg::ClearNodeTree() {
    m_nodeItems.clear();
    QSignalBlocker blocker(m_nodeTree);
    m_nodeTree->clear();
}

void* CMotionDlg::AddNodeItem(const std::string& name, void* parentItem, CNode* node) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(name)});
    item->setIcon(0, m_imageList.at(IMAGE_MATERIAL));
    item->setData(0, Qt::UserRole, PointerData(node));
    QSignalBlocker blocker(m_nodeTree);
    if (parentItem)
        static_cast<QTreeWidgetItem*>(parentItem)->addChild(item);
    else
        m_nodeTree->addTopLevelItem(item);
    m_nodeItems.append(item);
    return item;
}

void* CMotionDlg::FirstRootNodeItem() { return m_nodeTree->topLevelItem(0); }

void CMotionDlg::ResetMeshList() {
    m_pressedMeshBox = nullptr;
    m_pressedMeshSwatch = nullptr;
    {
        QSignalBlocker blocker(m_meshList);
        m_meshList->clear();
    }
    m_meshList->ResetImages();
}

void CMotionDlg::AddMeshRow(int row, const std::string& name, COLORREF swatch, CMesh* mesh) {
    QTreeWidgetItem* item = m_meshList->AddColourItem(row, QString::fromStdString(name), swatch);
    QSignalBlocker blocker(m_meshList);
    CListCtrlEx::SetItemData(item, mesh);
}

void CMotionDlg::RedrawMeshList() { m_meshList->viewport()->update(); }

void CMotionDlg::ClearMaterialTree() {
    m_materialTree->FreeOwnedData();
    m_materialTree->DeleteAllItems();
}

void* CMotionDlg::AddMaterialItem(void* parentItem, const std::string& text, int image, void* data, int dataKind) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    m_materialTree->SetItemImage(item, image);
    m_materialTree->SetItemDataOwned(item, data, dataKind == MATERIAL_DATA_COLOUR);
    QSignalBlocker blocker(m_materialTree);
    if (parentItem)
        static_cast<QTreeWidgetItem*>(parentItem)->addChild(item);
    else
        m_materialTree->addTopLevelItem(item);
    return item;
}

int CMotionDlg::AddSwatch(int listKind, COLORREF colour, int index) {
    if (listKind == SWATCH_LIST) {
        if (index == -1) return m_meshList->AddSwatch(colour);
        m_meshList->ReplaceSwatch(index, colour);
        return 0;
    }
    if (listKind != SWATCH_TREE) return -1;
    const QIcon swatch = CListCtrlEx::SwatchIcon(colour);
    if (index == -1) {
        m_imageList.append(swatch);
        return m_imageList.size() - 1;
    }
    // The row kinds' icons are not swatches and are never replaced.
    if (index >= IMAGE_FIRST_SWATCH && index < m_imageList.size()) {
        m_imageList[index] = swatch;
        m_materialTree->RefreshImage(index);
    }
    return 0;
}

void CMotionDlg::OnClickMeshList(const QPoint& pos) {
    ItemPart part;
    QTreeWidgetItem* clicked = HitTestItem(m_meshList, pos, &part);
    if (!clicked) return;
    if (part == ItemPart::CheckBox) {
        SetMeshBoxes(clicked, clicked->checkState(0) != Qt::Checked);
        return;
    }
    if (part != ItemPart::Icon) return;
    // The colour goes to the rows selected when it is chosen, so the
    // selection follows the box's rule: kept on a selected row.
    if (!clicked->isSelected()) {
        QSignalBlocker blocker(m_meshList);
        m_meshList->setCurrentItem(clicked, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_meshList->OpenColourPopup(m_meshList->indexOfTopLevelItem(clicked), pos);
}

void CMotionDlg::OnSpaceMeshList() {
    QTreeWidgetItem* focused = m_meshList->currentItem();
    if (focused) SetMeshBoxes(focused, focused->checkState(0) != Qt::Checked);
}

void CMotionDlg::SetMeshBoxes(QTreeWidgetItem* row, bool ticked) {
    auto show = [ticked](QTreeWidgetItem* item) {
        SetTicked(item, ticked);
        if (auto* mesh = static_cast<CMesh*>(CListCtrlEx::ItemData(item))) theEngine.SetMeshVisible(mesh, ticked);
    };
    QSignalBlocker blocker(m_meshList);
    if (row->isSelected()) {
        for (int index = 0; index < m_meshList->topLevelItemCount(); ++index)
            if (m_meshList->topLevelItem(index)->isSelected()) show(m_meshList->topLevelItem(index));
    } else {
        show(row);
        m_meshList->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    RequestRedraw();
}

void CMotionDlg::OnMeshRowChanged(QTreeWidgetItem* row, int column) {
    // The pane writes with the list's signals blocked, so the view changed
    // this row itself: a box ticked by the style or an assistive tool. Its
    // mesh, and the selection's, follow as after a click. A change that
    // leaves box and mesh agreeing asks nothing.
    auto* mesh = static_cast<CMesh*>(CListCtrlEx::ItemData(row));
    const bool ticked = row->checkState(0) == Qt::Checked;
    if (column != 0 || !mesh || (mesh->visible != 0) == ticked) return;
    SetMeshBoxes(row, ticked);
}

void CMotionDlg::OnClickKeyList(const QPoint& pos) {
    ItemPart part;
    QTreeWidgetItem* clicked = HitTestItem(m_keyList, pos, &part);
    if (!clicked || part != ItemPart::CheckBox) return;
    {
        QSignalBlocker blocker(m_keyList);
        for (int row = 0; row < m_keyList->topLevelItemCount(); ++row)
            if (m_keyList->topLevelItem(row) != clicked) SetTicked(m_keyList->topLevelItem(row), false);
    }
    // The next Play or frame step reads the ticked file anew.
    theEngine.m_motionLoaded = 0;
    const bool ticking = clicked->checkState(0) != Qt::Checked;
    if (ticking && m_stop) m_stop();
    QSignalBlocker blocker(m_keyList);
    SetTicked(clicked, ticking);
}

QMenu* CMotionDlg::MakeKeyMenu(const QPoint& pos) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("keyMenu"));
    const res::MenuTable table = res::Menu(res::IDR_KEYMENU);
    // The rows of the table's first popup, up to its end.
    size_t row = 0;
    while (row < table.count && table.rows[row].command != res::kPopup) ++row;
    int depth = 0;
    for (++row; row < table.count; ++row) {
        const res::MenuRow& entry = table.rows[row];
        if (entry.command == res::kEnd) {
            if (depth-- == 0) break;
            continue;
        }
        if (entry.command == res::kPopup) {
            ++depth;
            continue;
        }
        if (depth > 0) continue;
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(Text(entry.text));
        action->setData(entry.command);
        if (entry.command == res::ID_KEY_ADD) connect(action, &QAction::triggered, this, &CMotionDlg::OnKeyAdd);
        if (entry.command == res::ID_KEY_DELETE) {
            connect(action, &QAction::triggered, this, &CMotionDlg::OnKeyDelete);
            action->setEnabled(m_keyList->itemAt(pos) != nullptr);
        }
    }
    return menu;
}

void CMotionDlg::OnRClickKeyList(const QPoint& pos) {
    QMenu* menu = MakeKeyMenu(pos);
    menu->exec(m_keyList->viewport()->mapToGlobal(pos));
    delete menu;
}

void CMotionDlg::OnKeyAdd() { AddKeyFiles(m_chooseKeyFiles(this, QString::fromStdString(theEngine.m_motionFolder))); }

void CMotionDlg::AddKeyFiles(const QStringList& paths) {
    QSignalBlocker blocker(m_keyList);
    for (const QString& path : paths) {
        // Paths made on Windows may still use backslashes.
        const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        auto* item = new QTreeWidgetItem(QStringList{path.mid(cut + 1), path});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        SetTicked(item, false);
        m_keyList->addTopLevelItem(item);
    }
}

void CMotionDlg::OnKeyDelete() {
    m_pressedKeyBox = nullptr;
    QSignalBlocker blocker(m_keyList);
    for (int row = m_keyList->topLevelItemCount() - 1; row >= 0; --row)
        if (m_keyList->topLevelItem(row)->isSelected()) delete m_keyList->takeTopLevelItem(row);
}

void CMotionDlg::OnSelchangeTab(int index) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_preview, m_keyList, m_meshList, m_materialTree, m_nodeTree})
        control->hide();
    switch (index) {
        case TAB_MESH:
            m_meshList->show();
            m_preview->show();
            break;
        case TAB_NODE: m_nodeTree->show(); break;
        case TAB_MATERIAL: m_materialTree->show(); break;
        case TAB_KEY: m_keyList->show(); break;
        default: break;
    }
}

void CMotionDlg::OnSize(int cx, int cy) {
    const int below = std::max(0, cy - 20);
    // The bar holds only the tab headers (the controls below stand in for a
    // tab page); a taller bar would centre its scroll arrows behind them.
    m_tab->setGeometry(0, 0, cx, std::min(cy, m_tab->sizeHint().height()));
    m_preview->setGeometry(4, 25, std::max(0, cx - 8), 122);
    // The list starts below the "PreView" box and ends at the pane's bottom
    // edge, so that its last rows can be scrolled into view.
    m_meshList->setGeometry(0, 150, cx, std::max(0, cy - 150));
    m_keyList->setGeometry(0, 20, cx, below);
    m_materialTree->setGeometry(0, 20, cx, below);
    m_nodeTree->setGeometry(0, 20, cx, below);
    // The mesh list's column follows its viewport by itself (CListCtrlEx).
    m_keyList->setColumnWidth(0, cx);
}

void CMotionDlg::RequestRedraw() { PostWindowMessage(m_pRedrawTarget, WM_REQUEST_REDRAW, 0, 0); }

bool CMotionDlg::FilterListMouse(QTreeWidget* list, QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint pos = mouse->position().toPoint();
    ItemPart part;
    QTreeWidgetItem* item = HitTestItem(list, pos, &part);
    const bool meshList = list == m_meshList;
    QTreeWidgetItem*& pressedBox = meshList ? m_pressedMeshBox : m_pressedKeyBox;

    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // The pane flips the box itself; the view must not, nor change the
        // selection, which the box's rule reads and the swatch's colour goes to.
        pressedBox = part == ItemPart::CheckBox ? item : nullptr;
        if (meshList) m_pressedMeshSwatch = part == ItemPart::Icon ? item : nullptr;
        return pressedBox || (meshList && m_pressedMeshSwatch);
    }
    // A release: a click counts on the box or swatch it went down on.
    QTreeWidgetItem* pressed = std::exchange(pressedBox, nullptr);
    QTreeWidgetItem* pressedSwatch = meshList ? std::exchange(m_pressedMeshSwatch, nullptr) : nullptr;
    const bool click = item && ((part == ItemPart::CheckBox && item == pressed) ||
                                (part == ItemPart::Icon && item == pressedSwatch));
    if (click) {
        if (meshList)
            OnClickMeshList(pos);
        else
            OnClickKeyList(pos);
    }
    // A release on a box is never the view's: it would tick the box itself
    // after a press elsewhere on the row, past the pane's rule.
    return click || pressed || pressedSwatch || part == ItemPart::CheckBox;
}

void CMotionDlg::FilterMaterialMouse(QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return;
    switch (event->type()) {
        case QEvent::MouseButtonPress: m_materialDoubleClicked = false; break;
        // Widgets get no press for a double-click's second click, only this.
        case QEvent::MouseButtonDblClick: m_materialDoubleClicked = true; break;
        case QEvent::MouseButtonRelease:
            if (!std::exchange(m_materialDoubleClicked, false)) OnClickMaterialTree(mouse->position().toPoint());
            break;
        default: break;
    }
}

bool CMotionDlg::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (watched == m_meshList->viewport()) return FilterListMouse(m_meshList, event);
            if (watched == m_keyList->viewport()) return FilterListMouse(m_keyList, event);
            // The tree selects and expands as usual; the click is seen as it ends.
            if (watched == m_materialTree->viewport()) FilterMaterialMouse(event);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched == m_keyList && key == Qt::Key_Delete) {
                OnKeyDelete();
                return true;
            }
            // The view's own toggle would flip the box alone, leaving its
            // mesh and the other selected rows behind.
            if (watched == m_meshList && (key == Qt::Key_Space || key == Qt::Key_Select) && m_meshList->currentItem()) {
                OnSpaceMeshList();
                return true;
            }
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void CMotionDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize(width(), height());
}

void CMotionDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
