// Where a point lies on a row of an item view: on its check box, on its icon,
// on its text or elsewhere. The rectangles are the ones the view's style draws the row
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
    Text,      // the row's text in its first column, as wide as the text
    Other,     // anywhere else on the row (indentation, space right of the text)
};

// The check indicator and the icon of item's first column, in the
// coordinates of view's viewport. Empty when the item has no check state or
// no icon, or is not laid out (hidden, collapsed under a parent).
QRect CheckBoxRect(const QTreeWidget* view, const QTreeWidgetItem* item);
QRect IconRect(const QTreeWidget* view, const QTreeWidgetItem* item);
// The part of item's first-column text area that its text covers, with the
// style's text margin on either side. Empty for an empty text.
QRect TextRect(const QTreeWidget* view, const QTreeWidgetItem* item);

// The row under pos (viewport coordinates), or null, and which part of it
// pos is on.
QTreeWidgetItem* HitTestItem(const QTreeWidget* view, const QPoint& pos, ItemPart* part);
