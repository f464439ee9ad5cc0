// CMotionDlg, the work pane: four tabs ("Mesh", "Node", "Meterial", "Key")
// over the mesh list with its "PreView" box, the node tree, the material tree
// and the key (motion file) list. The bridge fills the lists through
// CWorkPaneLink after each model load; the pane answers the user's clicks on
// them, loads the ticked motion for playback, and holds the playing flag.
#pragma once

#include <QIcon>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

#include "WorkPaneLink.h"

class CListCtrlEx;
class CMeaterialTreeCtrl;
class CShininessDlg;
class QGroupBox;
class QMenu;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class CMotionDlg : public QWidget, public CWorkPaneLink {
    Q_OBJECT

public:
    // Chooses motion files for the key list: the paths picked (existing
    // files, several at once) starting in folder, or none when the user
    // cancels.
    using KeyFileChooser = std::function<QStringList(QWidget* parent, const QString& folder)>;
    // Chooses a texture image ("Tga File", "*.Tga") starting in folder: the
    // path of an existing file, or an empty text when the user cancels.
    using TextureFileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    // Runs the shininess dialog modally and returns its result
    // (QDialog::Accepted after a valid OK).
    using ShininessStep = std::function<int(CShininessDlg& dialog)>;

    // Builds the pane with the Mesh tab selected, at the size of the
    // original dialog. It does not register itself with theEngine: the main
    // frame does that (theEngine.m_pWorkPane).
    explicit CMotionDlg(QWidget* parent = nullptr);
    ~CMotionDlg() override;

    // Called when ticking a key row should stop playback (the main frame's
    // Stop command). Unset: nothing is called.
    void SetStopHandler(std::function<void()> stop) { m_stop = std::move(stop); }
    // Told why the ticked motion could not be loaded: the row's file name
    // and the reason (the main frame's prompt pane). Unset: nobody.
    void SetRefusalHandler(std::function<void(const QString& file, const QString& reason)> refused) {
        m_refused = std::move(refused);
    }
    // Receives WM_REQUEST_REDRAW whenever the pane changes what the view
    // shows (the view). Null: nobody.
    void SetRedrawTarget(QObject* view) { m_pRedrawTarget = view; }
    // Replaces the key-file dialog (tests); the default runs a QFileDialog.
    void SetKeyFileChooser(KeyFileChooser chooser) { m_chooseKeyFiles = std::move(chooser); }
    // Replace the texture dialog and the shininess dialog's run (tests).
    void SetTextureFileChooser(TextureFileChooser chooser) { m_chooseTextureFile = std::move(chooser); }
    void SetShininessStep(ShininessStep step) { m_runShininess = std::move(step); }

    QTabBar* GetTab() const { return m_tab; }
    QGroupBox* GetPreview() const { return m_preview; }
    QTreeWidget* GetNodeTree() const { return m_nodeTree; }
    CMeaterialTreeCtrl* GetMaterialTree() const { return m_materialTree; }
    CListCtrlEx* GetMeshList() const { return m_meshList; }
    QTreeWidget* GetKeyList() const { return m_keyList; }
    // The trees' images: the seven row kinds, then the swatches appended
    // since (never emptied).
    const QVector<QIcon>& ImageList() const { return m_imageList; }
    // The node tree's item of each node, by node index.
    const QVector<QTreeWidgetItem*>& NodeItems() const { return m_nodeItems; }

    // CWorkPaneLink.
    int IsPlaying() const override { return m_playing; }
    void SetPlaying(int playing) override { m_playing = playing; }
    int LoadCheckedMotion(int startPlaying) override;
    void ClearKeyList() override;
    void ClearNodeTree() override;
    void* AddNodeItem(const std::string& name, void* parentItem, CNode* node) override;
    void* FirstRootNodeItem() override;
    void ResetMeshList() override;
    void AddMeshRow(int row, const std::string& name, COLORREF swatch, CMesh* mesh) override;
    void RedrawMeshList() override;
    void ClearMaterialTree() override;
    void* AddMaterialItem(void* parentItem, const std::string& text, int image, void* data,
                          int dataKind) override;
    int AddSwatch(int listKind, COLORREF colour, int index) override;

