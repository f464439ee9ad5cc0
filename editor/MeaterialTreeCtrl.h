// CMeaterialTreeCtrl, the work pane's material tree: one top-level row per
// material with its colour, shininess, texture, switch and blend rows below.
// Each row has an image number into the pane's shared image list, which is
// also the row's kind (MaterialTreeImage), and item data: a pointer into a
// material, a texture, or a colour record that the tree owns and deletes.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVector>

#include <vector>

struct CColourRecord;

class CMeaterialTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CMeaterialTreeCtrl(QWidget* parent = nullptr);
    // Deletes the colour records the tree still owns.
    ~CMeaterialTreeCtrl() override;

    // The image list the rows' images index (the pane's; it outlives the
    // tree and is never emptied). Null: rows show no picture.
    void SetImageList(const QVector<QIcon>* images) { m_pImageList = images; }

    // Sets item's data to data. With own set, data is a CColourRecord made
    // with new, and the tree deletes it in FreeOwnedData.
    void SetItemDataOwned(QTreeWidgetItem* item, void* data, bool own);
    static void* ItemData(const QTreeWidgetItem* item);
    // Deletes every owned colour record and forgets them. Rows that pointed
    // to them must be deleted before anything reads their data again.
    void FreeOwnedData();
    int OwnedCount() const { return static_cast<int>(m_ownedData.size()); }

    // A row's image number, -1 when it has none.
    static int ItemImage(const QTreeWidgetItem* item);
    // Gives item image number image (normal and selected) and its picture.
    void SetItemImage(QTreeWidgetItem* item, int image);
    // Shows the current picture of image number image on every row that
    // has it, after the image list changed that entry.
    void RefreshImage(int image);

    // Deletes every row; owned records stay until FreeOwnedData.
    void DeleteAllItems();

private:
    std::vector<CColourRecord*> m_ownedData;  // the colour records the tree deletes
    QTreeWidgetItem* m_currentItem;           // the row a popup or blend menu edits
    const QVector<QIcon>* m_pImageList;
};
