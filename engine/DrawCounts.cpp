/*
 * Counts what a frame draws by walking the model's meshes, their groups and their strips. A
 * negative count marks a fan, so its absolute value is the number of corners.
 */
#include "DrawCounts.h"

#include "Mesh.h"
#include "MeshGroup.h"
#include "Model.h"
#include "Strip.h"

long long TriangleCount(const CMesh& mesh) {
    long long triangles = 0;
    for (int g = 0; g < mesh.groupCount; ++g) {
        const CMeshGroup& group = mesh.groups[g];
        for (int s = 0; s < group.stripCount; ++s) {
            // In 64 bits: the reader refuses INT_MIN, but a fan's count is negated here.
            const long long corners = group.strips[s].count < 0 ? -static_cast<long long>(group.strips[s].count)
                                                                : group.strips[s].count;
            // For example, a fan of count -5 has 5 corners and gives 3 triangles; 1 or 2 corners
            // give none.
            if (corners > 2) triangles += corners - 2;
        }
    }
    return triangles;
}

CDrawCounts CountDrawn(const CModel& model) {
    CDrawCounts counts;
    if (!model.meshes) return counts;
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        // A hidden mesh adds nothing, not even to the mesh count.
        if (!mesh.visible) continue;
        ++counts.meshes;
        counts.vertices += mesh.vertexCount;
        counts.triangles += TriangleCount(mesh);
    }
    return counts;
}
