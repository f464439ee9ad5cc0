/*
 * Generates grid models and their motions with the project's file writers, in a folder under
 * TMPDIR or /tmp. Each size, node and key combination is written at most once per process.
 * GridModel and GridMotion both call Write and differ only in the extension of the path they
 * return. FileSize reports a file's bytes, or -1.
 */
#include "BenchModels.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "tools/FileWriters.h"

namespace {

std::string Folder() {
    // The path is computed on the first call only, and an existing folder is reused.
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string path = std::string(base && *base ? base : "/tmp") + "/anvara-bench";
        mkdir(path.c_str(), 0755);
        return path;
    }();
    return folder;
}

std::string Name(int side, int nodeCount, int keyCount) {
    return Folder() + "/grid-" + std::to_string(side) + "-" + std::to_string(nodeCount) + "-" +
           std::to_string(keyCount);
}

void Write(int side, int nodeCount, int keyCount) {
    // The set starts empty in each process, so files left by an earlier run are rewritten once and
    // then reused for the rest of the run.
    static std::set<std::string> written;
    const std::string name = Name(side, nodeCount, keyCount);
    if (!written.insert(name).second) return;

    writers::ModelSpec model;
    writers::MaterialSpec material;
    material.name = "grid";
    model.materials.push_back(material);
    for (int i = 0; i < nodeCount; ++i)
        model.nodes.push_back(writers::NodeSpec{"node" + std::to_string(i), i - 1, {0, 0.01f, 0}, {}});

    writers::MeshSpec mesh;
    mesh.name = "grid";
    const size_t count = static_cast<size_t>(side) * side;
    mesh.vertexNodes.reserve(count);
    mesh.vertices.reserve(count);
    for (int row = 0; row < side; ++row) {
        // Rows are shared out evenly among the nodes. With side 1000 and 60 nodes, rows 0–16 map
        // to node 0, row 17 maps to node 1 (1020 / 1000), and row 999 maps to node 59.
        const int node = row * nodeCount / side;
        for (int column = 0; column < side; ++column) {
            mesh.vertexNodes.push_back(node);
            // Columns are 0.01 apart and rows 0.001 apart.
            mesh.vertices.push_back({column * 0.01f, 0, row * 0.001f});
            mesh.normalNodes.push_back(node);
            // The angle lies in [0, 1) radians, so the unit normals turn across the x–z plane
            // along each row.
            const float angle = static_cast<float>(column) / side;
            mesh.normals.push_back({std::sin(angle), 0, std::cos(angle)});
        }
    }
    writers::GroupSpec group;
    group.material = "grid";
    group.normalCount = static_cast<int>(count);
    // One strip per pair of adjacent rows gives side - 1 strips of 2 × side corners, alternating
    // above and below. For side 1000 that is 999 strips of 1,998 triangles, about two million in
    // all.
    for (int row = 0; row + 1 < side; ++row) {
        std::vector<writers::CornerSpec> corners;
        corners.reserve(2 * static_cast<size_t>(side));
        for (int column = 0; column < side; ++column) {
            const int below = row * side + column, above = below + side;
            // Each corner carries the same index twice, matching one normal per vertex.
            corners.push_back({above, above, 0, 0});
            corners.push_back({below, below, 0, 0});
        }
        group.strips.push_back(writers::StripSpec::Strip(std::move(corners)));
    }
    mesh.groups.push_back(std::move(group));
    model.meshes.push_back(std::move(mesh));
    writers::SaveFile(name + ".mby", writers::WriteModel(model, false).bytes);

    // No .key file is written when keyCount is 0.
    if (keyCount > 0) {
        writers::MotionSpec motion;
        motion.keyCount = keyCount;
        for (int i = 0; i < nodeCount; ++i) {
            writers::TrackSpec track;
            track.parent = i - 1;
            for (int k = 0; k < keyCount; ++k) {
                // Each key gets a small angle, at most 0.05 in size, varying with the key and
                // shifted by the node index so that neighbouring nodes move out of step.
                const float angle = 0.05f * std::sin(k * 0.3f + i);
                track.keys.push_back({{0, 0.01f, 0}, {std::sin(angle), 0, 0, std::cos(angle)}});
            }
            motion.tracks.push_back(std::move(track));
        }
        writers::SaveFile(name + ".key", writers::WriteMotion(motion).bytes);
    }
}

}  // namespace

std::string GridModel(int side, int nodeCount, int keyCount) {
    Write(side, nodeCount, keyCount);
    return Name(side, nodeCount, keyCount) + ".mby";
}

std::string GridMotion(int side, int nodeCount, int keyCount) {
    Write(side, nodeCount, keyCount);
    return Name(side, nodeCount, keyCount) + ".key";
}

long long FileSize(const std::string& path) {
    struct stat status;
    // Returns -1 when stat fails, for example for a missing file.
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}
