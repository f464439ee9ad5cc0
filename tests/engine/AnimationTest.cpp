// Posing the skeleton from the rest pose or a motion, and skinning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"
#include "tests/support/Fixtures.h"

namespace {

using writers::Quat;

Quat AboutY(float angle) { return {0, std::sin(angle / 2), 0, std::cos(angle / 2)}; }

void ExpectMatrix(const CMatrix34& actual, const CMatrix34& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
}

// rootMatrix * [R(q) | p], through the engine's own conversions: used only
// where the pose must be exactly a key's, bit for bit.
CMatrix34 UnderRoot(const CModel& model, const CQuaternion& q, const CVector3& p) {
    CMatrix34 local, world;
    QuatToMatrix(&q, &local);
    local.m[0][3] = p.x;
    local.m[1][3] = p.y;
    local.m[2][3] = p.z;
    MatMultiply(&model.rootMatrix, &local, &world);
    return world;
}

// A node turned `angle` about Y with its origin at (x, 0, z) in the root's
// frame, worked by hand. The root turns the model a quarter about X, so a
// local (x, y, z) lands at (x, z, -y); a turn about Y maps (1, 0, 0) to
// (cos, 0, -sin) and (0, 0, 1) to (sin, 0, cos).
CMatrix34 TurnedAboutYUnderRoot(double angle, double x, double z) {
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    CMatrix34 world;
    const float rows[3][4] = {{c, 0, s, static_cast<float>(x)},
                              {-s, 0, c, static_cast<float>(z)},
                              {0, -1, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) world.m[r][col] = rows[r][col];
    return world;
}

class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        // Three nodes: a root, its child, and a second root; one mesh on them.
        writers::ModelSpec layout = fixtures::Assorted();
        layout.materials[0].texture.clear();
        ASSERT_TRUE(fixtures::LoadModel(&model, folder, layout)) << model.LoadError();
    }
    void TearDown() override {
        model.Clear();
        DestroyGlobalLists();
    }

    // Ten keys for every track: key k at position (k, 0, 0), turned 0.3k about
    // Y (far enough apart for the spherical weights).
    writers::MotionSpec TenKeys(int tracks = 3) {
        writers::MotionSpec motion;
        motion.keyCount = 10;
        const int parents[3] = {-1, 0, -1};
        for (int t = 0; t < tracks; ++t) {
            writers::TrackSpec track;
            track.parent = parents[t];
            for (int k = 0; k < 10; ++k)
                track.keys.push_back({{static_cast<float>(k), 0, 0}, AboutY(0.3f * static_cast<float>(k))});
            motion.tracks.push_back(track);
        }
        return motion;
    }

    TempFolder folder;
    CModel model;
};

TEST_F(Animation, FramesBetweenAndAtTheLastKey) {
    ASSERT_TRUE(fixtures::LoadMotion(&model, folder, TenKeys())) << model.LoadError();
    struct Row {
        float frame;
        float angle;     // the interpolated turn about Y
        float position;  // the interpolated x
    } rows[] = {
        {2.25f, 0.675f, 2.25f},  // keys 2 and 3, weight 0.25 on key 3
        {8.5f, 2.55f, 8.5f},     // keys 8 and 9
        {9.0f, 2.7f, 9.0f},      // the last key alone
        {0.0f, 0.0f, 0.0f},
        {12.0f, 2.7f, 9.0f},     // held at the last key
        {-3.0f, 0.0f, 0.0f},     // held at the first
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        model.motion->currentFrame = row.frame;
        model.Animate();
        ExpectMatrix(model.worldMatrices[0], TurnedAboutYUnderRoot(row.angle, row.position, 0));
        // The frame the caller set stays as it was.
        EXPECT_EQ(model.motion->currentFrame, row.frame);
    }
    // At the last key the pose is exactly key 9.
    model.motion->currentFrame = 9;
    model.Animate();
    const MotionKey& key9 = model.motion->tracks[0].keys[9];
    const CMatrix34 exact = UnderRoot(model, key9.rotation, key9.position);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(model.worldMatrices[0].m[r][c], exact.m[r][c]);
    // The clamp posing uses, which the command line reports.
    EXPECT_EQ(model.motion->ClampFrame(12.0f), 9.0f);
    EXPECT_EQ(model.motion->ClampFrame(-3.0f), 0.0f);
    EXPECT_EQ(model.motion->ClampFrame(std::nanf("")), 0.0f);
    EXPECT_EQ(model.motion->ClampFrame(2.25f), 2.25f);
}

