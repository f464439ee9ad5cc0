// A work pane for the view tests: the playing flag, a count of the
// LoadCheckedMotion requests that playback ticks make, and rows kept only
// long enough to free the colour records the bridge hands over.
#pragma once

#include <vector>

#include "editor/WorkPaneLink.h"

class StandInPane : public CWorkPaneLink {
public:
    ~StandInPane() override { ClearMaterialTree(); }

    int IsPlaying() const override { return playing; }
    void SetPlaying(int value) override { playing = value; }
    // No key row is ever ticked here.
    int LoadCheckedMotion(int startPlaying) override;
    void ClearKeyList() override {}

    void ClearNodeTree() override {}
    void* AddNodeItem(const std::string&, void*, CNode*) override { return &nodeItem; }
    void* FirstRootNodeItem() override { return nullptr; }

    void ResetMeshList() override {}
    void AddMeshRow(int, const std::string&, COLORREF, CMesh*) override {}
    void RedrawMeshList() override {}

    void ClearMaterialTree() override;
    void* AddMaterialItem(void* parentItem, const std::string& text, int image, void* data, int dataKind) override;
    int AddSwatch(int, COLORREF, int index) override { return index < 0 ? nextSwatch++ : 0; }

    int playing = 0;
    int loadCheckedCalls = 0;

private:
    int nodeItem = 0;
    int materialItem = 0;
    int nextSwatch = IMAGE_FIRST_SWATCH;
    std::vector<void*> colourRecords;
};
