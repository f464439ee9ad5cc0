// CMeaterialTreeCtrl, the work pane's material tree: one top-level row per
// material with its colour, shininess, texture, switch and blend rows below.
// Each row has an image number into the pane's shared image list, which is
// also the row's kind (MaterialTreeImage), and item data: a pointer into a
// material, a texture, or a colour record that the tree owns and deletes.
// The tree edits colours through its own colour popup and blend factors
// through the "SRC" and "DST" menus; the work pane decides which row a click
// edits.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVector>

#include <functional>
#include <vector>

struct CColourRecord;
class CColourPopup;
class QMenu;

class CMeaterialTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // Runs a blend menu at a screen point and returns the command chosen,
    // 0 when the menu was dismissed.
    using MenuStep = std::function<int(QMenu& menu, const QPoint& screenPoint)>;

    explicit CMeaterialTreeCtrl(QWidget* parent = nullptr);
    // Deletes the colour records the tree still owns, then its popup.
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
    // Sets a row's text without the tree reporting a change.
    void SetItemText(QTreeWidgetItem* item, const QString& text);

    // Deletes every row; owned records stay until FreeOwnedData. Forgets the
    // row being edited.
    void DeleteAllItems();

    // The row the colour popup or the last blend menu edits (null after the
    // rows were deleted).
    QTreeWidgetItem* CurrentItem() const { return m_currentItem; }

    // Opens the tree's colour popup for the colour row item at (x, y) in
    // viewport coordinates: initial colour black, no default entry, custom
    // entry "Custom Color". Nothing happens while it is open already.
    void OpenColourPopup(QTreeWidgetItem* item, int x, int y);
    // The popup (null until first opened); the tree owns it.
    CColourPopup* ColourPopup() const { return m_colourPopup; }
    // Writes colour (0x00BBGGRR) as red, green and blue into the material
    // colour of the row being edited (alpha kept), replaces the row's swatch,
    // and draws the view at once. Nothing without a colour row.
    void OnColourChosen(quint32 colour);

    // Builds menu menuId (res::IDR_SRCMENU or IDR_DSTMENU) with the entry
    // that stands for current checked (none when no entry does). The caller
    // owns it; each action's data is its command.
    QMenu* MakeBlendMenu(int menuId, unsigned current);
    // Shows menu menuId at screenPoint for the factor row item: the factor
    // its data points to becomes theEngine's edited factor, the row the
    // current one, and a chosen entry goes to OnBlendCommand.
    void OpenBlendMenu(QTreeWidgetItem* item, int menuId, const QPoint& screenPoint);
    // Stores the value of blend command id (32789 to 32805) in theEngine's
    // edited factor, shows its name on the current row and reports
    // blendFactorEdited. Other ids do nothing.
    void OnBlendCommand(int id);
    // Replaces how blend menus run (tests); the default is QMenu::exec.
    void SetMenuStep(MenuStep step) { m_runMenu = std::move(step); }

signals:
    // A blend factor took a new value: the view draws the material anew.
    void blendFactorEdited();

private:
    std::vector<CColourRecord*> m_ownedData;  // the colour records the tree deletes
    QTreeWidgetItem* m_currentItem;           // the row a popup or blend menu edits
    CColourPopup* m_colourPopup;              // made on first use, owned
    const QVector<QIcon>* m_pImageList;
    MenuStep m_runMenu;
};
