// Framing: where the camera goes so that a model fills 80 % of the view's
// height, worked by hand for boxes and turned cameras, and checked again by
// projecting every point as the window's frustum does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Camera.h"
#include "engine/Framing.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "gl/NullDriver.h"
#include "tests/support/Fixtures.h"

namespace {

const double kTan30 = std::tan(M_PI / 6);
// A point reaching 80 % of the half height at depth d stands 0.8 * tan 30 * d off the axis.
const double kSpread = 0.8 * kTan30;

std::vector<CVector3> Box(CVector3 low, CVector3 high) {
    std::vector<CVector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
    return corners;
}

// How far out the farthest point shows, as a share of the half height or the
// half width (whichever it reaches more of), and the lowest depth before the
// eye, projected as T(-x,-y,-z) * Rx * Ry * Rz and a 60-degree frustum do.
struct Projected {
    double reach = 0;
    double nearest = std::numeric_limits<double>::infinity();
};

Projected Project(const std::vector<CVector3>& points, const CCamera& camera, double aspect) {
    const double r = M_PI / 180;
    const double ax = camera.angleX * r, ay = camera.angleY * r, az = camera.angleZ * r;
    Projected result;
    for (const CVector3& p : points) {
        // Rz, then Ry, then Rx, each as glRotatef turns.
        const double x1 = std::cos(az) * p.x - std::sin(az) * p.y, y1 = std::sin(az) * p.x + std::cos(az) * p.y;
        const double z1 = p.z;
        const double x2 = std::cos(ay) * x1 + std::sin(ay) * z1, z2 = -std::sin(ay) * x1 + std::cos(ay) * z1;
        const double y3 = std::cos(ax) * y1 - std::sin(ax) * z2, z3 = std::sin(ax) * y1 + std::cos(ax) * z2;
        const double depth = camera.z - z3;
        const double ndcX = (x2 - camera.x) / (depth * kTan30 * aspect), ndcY = (y3 - camera.y) / (depth * kTan30);
        result.reach = std::max({result.reach, std::fabs(ndcX), std::fabs(ndcY)});
        result.nearest = std::min(result.nearest, depth);
    }
    return result;
}

TEST(Framing, BoxesAndTurnedCamerasByHand) {
    const struct Row {
        const char* what;
        std::vector<CVector3> points;
        float angleX, angleY, aspect;
        double x, y, z;
    } rows[] = {
        // Eye at the front face (z 0.5) plus 0.5 / (0.8 tan 30).
        {"a unit cube at the origin", Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), 0, 0, 1, 0, 0,
         0.5 + 0.5 / kSpread},
        // Centred on (3, 1); the height (4) outreaches the width (2) of a view twice as wide.
        {"a box off the centre in a wide view", Box({2, -1, 0}, {4, 3, 1}), 0, 0, 2, 3, 1, 1 + 2 / kSpread},
        // Too wide for a square view: its width decides, at 3 either side.
        {"a flat, wide box", Box({-3, -0.25f, 0}, {3, 0.25f, 0}), 0, 0, 1, 0, 0, 3 / kSpread},
        // Ry(90) turns (x, y, z) into (z, y, -x): X in [-1, 1], Y in [0, 2], Z in [-3, -1].
        {"a camera turned about Y", Box({1, 0, -1}, {3, 2, 1}), 0, 90, 1, 0, 1, -1 + 1 / kSpread},
        // Rx(90) turns (x, y, z) into (x, -z, y): X in [2, 4], Y in [-1, 0], Z in [-1, 3].
        {"a camera turned about X", Box({2, -1, 0}, {4, 3, 1}), 90, 0, 1, 3, -0.5, 3 + 1 / kSpread},
        // Rx(90) * Ry(90) turns (x, y, z) into (z, x, y): X in [-1, 1], Y in [1, 3], Z in [0, 2].
        {"a camera turned about both", Box({1, 0, -1}, {3, 2, 1}), 90, 90, 1, 0, 2, 2 + 1 / kSpread},
        // 0.005 / kSpread would put the eye inside the near plane.
        {"a model smaller than the near plane allows", Box({-0.005f, -0.005f, -0.005f}, {0.005f, 0.005f, 0.005f}), 0,
         0, 1, 0, 0, 0.005 + 1.01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCamera camera;
        camera.angleX = row.angleX;
        camera.angleY = row.angleY;
        ASSERT_TRUE(FitPointsToView(row.points.data(), row.points.size(), row.aspect, &camera));
        EXPECT_NEAR(camera.x, row.x, 1e-4);
        EXPECT_NEAR(camera.y, row.y, 1e-4);
        EXPECT_NEAR(camera.z, row.z, 1e-4);
        EXPECT_FLOAT_EQ(camera.angleX, row.angleX);
        EXPECT_FLOAT_EQ(camera.angleY, row.angleY);
        const Projected shown = Project(row.points, camera, row.aspect);
        EXPECT_GE(shown.nearest, 1.0) << "nothing crosses the near plane";
        // A model held off by the near plane fills less.
        if (shown.nearest > 1.02) {
            EXPECT_NEAR(shown.reach, 0.8, 1e-4) << "the farthest point touches 80 %";
        } else {
            EXPECT_LT(shown.reach, 0.8);
        }
    }
}

TEST(Framing, LeavesOutPointsThatAreNotFiniteAndRefusesWhenNoneAreLeft) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CVector3> points = Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    points.push_back({inf, 0, 0});
    points.push_back({0, nan, 0});
    CCamera camera;
    ASSERT_TRUE(FitPointsToView(points.data(), points.size(), 1, &camera));
    EXPECT_NEAR(camera.z, 0.5 + 0.5 / kSpread, 1e-4);