    // A click released at pos (viewport coordinates) of the mesh list. On a
    // row's box: the box flips, and the row's mesh shows or hides with it;
    // when the row is selected every selected row's box and mesh take the
    // same state, else the row becomes the only selected one. A redraw is
    // requested. On a row's swatch: the colour popup opens for the selected
    // rows, which stay selected when the row is one of them, else the row
    // becomes the only selected one. Elsewhere: nothing.
    void OnClickMeshList(const QPoint& pos);
    // Space (or Select) on the mesh list: the focused row's box flips as a
    // click on it would. Nothing without a focused row.
    void OnSpaceMeshList();
    // A click released at pos of the key list. Only a click on a box counts:
    // every other box is unticked, the bridge's motion is marked not loaded,
    // playback stops when the click ticks the box, and the box flips.
    void OnClickKeyList(const QPoint& pos);
    // A left click at pos (viewport coordinates) of the material tree. Only
    // a click on a row's icon or text counts: a switch row ("Alpha",
    // "Chrome mapping", "Blend Func") flips its switch and its image and
    // requests a redraw; other rows do nothing. A double-click is one click.
    void OnClickMaterialTree(const QPoint& pos);
    // A right click at pos of the material tree, on a row's icon or text:
    // the shininess row runs the shininess dialog, the texture row the
    // texture dialog, a factor row its "SRC" or "DST" menu, a colour row the
    // tree's colour popup; other rows do nothing. A value accepted in a
    // dialog or chosen in a menu requests a redraw; a colour draws the view
    // itself.
    void OnRClickMaterialTree(const QPoint& pos);

    // The key list's menu for a right-click at pos: "Key Add" and "Key
    // Delete", the latter disabled when pos is on no row. The caller owns it.
    QMenu* MakeKeyMenu(const QPoint& pos);
    // Asks for motion files and appends a row for each, in the order given:
    // the name after the last '/' or '\', then the full path, unticked.
    // Nothing happens when the user cancels.
    void OnKeyAdd();
    // Appends a row for each path, in the order given, as Key Add does
    // (files dropped on the window come this way).
    void AddKeyFiles(const QStringList& paths);
    // Deletes every selected key row. Files on disk are untouched.
    void OnKeyDelete();
    // Shows the control of tab index (and the "PreView" box with the mesh
    // list) and hides the others; any other index shows none.
    void OnSelchangeTab(int index);
    // Lays the controls out for a pane of cx x cy pixels.
    void OnSize(int cx, int cy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape never closes the pane, nor reaches the window around it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnRClickKeyList(const QPoint& pos);
    // The material row whose icon or text is at pos, or null.
    QTreeWidgetItem* MaterialItemAt(const QPoint& pos) const;
    void EditShininess(QTreeWidgetItem* item);
    void EditTexture(QTreeWidgetItem* item);
    void RequestRedraw();
    // The mesh list's box rule: row's box and mesh take ticked, and so do
    // every selected row's when row is selected; else row becomes the only
    // selected row. Then a redraw is requested.
    void SetMeshBoxes(QTreeWidgetItem* row, bool ticked);
    // A mesh row's data changed through the view itself rather than the
    // pane (which writes with the list's signals blocked).
    void OnMeshRowChanged(QTreeWidgetItem* row, int column);
    // Shows the clicks on a list's boxes (and the mesh list's swatches) to
    // its handler; true when the event is used up.
    bool FilterListMouse(QTreeWidget* list, QEvent* event);
    // Shows the material tree's left clicks to OnClickMaterialTree, a
    // double-click as one click; the tree still selects and expands.
    void FilterMaterialMouse(QEvent* event);

    int m_playing;                          // nonzero while a motion plays
    QVector<QIcon> m_imageList;             // the trees' images
    QVector<QTreeWidgetItem*> m_nodeItems;  // node tree items by node index
    QTabBar* m_tab;
    QGroupBox* m_preview;
    QTreeWidget* m_nodeTree;
    CMeaterialTreeCtrl* m_materialTree;
    CListCtrlEx* m_meshList;
    QTreeWidget* m_keyList;

    std::function<void()> m_stop;
    std::function<void(const QString&, const QString&)> m_refused;
    QObject* m_pRedrawTarget;
    KeyFileChooser m_chooseKeyFiles;
    TextureFileChooser m_chooseTextureFile;
    ShininessStep m_runShininess;
    // The row whose box the left button went down on, per list, and the
    // mesh row whose swatch it went down on; null when the press was
    // elsewhere.
    QTreeWidgetItem* m_pressedMeshBox;
    QTreeWidgetItem* m_pressedKeyBox;
    QTreeWidgetItem* m_pressedMeshSwatch;
    // Set by a double-click on the material tree: the release that follows
    // ends a click that was counted already.
    bool m_materialDoubleClicked;
};
