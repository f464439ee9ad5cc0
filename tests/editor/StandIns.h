// Stand-ins for the window parts the engine bridge talks to: a work pane that
// keeps its rows as plain records, a frame bar that remembers its ranges, and
// a window that collects the messages posted to it.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/FrameBarLink.h"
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
    // Loads tickedMotion through engine when it is set; returns the flag.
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
    std::string tickedMotion;  // the key row that is ticked; empty for none
    std::vector<int> loadCheckedCalls;
    int keyRows = 0;
    std::vector<TreeRow> nodeRows;
    std::vector<TreeRow> materialRows;
    std::vector<MeshRow> meshRows;
    std::vector<SwatchCall> swatches;
    int nextTreeImage = IMAGE_FIRST_SWATCH;
    std::vector<std::string> calls;  // ResetMeshList, AddMeshRow, RedrawMeshList in order
};

class FakeFrameBar : public CFrameBarLink {
public:
    struct Range {
        int min, max;
        bool redraw;
    };
    void SetRange(int min, int max, bool redraw) override { ranges.push_back({min, max, redraw}); }
    std::vector<Range> ranges;
};

// A posted message as it arrived: the message and its two parameters.
struct Received {
    unsigned message;
    long long wParam;  // as the signed frame number it carries
    long long lParam;
    bool operator==(const Received& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

class MessageWindow : public QObject {
public:
    // Delivers what was posted to this window and returns it (and forgets it).
    std::vector<Received> Take();

protected:
    bool event(QEvent* event) override;

private:
    std::vector<Received> m_received;
};
