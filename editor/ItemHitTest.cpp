#include "ItemHitTest.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Opens the delegate's option filling, which tells the style what the row
// shows (check box, icon, text) and so where each part goes.
class COptionReader : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
};

// The option the view hands its delegate for item's first cell; false when
// the item is not laid out.
bool CellOption(const QTreeWidget* view, const QTreeWidgetItem* item, QStyleOptionViewItem* out) {
    if (!item) return false;
    const QModelIndex index = view->indexFromItem(item, 0);
    const QRect cell = view->visualRect(index);
    if (!index.isValid() || cell.isEmpty()) return false;

    // What the view itself hands its delegate when it paints the cell.
    QStyleOptionViewItem& option = *out;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.rect = cell;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QSize iconSize = view->iconSize();
    if (iconSize.isValid()) {
        option.decorationSize = iconSize;
    } else {
        const int side = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = QSize(side, side);
    }
    COptionReader().initStyleOption(&option, index);
    return true;
}

QRect PartRect(const QTreeWidget* view, const QTreeWidgetItem* item, QStyle::SubElement element) {
    QStyleOptionViewItem option;
    if (!CellOption(view, item, &option)) return QRect();
    const bool present = element == QStyle::SE_ItemViewItemCheckIndicator
                             ? option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)
                             : option.features.testFlag(QStyleOptionViewItem::HasDecoration);
    if (!present) return QRect();
    return view->style()->subElementRect(element, &option, view);
}

}  // namespace

QRect CheckBoxRect(const QTreeWidget* view, const QTreeWidgetItem* item) {
    return PartRect(view, item, QStyle::SE_ItemViewItemCheckIndicator);
}

QRect IconRect(const QTreeWidget* view, const QTreeWidgetItem* item) {
    return PartRect(view, item, QStyle::SE_ItemViewItemDecoration);
}

QRect TextRect(const QTreeWidget* view, const QTreeWidgetItem* item) {
    QStyleOptionViewItem option;
    if (!CellOption(view, item, &option) || option.text.isEmpty()) return QRect();
    const QRect area = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // The area runs to the column's edge; a click counts only on the text,
    // as a tree control's label is only as wide as its text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int width = option.fontMetrics.horizontalAdvance(option.text) + 2 * margin;
    return QRect(area.left(), area.top(), qMin(width, area.width()), area.height());
}

QTreeWidgetItem* HitTestItem(const QTreeWidget* view, const QPoint& pos, ItemPart* part) {
    QTreeWidgetItem* item = view->itemAt(pos);
    if (!item) {
        *part = ItemPart::None;
        return nullptr;
    }
    if (CheckBoxRect(view, item).contains(pos))
        *part = ItemPart::CheckBox;
    else if (IconRect(view, item).contains(pos))
        *part = ItemPart::Icon;
    else if (TextRect(view, item).contains(pos))
        *part = ItemPart::Text;
    else
        *part = ItemPart::Other;
    return item;
}
