#include "Framing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "Camera.h"
#include "Mesh.h"
#include "Model.h"

namespace {

// The nearest a framed point may come to the eye: just beyond the near
// plane, so that rounding never clips it.
constexpr double kNearestDepth = 1.01;

using PointVisitor = std::function<void(double x, double y, double z)>;
using PointSource = std::function<void(const PointVisitor&)>;

// The rotation CCamera::Apply makes, Rx * Ry * Rz, in double precision.
struct Turn {
    double m[3][3];

    Turn(float angleX, float angleY, float angleZ) {
        const double toRadians = M_PI / 180.0;
        const double cx = std::cos(angleX * toRadians), sx = std::sin(angleX * toRadians);
        const double cy = std::cos(angleY * toRadians), sy = std::sin(angleY * toRadians);
        const double cz = std::cos(angleZ * toRadians), sz = std::sin(angleZ * toRadians);
        const double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
        const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
        const double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
        double xy[3][3];
        Multiply(rx, ry, xy);
        Multiply(xy, rz, m);
    }

    static void Multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    }

    void Apply(double x, double y, double z, double out[3]) const {
        for (int r = 0; r < 3; ++r) out[r] = m[r][0] * x + m[r][1] * y + m[r][2] * z;
    }
};

bool Finite(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Two passes over the points: the first finds the turned bounding box and so
// the centre, the second the distance at which the farthest-reaching point
// touches the fill line. A point at turned (X, Y, Z) lies at depth z - Z
// before the eye and shows at |Y - y| / (depth * tan(fov / 2)) of the half
// height, so the eye must stand at z >= Z + |Y - y| / (fill * tan(fov / 2)),
// and likewise across the width with the aspect ratio.
bool Fit(const PointSource& points, float aspect, CCamera* camera, float fovDegrees, float fill) {
    if (!(aspect > 0) || !(fill > 0) || !(fovDegrees > 0 && fovDegrees < 180)) return false;
    const Turn turn(camera->angleX, camera->angleY, camera->angleZ);
    const double inf = std::numeric_limits<double>::infinity();
    double low[3] = {inf, inf, inf}, high[3] = {-inf, -inf, -inf};
    bool any = false;
    points([&](double x, double y, double z) {
        if (!Finite(x, y, z)) return;
        double r[3];
        turn.Apply(x, y, z, r);
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], r[i]);
            high[i] = std::max(high[i], r[i]);
        }
        any = true;
    });
    if (!any) return false;

    const double centreX = (low[0] + high[0]) / 2, centreY = (low[1] + high[1]) / 2;
    const double spreadY = fill * std::tan(fovDegrees * M_PI / 360.0);
    const double spreadX = spreadY * aspect;
    double eyeZ = high[2] + kNearestDepth;
    points([&](double x, double y, double z) {
        if (!Finite(x, y, z)) return;
        double r[3];
        turn.Apply(x, y, z, r);
        const double reach = std::max(std::fabs(r[1] - centreY) / spreadY, std::fabs(r[0] - centreX) / spreadX);
        eyeZ = std::max(eyeZ, r[2] + reach);
    });

    const float x = static_cast<float>(centreX), y = static_cast<float>(centreY), z = static_cast<float>(eyeZ);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    camera->x = x;
    camera->y = y;
    camera->z = z;
    return true;
}

}  // namespace

bool FitPointsToView(const CVector3* points, std::size_t count, float aspect, CCamera* camera, float fovDegrees,
                     float fill) {
    if (!points) return false;
    return Fit(
        [&](const PointVisitor& visit) {
            for (std::size_t i = 0; i < count; ++i) visit(points[i].x, points[i].y, points[i].z);
        },
        aspect, camera, fovDegrees, fill);
}

bool FitModelToView(const CModel& model, float aspect, CCamera* camera, float fovDegrees, float fill) {
    if (!model.meshes || !model.worldMatrices) return false;
    bool anyVisible = false;
    for (int m = 0; m < model.meshCount; ++m) anyVisible |= model.meshes[m].visible && model.meshes[m].vertexCount > 0;
    return Fit(
        [&](const PointVisitor& visit) {
            for (int m = 0; m < model.meshCount; ++m) {
                const CMesh& mesh = model.meshes[m];
                if (anyVisible && !mesh.visible) continue;
                for (int v = 0; v < mesh.vertexCount; ++v) {
                    // The reader has checked every vertex node against the node count.
                    const CVector3 local = mesh.vertices[v].Vector();
                    CVector3 world;
                    MatTransformPoint(&local, &model.worldMatrices[mesh.vertexNodes[v]], &world);
                    visit(world.x, world.y, world.z);
                }
            }
        },
        aspect, camera, fovDegrees, fill);
}
