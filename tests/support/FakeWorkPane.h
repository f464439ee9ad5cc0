// A work pane for the suites that drive the engine bridge without the real
// one: it keeps the rows the bridge adds as plain records, counts the
// motion loads that playback asks for, and frees the colour records the
// bridge hands over.
#pragma once

#include <string>
#include <vector>

#include "editor/WorkPaneLink.h"

class CEngineClass;

// A row of a tree: parent is the index of the parent row, -1 at top level.
struct TreeRow {
    std::string text;
    int parent = -1;
    int image = 0;
    void* data = nullptr;
    int dataKind = 0;
};

struct MeshRow {
    int row;
    std::string name;
    COLORREF swatch;
    CMesh* mesh;
};

struct SwatchCall {
    int kind;
    COLORREF colour;
    int index;
};

class FakeWorkPane : public CWorkPaneLink {
public:
    ~FakeWorkPane() override;

    int IsPlaying() const override { return playing; }
    void SetPlaying(int value) override { playing = value; }
    // Records the request; loads tickedMotion through engine when it is set
    // and returns the flag, else returns 0 (no key row is ticked).
    int LoadCheckedMotion(int startPlaying) override;
    void ClearKeyList() override { keyRows = 0; }

    void ClearNodeTree() override;
    void* AddNodeItem(const std::string& name, void* parentItem, CNode* node) override;
    void* FirstRootNodeItem() override;

    void ResetMeshList() override;
    void AddMeshRow(int row, const std::string& name, COLORREF swatch, CMesh* mesh) override;
    void RedrawMeshList() override { calls.push_back("RedrawMeshList"); }

    void ClearMaterialTree() override;  // deletes the colour records
    void* AddMaterialItem(void* parentItem, const std::string& text, int image, void* data, int dataKind) override;
    // Appends from image 7 on, as the tree's seven icons come first.
    int AddSwatch(int listKind, COLORREF colour, int index) override;

    int playing = 0;
    CEngineClass* engine = nullptr;
    std::string tickedMotion;           // the key row that is ticked; empty for none
    std::vector<int> loadCheckedCalls;  // startPlaying of each LoadCheckedMotion
    int keyRows = 0;
    std::vector<TreeRow> nodeRows;
    std::vector<TreeRow> materialRows;
    std::vector<MeshRow> meshRows;
    std::vector<SwatchCall> swatches;
    int nextTreeImage = IMAGE_FIRST_SWATCH;
    std::vector<std::string> calls;  // ResetMeshList, AddMeshRow, RedrawMeshList in order
};
