// Posing the skeleton for the current frame and moving the vertices with it.
#include <cmath>

#include "Mesh.h"
#include "Model.h"
#include "Motion.h"

namespace {

// Interpolates track s's keys at frame f and places it under its parent.
void PoseTrack(const CMotion& motion, int s, int whole, float frac, float f, const CMatrix34& rootMatrix,
               CMatrix34* worldMatrices) {
    const CMotionTrack& track = motion.tracks[s];
    const MotionKey& k0 = track.keys[whole];
    // At and after the last key the pose holds.
    const MotionKey& k1 = (static_cast<float>(motion.keyCount - 1) > f) ? track.keys[whole + 1] : k0;
    const float inv = 1 - frac;

    // Copied out: the keys lie at any alignment.
    const CQuaternion r0 = k0.rotation, r1 = k1.rotation;
    CQuaternion q;
    QuatSlerp(&r0, &r1, frac, &q);
    CMatrix34 local;
    QuatToMatrix(&q, &local);
    local.m[0][3] = inv * k0.position.x + frac * k1.position.x;
    local.m[1][3] = inv * k0.position.y + frac * k1.position.y;
    local.m[2][3] = inv * k0.position.z + frac * k1.position.z;
    // The track's own parent stands for the node's while the motion plays.
    const CMatrix34* parent = track.parent == -1 ? &rootMatrix : &worldMatrices[track.parent];
    MatMultiply(parent, &local, &worldMatrices[s]);
}

}  // namespace

void CModel::Animate() {
    if (!worldMatrices) return;
    if (motion) {
        // A frame outside the motion is held at its nearest end; the motion
        // keeps the frame it was given.
        const float f = motion->ClampFrame(motion->currentFrame);
        const int whole = static_cast<int>(f);
        float frac = f - static_cast<float>(whole);
        if (frac < 0) frac = 0;
        else if (frac > 1) frac = 1;
        for (int s = 0; s < motion->trackCount; ++s) PoseTrack(*motion, s, whole, frac, f, rootMatrix, worldMatrices);
    } else {
        PoseRest();
    }

    for (int m = 0; m < meshCount; ++m) {
        CMesh& mesh = meshes[m];
        if (!mesh.visible) continue;
        // Neighbouring vertices mostly share a node: a local copy of its
        // matrix stays in registers, where the stores to skinnedVertices
        // (which might alias worldMatrices) cannot make it reload.
        int node = -1;
        CMatrix34 world = {};
        for (int v = 0; v < mesh.vertexCount; ++v) {
            if (mesh.vertexNodes[v] != node) {
                node = mesh.vertexNodes[v];
                world = worldMatrices[node];
            }
            const CVector3 vertex = mesh.vertices[v].Vector();
            MatTransformPoint(&vertex, &world, &mesh.skinnedVertices[v]);
        }
    }
}