TEST_F(Animation, ChildrenComposeUnderTheirTracksParent) {
    writers::MotionSpec motion = TenKeys();
    motion.tracks[2].parent = 1;  // node 2 is a root in the model, a child here
    ASSERT_TRUE(fixtures::LoadMotion(&model, folder, motion)) << model.LoadError();
    model.motion->currentFrame = 4;
    model.Animate();
    // Every track at key 4: turned 1.2 about Y at (4, 0, 0) from its parent.
    // Node 2 hangs under node 1 under node 0: three such steps from the root,
    // so it is turned 3.6, and its origin is (4, 0, 0) + R(1.2)(4, 0, 0) +
    // R(2.4)(4, 0, 0).
    const double x = 4 * (1 + std::cos(1.2) + std::cos(2.4));
    const double z = -4 * (std::sin(1.2) + std::sin(2.4));
    ExpectMatrix(model.worldMatrices[0], TurnedAboutYUnderRoot(1.2, 4, 0));
    ExpectMatrix(model.worldMatrices[1], TurnedAboutYUnderRoot(2.4, 4 * (1 + std::cos(1.2)), -4 * std::sin(1.2)));
    ExpectMatrix(model.worldMatrices[2], TurnedAboutYUnderRoot(3.6, x, z));
}

TEST_F(Animation, RestPoseRootAndFewerTracksThanNodes) {
    // Rest pose: the root at (0, 0, 1) lands at (0, 1, 0).
    model.Animate();
    EXPECT_NEAR(model.worldMatrices[0].m[0][3], 0, 1e-6);
    EXPECT_NEAR(model.worldMatrices[0].m[1][3], 1, 1e-6);
    EXPECT_NEAR(model.worldMatrices[0].m[2][3], 0, 1e-6);
    const CMatrix34 restOfLastNode = model.worldMatrices[2];

    // One track: only node 0 moves; the others keep their last matrices.
    ASSERT_TRUE(fixtures::LoadMotion(&model, folder, TenKeys(1))) << model.LoadError();
    model.worldMatrices[2].m[0][3] = 42;  // a matrix no pass writes
    model.motion->currentFrame = 3;
    model.Animate();
    EXPECT_NEAR(model.worldMatrices[0].m[0][3], 3, 1e-6);
    EXPECT_EQ(model.worldMatrices[2].m[0][3], 42.0f);

    // Deleting the motion brings the rest pose back on the next pass.
    model.DeleteMotion();
    model.Animate();
    ExpectMatrix(model.worldMatrices[2], restOfLastNode);
    EXPECT_NEAR(model.worldMatrices[0].m[1][3], 1, 1e-6);
}

TEST_F(Animation, OnlyVisibleMeshesAreSkinned) {
    CMesh& body = model.meshes[0];
    CMesh& cap = model.meshes[2];
    body.visible = 1;
    cap.visible = 0;
    for (int v = 0; v < cap.vertexCount; ++v) cap.skinnedVertices[v] = {7, 7, 7};
    model.Animate();
    EXPECT_EQ(cap.skinnedVertices[1].x, 7.0f);
    // Worked by hand in the rest pose. The root node stands at (0, 0, 1),
    // which the root matrix's quarter turn about X ((x, y, z) to (x, z, -y))
    // takes to (0, 1, 0). Body vertex 1, (1, 0, 0) on the root node, lands
    // at (1, 1, 0).
    EXPECT_NEAR(body.skinnedVertices[1].x, 1, 1e-6);
    EXPECT_NEAR(body.skinnedVertices[1].y, 1, 1e-6);
    EXPECT_NEAR(body.skinnedVertices[1].z, 0, 1e-6);
    // Body vertex 4, (0, 2, 0) on the spine: the spine is turned a quarter
    // about Z (to (-2, 0, 0)) and stands at (0, 1, 0) on the root node, so
    // (-2, 1, 0) there, and (-2, 1, -1) in the world.
    EXPECT_NEAR(body.skinnedVertices[4].x, -2, 1e-6);
    EXPECT_NEAR(body.skinnedVertices[4].y, 1, 1e-6);
    EXPECT_NEAR(body.skinnedVertices[4].z, -1, 1e-6);
}

}  // namespace
