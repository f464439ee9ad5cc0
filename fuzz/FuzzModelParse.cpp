// Model files for breadth: each input is read as a model file is and freed,
// nothing drawn, so that many more inputs are tried per second than
// fuzz_Model (which poses, lights and draws each) manages. Every input is
// either refused with a reason or loads.
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Texture.h"

namespace {

// Textures are looked for in a folder that cannot exist (a path through a
// device file), so that each name a material gives is missed at once: a
// walk through a real folder, once for every material of an input, would
// cost more than all the rest of its parsing. The Targa reader has a
// harness of its own.
void Prepare() {
    PrepareEngine();
    SetTextureFolder("/dev/null/textures");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static bool prepared = (Prepare(), true);
    (void)prepared;
    CFileReader reader;
    if (!reader.OpenBytes(data, size)) return 0;
    CreateGlobalLists();
    CModel model;
    if (!ReadMaterials(&reader) || !model.Read(&reader)) {
        if (reader.Reason().empty()) __builtin_trap();  // every refusal has a reason
    }
    model.Clear();
    DestroyGlobalLists();
    return 0;
}
