// Motion files, read for a fixed skeleton and played at several frames.
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "tools/FileWriters.h"

namespace {

// A 20-node chain with one mesh on it, loaded once: enough nodes for the
// sample motions, which seed the corpus.
CModel& Skeleton() {
    // Built on the first call and never freed, so every input reuses one loaded model;
    // PrepareEngine and CreateGlobalLists run only here, once, before that model is read.
    static CModel* model = [] {
        writers::ModelSpec layout;
        writers::MaterialSpec material;
        material.name = "m";
        layout.materials.push_back(material);
        // Node i gives i - 1 as its second field, linking the nodes one after another from node 0,
        // which gets -1.
        for (int i = 0; i < 20; ++i) layout.nodes.push_back(writers::NodeSpec{"n", i - 1, {0, 1, 0}, {}});
        writers::MeshSpec mesh;
        mesh.name = "mesh";
        mesh.vertexNodes = {0, 2, 4};
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.normalNodes = {3};
        mesh.normals = {{0, 0, 1}};
        writers::GroupSpec group;
        group.material = "m";
        group.normalCount = 1;
        group.strips = {writers::StripSpec::Strip({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}})};
        mesh.groups = {group};
        layout.meshes.push_back(mesh);
        const std::vector<std::uint8_t> bytes = writers::WriteModel(layout).bytes;

        PrepareEngine();
        CreateGlobalLists();
        auto* loaded = new CModel;
        CFileReader reader;
        // If the engine refused this skeleton, no input could be tested, so the run stops at once.
        if (!reader.OpenBytes(bytes.data(), bytes.size()) || !ReadMaterials(&reader) || !loaded->Read(&reader))
            __builtin_trap();
        return loaded;
    }();
    return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CModel& model = Skeleton();
    CFileReader reader;
    if (!reader.OpenBytes(data, size)) return 0;
    // Each input gets a fresh motion on the shared model; DeleteMotion below runs whether reading
    // succeeded or not, so the next input starts with none.
    model.motion = new CMotion;
    // The motion is read against the skeleton's node count, 20 here.
    if (model.motion->Read(&reader, model.nodeCount)) {
        Exercise(model);
    } else if (reader.Reason().empty()) {
        // A refusal without a reason is treated as a crash.
        __builtin_trap();
    }
    model.DeleteMotion();
    return 0;
}
