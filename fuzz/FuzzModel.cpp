// Model files: every input is either refused with a reason or loads into a
// model that can be posed, lit and drawn.
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Model.h"
#include "engine/ObjectList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static bool prepared = (PrepareEngine(), true);
    (void)prepared;
    {
        // Read from memory as a model file is, arrays handed out in place.
        CFileReader reader;
        if (!reader.OpenBytes(data, size)) return 0;
        CreateGlobalLists();
        CModel model;
        if (ReadMaterials(&reader) && model.Read(&reader)) {
            // Switch every material feature on, so chrome and blending paths run.
            for (CMaterial* material : Materials()) material->chrome = material->blend = material->alphaTest = 1;
            Exercise(model);
        } else if (reader.Reason().empty()) {
            __builtin_trap();  // every refusal has a reason
        }
        model.Clear();
        DestroyGlobalLists();
    }
    return 0;
}
