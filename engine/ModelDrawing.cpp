// Lighting on the processor, chrome mapping, and drawing the posed meshes as
// strips and fans in immediate mode.
#include "Material.h"
#include "Mesh.h"
#include "MeshGroup.h"
#include "Model.h"
#include "Strip.h"
#include "gl/GLTable.h"

using namespace gl;

namespace {

// The light travels along -Z in world space.
const CVector3 kLightVector = {0, 0, -1};
const float kAmbientLevel = 32.0f;   // a normal facing along the light
const float kLevelRange = 192.0f;    // up to 224 for normals facing against it
const float kWrap = 1.5f;            // every d <= -0.5 gets the brightest level
const float kFullScale = 255.0f;

// The shading intensity in [0, 1] for d, a normal's dot product with its
// node's light vector.
inline float ShadeLevel(float d) {
    // Only the top is clamped; below -0.5, t falls to 0 or less and the level stays at 224.
    if (d > 1) d = 1;
    // Worked values: d = 1 gives t = 1 and level 32 (0.125); d = 0 gives t = 1/3 and level 160
    // (0.627); d = -0.5 gives t = 0 and level 224 (0.878), the brightest.
    const float t = (kWrap - 1 + d) / kWrap;
    float level = kAmbientLevel + kLevelRange;
    if (t > 0) level -= kLevelRange * t;
    if (level < 0) level = 0;
    if (level > kFullScale) level = kFullScale;
    return level / kFullScale;
}

}  // namespace

// Reads lightDirs, so ComputeLighting must have filled it for the current pose.
float CModel::ShadeNormal(int node, const CVector3* normal) { return ShadeLevel(Vec3Dot(normal, &lightDirs[node])); }

void CModel::ComputeChromeUV(float* uvOut, int node, const CVector3* normal) {
    // Draw increments frameCounter, so each node's axes are rebuilt at most once between two Draw
    // calls and reused for its other chrome normals.
    if (chromeStamps[node] != frameCounter) {
        const CMatrix34& world = worldMatrices[node];
        // The eye sits at the world origin.
        const CVector3 origin = {0, 0, 0};
        CVector3 eye;
        Vec3Scale(&origin, -1, &eye);
        const CVector3 translation = {world.m[0][3], world.m[1][3], world.m[2][3]};
        Vec3Add(&eye, &translation, &eye);
        // eye is the node's translation, normalised; a node lying on the Z axis makes it parallel
        // to forward, so both crosses and both axes are zero and the coordinates come out as (0,
        // 0).
        Vec3Normalize(&eye);
        const CVector3 forward = {0, 0, 1};
        CVector3 a, b;
        Vec3Cross(&eye, &forward, &a);
        Vec3Normalize(&a);
        Vec3Cross(&eye, &a, &b);
        Vec3Normalize(&b);
        MatRotateVector(&a, &world, &chromeAxisV[node]);
        MatRotateVector(&b, &world, &chromeAxisU[node]);
        chromeStamps[node] = frameCounter;
    }
    uvOut[0] = Vec3Dot(normal, &chromeAxisU[node]);
    uvOut[1] = Vec3Dot(normal, &chromeAxisV[node]);
}

void CModel::ComputeLighting() {
    if (!lightDirs) return;
    // Uses the world matrices as they stand, so the pose must be set before this runs.
    for (int i = 0; i < nodeCount; ++i) MatRotateVector(&kLightVector, &worldMatrices[i], &lightDirs[i]);

    for (int m = 0; m < meshCount; ++m) {
        CMesh& mesh = meshes[m];
        const FileVector3* normal = mesh.normals;
        const FileInt* node = mesh.normalNodes;
        CVector3* lit = mesh.litColours;
        // Locals, so that the stores to litColours cannot make them reload.
        const float red = mesh.colour[0], green = mesh.colour[1], blue = mesh.colour[2];
        int lightNode = -1;
        CVector3 light = {0, 0, 0};
        // normal, node and lit advance together across all groups; CMesh::Read makes the groups'
        // normal counts sum to the mesh's, so the walk ends exactly at the arrays' end.
        for (int g = 0; g < mesh.groupCount; ++g) {
            const CMeshGroup& group = mesh.groups[g];
            const bool chrome = group.material->chrome != 0;
            for (int n = 0; n < group.normalCount; ++n, ++normal, ++node, ++lit) {
                if (*node != lightNode) {
                    lightNode = *node;
                    light = lightDirs[lightNode];
                }
                const CVector3 direction = normal->Vector();
                const float intensity = ShadeLevel(Vec3Dot(&direction, &light));
                // The normal's index in the mesh picks its chromeUVs slot, which Draw reads
                // through corner.normal.
                if (chrome) ComputeChromeUV(mesh.chromeUVs[normal - mesh.normals], *node, &direction);
                lit->x = intensity * red;
                lit->y = intensity * green;
                lit->z = intensity * blue;
            }
        }
    }
}

void CModel::Draw() {
    if (!meshes) return;
    // Incremented before drawing, so chrome axes stamped under the previous count are rebuilt on
    // the next lighting pass.
    ++frameCounter;
    for (int m = 0; m < meshCount; ++m) {
        const CMesh& mesh = meshes[m];
        if (!mesh.visible) continue;
        for (int g = 0; g < mesh.groupCount; ++g) {
            const CMeshGroup& group = mesh.groups[g];
            CMaterial& material = *group.material;
            material.Apply();
            const bool chrome = material.chrome != 0;
            for (int s = 0; s < group.stripCount; ++s) {
                const CStrip& strip = group.strips[s];
                int n = strip.count;
                // A negative count means a fan: -5 draws a fan of 5 corners, while 5 draws a strip
                // of 5.
                if (n < 0) {
                    n = -n;
                    glBegin(GL_TRIANGLE_FAN);
                } else {
                    glBegin(GL_TRIANGLE_STRIP);
                }
                for (int c = 0; c < n; ++c) {
                    const StripCorner& corner = strip.corners[c];
                    if (chrome)
                        glTexCoord2fv(mesh.chromeUVs[corner.normal]);
                    else
                        glTexCoord2f(corner.u, corner.v);
                    // The colour comes from the corner's normal and the position from its vertex,
                    // so Animate and ComputeLighting must have run for this pose.
                    glColor3fv(&mesh.litColours[corner.normal].x);
                    glVertex3fv(&mesh.skinnedVertices[corner.vertex].x);
                }
                glEnd();
            }
        }
    }
}
