/*
 * Computes the box round every mesh vertex in the rest pose. RestPoseInto fills one matrix per
 * node into a local vector, each vertex is carried through its node's matrix, and the finite
 * results widen a running low and high corner.
 */
#include "RestPose.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Mesh.h"
#include "Model.h"

bool RestPoseBounds(const CModel& model, CVector3* low, CVector3* high) {
    // Without nodes or meshes there is nothing to place.
    if (!model.nodes || !model.meshes || model.nodeCount <= 0) return false;
    std::vector<CMatrix34> rest(static_cast<std::size_t>(model.nodeCount));
    model.RestPoseInto(rest.data());

    const float inf = std::numeric_limits<float>::infinity();
    // Starting from +inf and -inf lets the first finite point set both corners.
    CVector3 lo = {inf, inf, inf}, hi = {-inf, -inf, -inf};
    bool any = false;
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        for (int v = 0; v < mesh.vertexCount; ++v) {
            // The reader has checked every vertex node against the node count.
            const CVector3 local = mesh.vertices[v].Vector();
            CVector3 p;
            MatTransformPoint(&local, &rest[mesh.vertexNodes[v]], &p);
            // A point with a NaN or infinite coordinate would stretch the box to infinity or spoil
            // the min and max, so it is skipped.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            any = true;
        }
    }
    // any stays false when the meshes have no vertices or none of them is finite.
    if (!any) return false;
    *low = lo;
    *high = hi;
    return true;
}
