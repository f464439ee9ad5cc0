#include "ListCtrlEx.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>

#include "EngineClass.h"
#include "controls/ColourPopup.h"
#include "engine/Mesh.h"
#include "res/Strings.h"

namespace {

// Which swatch a row shows; a role of its own beside the item data.
constexpr int kImageRole = Qt::UserRole + 1;

}  // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeWidget(parent), m_ctrlDown(0), m_fittingColumn(false) {
    setColumnCount(1);
    setHeaderLabels({QString::fromUtf8(res::kMeshColumn)});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
}

void CListCtrlEx::ResetImages() { m_imageList.clear(); }

QTreeWidgetItem* CListCtrlEx::AddColourItem(int index, const QString& text, COLORREF colour) {
    AddSwatch(colour);
    const int row = qBound(0, index, topLevelItemCount());
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kImageRole, index);
    if (index >= 0 && index < m_imageList.size()) item->setIcon(0, m_imageList[index]);
    QSignalBlocker blocker(this);
    insertTopLevelItem(row, item);
    return item;
}

int CListCtrlEx::AddSwatch(COLORREF colour) {
    m_imageList.append(SwatchIcon(colour));
    return m_imageList.size() - 1;
}

bool CListCtrlEx::ReplaceSwatch(int index, COLORREF colour) {
    if (index < 0 || index >= m_imageList.size()) return false;
    m_imageList[index] = SwatchIcon(colour);
    QSignalBlocker blocker(this);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->data(0, kImageRole).toInt() == index) item->setIcon(0, m_imageList[index]);
    }
    return true;
}

void* CListCtrlEx::ItemData(const QTreeWidgetItem* item) {
    return reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>());
}

void CListCtrlEx::SetItemData(QTreeWidgetItem* item, void* data) {
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void CListCtrlEx::OpenColourPopup(int row, const QPoint& point) {
    Q_UNUSED(row);
    auto* popup = new CColourPopup(this);
    connect(popup, &CColourPopup::colourChosen, this, &CListCtrlEx::OnColourChosen);
    popup->Create(viewport()->mapToGlobal(point), 0, this, QString(), QString::fromUtf8(res::kCustomColour));
}

void CListCtrlEx::OnColourChosen(quint32 colour) {
    // The rows selected now, not the row the popup was opened on.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (!item->isSelected()) continue;
        ReplaceSwatch(row, colour);
        if (auto* mesh = static_cast<CMesh*>(ItemData(item))) theEngine.SetMeshColour(colour, mesh);
    }
    viewport()->update();
}

QIcon CListCtrlEx::SwatchIcon(COLORREF colour) {
    QPixmap square(16, 16);
    square.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    // A thin grey edge, so a white swatch (every mesh starts white) stands
    // out from the list's white background.
    QPainter edge(&square);
    edge.setPen(QColor(128, 128, 128));
    edge.drawRect(0, 0, 15, 15);
    edge.end();
    // A selected row would otherwise show its swatch tinted with the
    // highlight, which is not the mesh's colour.
    QIcon icon(square);
    icon.addPixmap(square, QIcon::Selected);
    return icon;
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) m_ctrlDown = 1;
    if (event->key() == Qt::Key_A && m_ctrlDown == 1) {
        selectAll();
        m_ctrlDown = 0;
    }
    // Qt's view would select all on every Ctrl+A, also where the flag says no.
    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CListCtrlEx::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) m_ctrlDown = 0;
    QTreeWidget::keyReleaseEvent(event);
}

void CListCtrlEx::updateGeometries() {
    // Measuring the rows may lay them out, which comes back here.
    if (!m_fittingColumn) {
        m_fittingColumn = true;
        // As wide as the viewport, so that no sideways scroll bar shows for
        // names that fit; wider for one that does not.
        const int width = std::max(viewport()->width(), sizeHintForColumn(0));
        if (columnWidth(0) != width) setColumnWidth(0, width);
        m_fittingColumn = false;
    }
    QTreeWidget::updateGeometries();
}
