/*
 * Builds the engine tests' fixtures. TempFolder makes a unique folder and removes its whole tree
 * when destroyed. InChild runs a body in a forked process under a time limit. The spec builders
 * return writer layouts, and LoadModel and LoadMotion write those layouts into a TempFolder and
 * load them through CModel. LoadModel rebuilds the global lists first, so each load starts from
 * fresh lists.
 */
#include "Fixtures.h"

#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Texture.h"
#include "tests/support/ChildWait.h"

TempFolder::TempFolder() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/anvara-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // FTW_DEPTH visits a folder's contents before the folder, so remove always finds the folder
    // empty. FTW_PHYS deletes links themselves and never follows them out of the folder. 16 caps
    // the descriptors nftw holds open. A nonzero result from remove stops the walk.
    nftw(
        m_path.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = m_path + "/" + name;
    if (!writers::SaveFile(path, bytes)) throw std::runtime_error("cannot write " + path);
    return path;
}

namespace fixtures {

int InChild(const std::function<bool()>& body) {
    const double limit = 30;
    const pid_t child = fork();
    if (child == 0) {
        alarm(ChildAlarm(limit));
        // _exit rather than exit, so the child neither runs the parent's atexit handlers nor
        // flushes its copied stdio buffers a second time.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    // A wait that fails or times out reports -1, the same value as a child killed by a signal.
    if (!WaitForChild(child, limit, "a forked test child", &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using namespace writers;

ModelSpec Triangle() {
    ModelSpec model;
    MaterialSpec material;
    material.name = "m";
    model.materials.push_back(material);
    model.nodes.push_back(NodeSpec{"root", -1, {}, {}});
    MeshSpec mesh;
    mesh.name = "tri";
    mesh.vertexNodes = {0, 0, 0};
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normalNodes = {0};
    mesh.normals = {{0, 0, 1}};
    GroupSpec group;
    group.material = "m";
    group.normalCount = 1;
    group.strips = {StripSpec::Strip({{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}})};
    mesh.groups = {group};
    model.meshes.push_back(mesh);
    return model;
}

ModelSpec Assorted() {
    ModelSpec model;
    MaterialSpec skin;
    skin.name = "skin";
    skin.ambient = {0.1f, 0.2f, 0.3f, 1};
    skin.shininess = 32;
    skin.texture = "skin";
    MaterialSpec plain;
    plain.name = "plain";
    model.materials = {skin, MaterialSpec{}, plain};  // the middle one is an empty record

    model.nodes.push_back(NodeSpec{"pelvis", -1, {0, 0, 1}, {}});
    // Each component is 0.70710678, the square root of one half, so the two squares add to 1 and
    // the quaternion has unit length.
    model.nodes.push_back(NodeSpec{"spine", 0, {0, 1, 0}, {0, 0, 0.70710678f, 0.70710678f}});
    model.nodes.push_back(NodeSpec{"", -1, {2, 0, 0}, {}});  // a second root, without a name

    MeshSpec body;
    body.name = "body";
    // The first three vertices hang on node 0 and the last three on node 1. The normals split two
    // and two in the same way.
    body.vertexNodes = {0, 0, 0, 1, 1, 1};
    body.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
    body.normalNodes = {0, 0, 1, 1};
    body.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    GroupSpec first;
    first.material = "skin";
    first.normalCount = 2;
    first.strips = {StripSpec::Strip({{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 1}, {3, 1, 1, 1}, {4, 1, 0, 2}})};
    GroupSpec second;
    second.material = "plain";
    second.normalCount = 2;
    second.strips = {StripSpec::Fan({{0, 2, 0, 0}, {1, 2, 0, 0}, {3, 3, 0, 0}, {5, 3, 0, 0}, {4, 2, 0, 0}}),
                     StripSpec::Strip({})};
    body.groups = {first, second};

    MeshSpec cap;
    cap.name = "cap";
    cap.vertexNodes = {2, 2, 2};
    cap.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    cap.normalNodes = {2};
    cap.normals = {{0, 0, 1}};
    GroupSpec only;
    only.material = "plain";
    only.normalCount = 1;
    only.strips = {StripSpec::Fan({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}})};
    cap.groups = {only};

    model.meshes = {body, MeshSpec{}, cap};  // the middle one is an empty record
    return model;
}

MotionSpec Motion(int keyCount) {
    MotionSpec motion;
    motion.keyCount = keyCount;
    // These parents match Assorted's nodes: a root, a child of node 0, and a second root.
    const int parents[3] = {-1, 0, -1};
    for (int t = 0; t < 3; ++t) {
        TrackSpec track;
        track.parent = parents[t];
        // Key k's first vector is (k, 0, 0), so every key in a track differs and a test can tell
        // which key it sees.
        for (int k = 0; k < keyCount; ++k) track.keys.push_back(KeySpec{{static_cast<float>(k), 0, 0}, {}});
        motion.tracks.push_back(track);
    }
    return motion;
}

TgaSpec Image(int side, int depth) {
    TgaSpec image;
    image.width = image.height = static_cast<std::uint16_t>(side);
    image.depth = static_cast<std::uint8_t>(depth);
    const std::uint8_t pixel[4] = {10, 20, 30, 40};
    // Each pixel takes the first depth/8 bytes of the pattern. For example, side 2 at depth 24
    // gives four pixels of 10, 20, 30, which is 12 bytes.
    for (int i = 0; i < side * side; ++i) image.pixels.insert(image.pixels.end(), pixel, pixel + depth / 8);
    return image;
}

bool LoadModel(CModel* model, const TempFolder& folder, const writers::ModelSpec& layout) {
    model->Clear();
    // The lists are destroyed and recreated so nothing from an earlier model survives. The texture
    // folder is then set before Load, so Load looks up textures in folder.
    DestroyGlobalLists();
    if (!CreateGlobalLists()) return false;
    SetTextureFolder(folder.Path());
    const std::string path = folder.Write("model.mby", writers::WriteModel(layout).bytes);
    // Load runs only after SetName succeeds.
    return model->SetName(path.c_str()) && model->Load();
}

bool LoadMotion(CModel* model, const TempFolder& folder, const writers::MotionSpec& layout) {
    // The old motion is deleted first, so a failed load leaves the model with no motion rather
    // than the previous one.
    model->DeleteMotion();
    return model->LoadMotion(folder.Write("motion.key", writers::WriteMotion(layout).bytes).c_str());
}

writers::MaterialSpec Material(const std::string& name, const std::string& texture) {
    writers::MaterialSpec material;
    material.name = name;
    material.texture = texture;
    return material;
}

writers::Quat Upright() { return {0.70710678f, 0, 0, 0.70710678f}; }

}  // namespace fixtures
