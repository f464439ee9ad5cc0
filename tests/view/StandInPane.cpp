/*
 * Counts LoadCheckedMotion calls and keeps colour-kind material data so ClearMaterialTree can
 * delete it.
 */
#include "StandInPane.h"

#include "editor/ColourRecord.h"

int StandInPane::LoadCheckedMotion(int) {
    ++loadCheckedCalls;
    return 0;
}

void StandInPane::ClearMaterialTree() {
    for (void* record : colourRecords) delete static_cast<CColourRecord*>(record);
    colourRecords.clear();
}

void* StandInPane::AddMaterialItem(void*, const std::string&, int, void* data, int dataKind) {
    // Data of other kinds is not kept and never freed here.
    if (dataKind == MATERIAL_DATA_COLOUR) colourRecords.push_back(data);
    return &materialItem;
}
