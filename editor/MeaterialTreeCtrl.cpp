/*
 * Keeps the work pane's material rows and edits their colours and blend factors. Each row stores
 * its image number under its own role and a raw pointer, as an integer, under Qt::UserRole; colour
 * records marked as owned are also listed in m_ownedData, and FreeOwnedData or the destructor
 * deletes them. A colour edit runs through a popup made on first use, whose colourChosen signal
 * reaches OnColourChosen. A blend edit builds a menu from the resource table and runs it through
 * m_runMenu; the chosen command goes to OnBlendCommand. Rows are written with signals blocked, so
 * the tree reports no change of its own.
 */
#include "MeaterialTreeCtrl.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include "ColourRecord.h"
#include "EngineClass.h"
#include "WorkPaneLink.h"
#include "controls/ColourPopup.h"
#include "res/Strings.h"
#include "res/Tables.h"

namespace {

// Kept apart from Qt::UserRole, which holds the row's data pointer.
constexpr int kImageRole = Qt::UserRole + 1;

// MakeBlendMenu puts each entry's command in its action's data, so a dismissed menu, with no
// action, gives 0.
int RunMenu(QMenu& menu, const QPoint& screenPoint) {
    QAction* chosen = menu.exec(screenPoint);
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

CMeaterialTreeCtrl::CMeaterialTreeCtrl(QWidget* parent)
    : QTreeWidget(parent), m_currentItem(nullptr), m_colourPopup(nullptr), m_pImageList(nullptr), m_runMenu(RunMenu) {
    setColumnCount(1);
    setHeaderHidden(true);
    setIconSize(QSize(16, 16));
    // Factor names sit three levels deep and are long: the column is as wide
    // as its widest row, and the tree scrolls sideways rather than cut it off.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

CMeaterialTreeCtrl::~CMeaterialTreeCtrl() {
    FreeOwnedData();
    delete m_colourPopup;
}

void CMeaterialTreeCtrl::SetItemDataOwned(QTreeWidgetItem* item, void* data, bool own) {
    if (own) m_ownedData.push_back(static_cast<CColourRecord*>(data));
    QSignalBlocker blocker(this);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void* CMeaterialTreeCtrl::ItemData(const QTreeWidgetItem* item) {
    return reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>());
}

void CMeaterialTreeCtrl::FreeOwnedData() {
    for (CColourRecord* record : m_ownedData) delete record;
    m_ownedData.clear();
}

int CMeaterialTreeCtrl::ItemImage(const QTreeWidgetItem* item) {
    const QVariant image = item->data(0, kImageRole);
    return image.isValid() ? image.toInt() : -1;
}

void CMeaterialTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image) {
    QSignalBlocker blocker(this);
    item->setData(0, kImageRole, image);
    // A negative or out-of-range number shows no picture but is still stored, so RefreshImage can
    // show it once the list holds that entry.
    const bool shown = m_pImageList && image >= 0 && image < m_pImageList->size();
    item->setIcon(0, shown ? m_pImageList->at(image) : QIcon());
}

// The iterator also visits nested rows, not just the top-level ones.
void CMeaterialTreeCtrl::RefreshImage(int image) {
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (ItemImage(*it) == image) SetItemImage(*it, image);
}

void CMeaterialTreeCtrl::SetItemText(QTreeWidgetItem* item, const QString& text) {
    QSignalBlocker blocker(this);
    item->setText(0, text);
}

void CMeaterialTreeCtrl::DeleteAllItems() {
    // clear() deletes the rows, so the edited row is forgotten first; the colour and blend
    // handlers check it for null.
    m_currentItem = nullptr;
    QSignalBlocker blocker(this);
    clear();
}

void CMeaterialTreeCtrl::OpenColourPopup(QTreeWidgetItem* item, int x, int y) {
    // The row is recorded before the open check, so a choice from a popup that is already open
    // goes to this row.
    m_currentItem = item;
    const QPoint screenPoint = viewport()->mapToGlobal(QPoint(x, y));
    if (m_colourPopup && m_colourPopup->IsOpen()) return;
    if (!m_colourPopup) {
        m_colourPopup = new CColourPopup(this);
        connect(m_colourPopup, &CColourPopup::colourChosen, this, &CMeaterialTreeCtrl::OnColourChosen);
    }
    // The tree keeps the popup for the next colour row.
    m_colourPopup->SetOwnedByParent(true);
    // Every choice starts from black, whatever the row's colour.
    m_colourPopup->Create(screenPoint, 0, this, QString(), QString::fromUtf8(res::kCustomColour));
}

void CMeaterialTreeCtrl::OnColourChosen(quint32 colour) {
    // Image numbers below the first swatch are row-kind icons, so the row is not a colour row.
    if (!m_currentItem || ItemImage(m_currentItem) < IMAGE_FIRST_SWATCH) return;
    auto* record = static_cast<CColourRecord*>(ItemData(m_currentItem));
    if (!record || !record->colour) return;
    // For example, 0x00336699 gives red 0x99/255 = 0.6, green 0x66/255 = 0.4 and blue 0x33/255 =
    // 0.2; colour[3] is not touched.
    record->colour[0] = static_cast<float>((colour & 0xFF) / 255.0);
    record->colour[1] = static_cast<float>(((colour >> 8) & 0xFF) / 255.0);
    record->colour[2] = static_cast<float>(((colour >> 16) & 0xFF) / 255.0);
    theEngine.MakeColourImage(record->colour, SWATCH_TREE, record->imageIndex);
    theEngine.Render();
    viewport()->update();
}

QMenu* CMeaterialTreeCtrl::MakeBlendMenu(int menuId, unsigned current) {
    auto* menu = new QMenu(this);
    const res::MenuTable table = res::Menu(menuId);
    // When current matches no entry, no action ends up checked.
    const int checked = res::CheckedBlendCommand(menuId, current);
    size_t row = 0;
    while (row < table.count && table.rows[row].command != res::kPopup) ++row;
    if (row < table.count) {
        menu->setTitle(QString::fromUtf8(table.rows[row].text));
        menu->setObjectName(menu->title().toLower() + QStringLiteral("Menu"));
    }
    // The first popup's entries; these menus nest nothing.
    for (++row; row < table.count && table.rows[row].command != res::kEnd; ++row) {
        const res::MenuRow& entry = table.rows[row];
        if (entry.command == res::kPopup) break;
        // A row with no text stands for a separator.
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
        action->setCheckable(true);
        action->setChecked(entry.command == checked);
    }
    return menu;
}

void CMeaterialTreeCtrl::OpenBlendMenu(QTreeWidgetItem* item, int menuId, const QPoint& screenPoint) {
    auto* factor = static_cast<unsigned*>(ItemData(item));
    // A row without data leaves theEngine's edited factor as it was.
    if (!factor) return;
    theEngine.m_pEditedBlendFactor = factor;
    m_currentItem = item;
    QMenu* menu = MakeBlendMenu(menuId, *factor);
    const int command = m_runMenu(*menu, screenPoint);
    // The menu is deleted before the command is applied; 0 means it was dismissed.
    delete menu;
    if (command != 0) OnBlendCommand(command);
}

void CMeaterialTreeCtrl::OnBlendCommand(int id) {
    unsigned value = 0;
    // BlendValueOf rejects ids that are not blend commands, so nothing changes for them.
    if (!res::BlendValueOf(id, &value)) return;
    if (theEngine.m_pEditedBlendFactor) *theEngine.m_pEditedBlendFactor = value;
    if (m_currentItem) SetItemText(m_currentItem, QString::fromUtf8(CEngineClass::BlendFactorName(value)));
    // The signal is sent only when a factor was set, as OpenBlendMenu does.
    if (theEngine.m_pEditedBlendFactor) emit blendFactorEdited();
}
