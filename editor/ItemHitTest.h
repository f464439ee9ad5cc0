// Where a point lies on a row of an item view: on its check box, on its icon
// or elsewhere. The rectangles are the ones the view's style draws the row
// with, so the answers hold at any screen scale and in any style.
#pragma once

#include <QPoint>
#include <QRect>

class QTreeWidget;
class QTreeWidgetItem;

enum class ItemPart {
    None,      // no row under the point
    CheckBox,  // the row's check indicator in its first column
    Icon,      // the row's icon (its swatch) in its first column
    Other,     // anywhere else on the row
};

// The check indicator and the icon of item's first column, in the
// coordinates of view's viewport. Empty when the item has no check state or
// no icon, or is not laid out (hidden, collapsed under a parent).
QRect CheckBoxRect(const QTreeWidget* view, const QTreeWidgetItem* item);
QRect IconRect(const QTreeWidget* view, const QTreeWidgetItem* item);

// The row under pos (viewport coordinates), or null, and which part of it
// pos is on.
QTreeWidgetItem* HitTestItem(const QTreeWidget* view, const QPoint& pos, ItemPart* part);
