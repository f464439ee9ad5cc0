/*
 * Keeps in memory what the engine bridge asks of a work pane, so tests can inspect it. The node
 * and material trees are flat vectors of TreeRow, and the handles given back encode a row index,
 * so a later call can name a parent. The mesh list keeps MeshRow entries plus a log of its calls,
 * and swatch requests are listed in order. A motion is loaded through engine only when
 * tickedMotion is set. Material rows of the colour kind own their records, which are freed when
 * the tree is cleared and in the destructor.
 */
#include "FakeWorkPane.h"

#include <cstdint>

#include "editor/ColourRecord.h"
#include "editor/EngineClass.h"

namespace {

// Handles are row numbers + 1, so that null stays "none".
void* Handle(size_t row) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(row + 1)); }
// A null handle gives -1, the top-level parent value in TreeRow.
int RowOf(void* handle) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle)) - 1; }

}  // namespace

// Frees any colour records still held, so records handed over and never cleared do not leak.
FakeWorkPane::~FakeWorkPane() { ClearMaterialTree(); }

int FakeWorkPane::LoadCheckedMotion(int startPlaying) {
    loadCheckedCalls.push_back(startPlaying);
    // With no ticked row, playing is left unchanged and nothing is loaded.
    if (tickedMotion.empty()) return 0;
    engine->LoadFile(tickedMotion);
    if (startPlaying) playing = 1;
    return playing;
}

void FakeWorkPane::ClearNodeTree() { nodeRows.clear(); }

void* FakeWorkPane::AddNodeItem(const std::string& name, void* parentItem, CNode* node) {
    nodeRows.push_back(TreeRow{name, RowOf(parentItem), 0, node, 0});
    return Handle(nodeRows.size() - 1);
}

void* FakeWorkPane::FirstRootNodeItem() {
    for (size_t i = 0; i < nodeRows.size(); ++i)
        if (nodeRows[i].parent == -1) return Handle(i);
    return nullptr;
}

void FakeWorkPane::ResetMeshList() {
    meshRows.clear();
    calls.push_back("ResetMeshList");
}

void FakeWorkPane::AddMeshRow(int row, const std::string& name, COLORREF swatch, CMesh* mesh) {
    meshRows.push_back(MeshRow{row, name, swatch, mesh});
    calls.push_back("AddMeshRow");
}

void FakeWorkPane::ClearMaterialTree() {
    for (TreeRow& row : materialRows)
        if (row.dataKind == MATERIAL_DATA_COLOUR) delete static_cast<CColourRecord*>(row.data);
    materialRows.clear();
}

void* FakeWorkPane::AddMaterialItem(void* parentItem, const std::string& text, int image, void* data, int dataKind) {
    materialRows.push_back(TreeRow{text, RowOf(parentItem), image, data, dataKind});
    return Handle(materialRows.size() - 1);
}

int FakeWorkPane::AddSwatch(int listKind, COLORREF colour, int index) {
    swatches.push_back(SwatchCall{listKind, colour, index});
    // Index -1 appends: the first append returns IMAGE_FIRST_SWATCH and the next one returns that
    // plus one. Any other index replaces an entry and returns 0.
    return index == -1 ? nextTreeImage++ : 0;
}
