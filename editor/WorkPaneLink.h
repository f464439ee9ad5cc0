// What the engine bridge needs of the work pane: the playback flag, loading
// the ticked motion, and the row operations with which the bridge fills the
// node tree, the mesh list and the material tree after a model load. The work
// pane implements it and hands itself to theEngine.m_pWorkPane.
//
// Item handles (void*) are the pane's own and stay valid until the list they
// belong to is emptied; the bridge only passes them back.
#pragma once

#include <string>

#include "ColourRef.h"

class CMesh;
class CNode;

// Images of the material tree's rows, which are also the rows' kinds.
enum MaterialTreeImage {
    IMAGE_MATERIAL = 0,
    IMAGE_SWITCH_OFF = 1,
    IMAGE_SWITCH_ON = 2,
    IMAGE_SHININESS = 3,
    IMAGE_TEXTURE = 4,
    IMAGE_BLEND_SRC = 5,
    IMAGE_BLEND_DST = 6,
    IMAGE_FIRST_SWATCH = 7,  // colour swatches are appended from here on
};

// What a material row's item data is.
enum MaterialItemData {
    MATERIAL_DATA_PLAIN = 0,   // a pointer into a material or a CTexture (or null)
    MATERIAL_DATA_COLOUR = 1,  // a CColourRecord the tree now owns
};

// The image lists a swatch can go to.
enum SwatchList {
    SWATCH_TREE = 1,  // the material tree's image list
    SWATCH_LIST = 2,  // the mesh list's image list
};

class CWorkPaneLink {
public:
    virtual ~CWorkPaneLink() = default;

    // The program-wide playback flag: nonzero while a motion plays.
    virtual int IsPlaying() const = 0;
    virtual void SetPlaying(int playing) = 0;
    // Loads the motion of the ticked key row (the last ticked one) through
    // theEngine.LoadFile, asks the view to repaint, sets the playing flag
    // when startPlaying is nonzero and returns the flag; 0, doing nothing,
    // when no row is ticked. A motion that cannot be loaded returns 0 too:
    // the pane says why, and stops playback if it ran.
    virtual int LoadCheckedMotion(int startPlaying) = 0;
    // Deletes every row of the key (motion file) list.
    virtual void ClearKeyList() = 0;

    // Node tree: deletes every item.
    virtual void ClearNodeTree() = 0;
    // Appends an item after its siblings under parentItem (null: the top
    // level), with image 0 and node as its data; returns the new item.
    virtual void* AddNodeItem(const std::string& name, void* parentItem, CNode* node) = 0;
    // The tree's first top-level item, or null while the tree is empty.
    virtual void* FirstRootNodeItem() = 0;

    // Mesh list: deletes every row and makes its swatch image list anew.
    virtual void ResetMeshList() = 0;
    // Inserts row with the text name, a new swatch of colour as image number
    // row, an unticked box, and mesh as its data.
    virtual void AddMeshRow(int row, const std::string& name, COLORREF swatch, CMesh* mesh) = 0;
    virtual void RedrawMeshList() = 0;

    // Material tree: frees the colour records it owns, then deletes every
    // item. The swatches of its image list stay.
    virtual void ClearMaterialTree() = 0;
    // Appends an item after its siblings under parentItem (null: the top
    // level) with text and image (also its selected image) and data, of the
    // kind dataKind (MaterialItemData); a MATERIAL_DATA_COLOUR record becomes
    // the tree's to delete. Returns the new item.
    virtual void* AddMaterialItem(void* parentItem, const std::string& text, int image, void* data,
                                  int dataKind) = 0;
    // A 16 x 16 swatch filled with colour in the image list listKind
    // (SwatchList): appended when index is -1, returning its index; else
    // replacing image index, returning 0.
    virtual int AddSwatch(int listKind, COLORREF colour, int index) = 0;
};
