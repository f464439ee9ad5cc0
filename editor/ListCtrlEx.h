// CListCtrlEx, the work pane's mesh list: a one-column report list whose rows
// carry a visibility box and a 16 x 16 colour swatch, with the meshes as item
// data. Row i shows swatch i of the list's own swatch list: rows are inserted
// with the swatch of their index, and swatches are replaced in place. Ctrl+A
// selects every row, by the list's own rule (see keyPressEvent). The column
// fills the viewport, and is wider only for a name that does not fit.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVector>

#include "ColourRef.h"

class QKeyEvent;

class CListCtrlEx : public QTreeWidget {
    Q_OBJECT

public:
    explicit CListCtrlEx(QWidget* parent = nullptr);

    // Starts a fresh, empty swatch list. Rows keep showing their old swatch
    // until they are replaced; the pane deletes them first.
    void ResetImages();
    // Appends a swatch of colour to the swatch list and inserts a row at
    // index (clamped into 0 ... row count) with text, swatch number index (no
    // picture while there is no such swatch) and an unticked box. Returns the
    // new row.
    QTreeWidgetItem* AddColourItem(int index, const QString& text, COLORREF colour);

    // Appends a swatch of colour and returns its index.
    int AddSwatch(COLORREF colour);
    // Replaces swatch index with one of colour, on the rows that show it too;
    // false, changing nothing, for an index that is not in the list.
    bool ReplaceSwatch(int index, COLORREF colour);
    int SwatchCount() const { return m_imageList.size(); }

    // A row's mesh (null when none was set).
    static void* ItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, void* data);

    // Opens a new colour popup at point (viewport coordinates): initial
    // colour black, no default entry, custom entry "Custom Color". The popup
    // deletes itself when it closes; the colour chosen there goes to
    // OnColourChosen. row plays no part.
    void OpenColourPopup(int row, const QPoint& point);
    // Gives every selected row's swatch and mesh colour (0x00BBGGRR); the
    // bridge draws the view once per row. Nothing when no row is selected.
    void OnColourChosen(quint32 colour);

    // A 16 x 16 square entirely of colour (0x00BBGGRR).
    static QIcon SwatchIcon(COLORREF colour);

protected:
    // Ctrl going down arms select-all; A selects every row while it is armed
    // and disarms it. Qt's own Ctrl+A is not used: the armed flag decides.
    void keyPressEvent(QKeyEvent* event) override;
    // Any key going up disarms select-all (auto-repeat releases are not real
    // releases and are skipped).
    void keyReleaseEvent(QKeyEvent* event) override;
    // Fits the column to the viewport before the scroll bars are set: Qt
    // calls it after rows change and whenever the viewport is resized, the
    // vertical scroll bar coming or going included.
    void updateGeometries() override;

private:
    int m_ctrlDown;            // 1 after Ctrl went down, 0 after any key went up
    QVector<QIcon> m_imageList;  // the swatches
    bool m_fittingColumn;      // set while the column is being fitted
};