    const std::vector<CVector3> broken = {{inf, 0, 0}, {0, 0, nan}};
    const std::vector<CVector3> huge = {{0, -3e38f, 0}, {0, 3e38f, 0}};
    const std::vector<CVector3> none;
    struct {
        const char* what;
        const std::vector<CVector3>& points;
        float aspect;
    } refusals[] = {{"no finite point", broken, 1}, {"no point", none, 1}, {"a view of no width", points, 0},
                    {"an eye beyond any float", huge, 1}};
    for (const auto& refusal : refusals) {
        CCamera untouched;
        untouched.x = 7;
        EXPECT_FALSE(FitPointsToView(refusal.points.data(), refusal.points.size(), refusal.aspect, &untouched))
            << refusal.what;
        EXPECT_EQ(untouched.x, 7) << refusal.what;
        EXPECT_EQ(untouched.z, 5) << refusal.what;
    }
}

// A model of two unit cubes: "near" on the root at the origin, "far" on a
// node 10 units along X. The root's rest rotation cancels the root matrix, so
// node space is world space.
class FramingAModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        writers::ModelSpec layout;
        layout.materials = {fixtures::Material("m")};
        layout.nodes = {{"root", -1, {}, fixtures::Upright()}, {"arm", 0, {10, 0, 0}, {}}};
        for (int node = 0; node < 2; ++node) {
            writers::MeshSpec mesh;
            mesh.name = node == 0 ? "near" : "far";
            for (const CVector3& corner : Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})) {
                mesh.vertices.push_back({corner.x, corner.y, corner.z});
                mesh.vertexNodes.push_back(node);
            }
            layout.meshes.push_back(mesh);
        }
        ASSERT_TRUE(fixtures::LoadModel(&model, folder, layout)) << model.LoadError();
    }
    void TearDown() override {
        model.Clear();
        DestroyGlobalLists();
    }

    TempFolder folder;
    CModel model;
};

TEST_F(FramingAModel, FramesTheVisibleMeshesInTheirPoseOrTheWholeModel) {
    const double whole = 0.5 + 5.5 / kSpread;  // x from -0.5 to 10.5, centred on 5
    const struct {
        bool nearShown, farShown;
        double x, z;
    } rows[] = {
        {true, false, 0, 0.5 + 0.5 / kSpread},
        {false, true, 10, 0.5 + 0.5 / kSpread},  // placed by its node, not at its file coordinates
        {true, true, 5, whole},
        {false, false, 5, whole},  // nothing shown: the whole model
    };
    for (const auto& row : rows) {
        model.meshes[0].visible = row.nearShown;
        model.meshes[1].visible = row.farShown;
        CCamera camera;
        ASSERT_TRUE(FitModelToView(model, 1, &camera));
        EXPECT_NEAR(camera.x, row.x, 1e-4) << row.nearShown << row.farShown;
        EXPECT_NEAR(camera.y, 0, 1e-4);
        EXPECT_NEAR(camera.z, row.z, 1e-4) << row.nearShown << row.farShown;
    }
}

}  // namespace
