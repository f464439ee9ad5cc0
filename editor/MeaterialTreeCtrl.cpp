#include "MeaterialTreeCtrl.h"

#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include "ColourRecord.h"

namespace {

constexpr int kImageRole = Qt::UserRole + 1;

}  // namespace

CMeaterialTreeCtrl::CMeaterialTreeCtrl(QWidget* parent)
    : QTreeWidget(parent), m_currentItem(nullptr), m_pImageList(nullptr) {
    setColumnCount(1);
    setHeaderHidden(true);
    setIconSize(QSize(16, 16));
}

CMeaterialTreeCtrl::~CMeaterialTreeCtrl() { FreeOwnedData(); }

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
    const bool shown = m_pImageList && image >= 0 && image < m_pImageList->size();
    item->setIcon(0, shown ? m_pImageList->at(image) : QIcon());
}

void CMeaterialTreeCtrl::RefreshImage(int image) {
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (ItemImage(*it) == image) SetItemImage(*it, image);
}

void CMeaterialTreeCtrl::DeleteAllItems() {
    m_currentItem = nullptr;
    QSignalBlocker blocker(this);
    clear();
}
