// What the view's statistics and ground grid read off a model: the meshes,
// triangles and vertices a frame draws (only the visible meshes, a strip or
// fan of n corners making n - 2 triangles), and the box of the rest pose,
// which no motion and no hidden mesh changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/DrawCounts.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "engine/RestPose.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"
#include "tests/support/Fixtures.h"

namespace {

class ModelMeasures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        // Assorted: "body" (a strip of 5, a fan of 5 and a strip of 0 over 6
        // vertices), an empty mesh record, "cap" (a fan of 3 over 3 vertices).
        ASSERT_TRUE(fixtures::LoadModel(&m_model, m_folder, fixtures::Assorted()));
    }
    void TearDown() override {
        m_model.Clear();
        DestroyGlobalLists();
    }

    void Show(bool body, bool empty, bool cap) {
        m_model.meshes[0].visible = body;
        m_model.meshes[1].visible = empty;
        m_model.meshes[2].visible = cap;
    }

    // Assorted names an image it does not bring.
    platform::ScopedMessageBoxSink m_quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
    TempFolder m_folder;
    CModel m_model;
};

TEST_F(ModelMeasures, CountsOnlyWhatAFrameDraws) {
    const struct Row {
        const char* what;
        bool body, empty, cap;
        int meshes;
        long long triangles, vertices;
    } rows[] = {
        {"nothing shown (as after a load)", false, false, false, 0, 0, 0},
        {"the body: 3 + 3 + 0 triangles", true, false, false, 1, 6, 6},
        {"the cap: a fan of three corners", false, false, true, 1, 1, 3},
        {"an empty mesh record counts as a mesh of nothing", false, true, false, 1, 0, 0},
        {"everything", true, true, true, 3, 7, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Show(row.body, row.empty, row.cap);
        const CDrawCounts counts = CountDrawn(m_model);
        EXPECT_EQ(counts.meshes, row.meshes);
        EXPECT_EQ(counts.triangles, row.triangles);
        EXPECT_EQ(counts.vertices, row.vertices);
    }
    m_model.Clear();
    const CDrawCounts none = CountDrawn(m_model);
    EXPECT_EQ(none.meshes + none.triangles + none.vertices, 0) << "a cleared model draws nothing";
}

TEST_F(ModelMeasures, TheRestBoxHoldsEveryMeshWhateverThePose) {
    // Worked by hand: the root matrix takes (x, y, z) to (x, z, -y); the
    // pelvis stands at (0, 1, 0), the spine (a quarter turn about Z) at
    // (0, 1, -1), the second root at (2, 0, 0).
    const CVector3 low = {-2, 0, -2}, high = {3, 1, 0};
    Show(false, false, false);
    CVector3 lo{}, hi{};
    ASSERT_TRUE(RestPoseBounds(m_model, &lo, &hi));
    EXPECT_NEAR(lo.x, low.x, 1e-5);
    EXPECT_NEAR(lo.y, low.y, 1e-5);
    EXPECT_NEAR(lo.z, low.z, 1e-5);
    EXPECT_NEAR(hi.x, high.x, 1e-5);
    EXPECT_NEAR(hi.y, high.y, 1e-5);
    EXPECT_NEAR(hi.z, high.z, 1e-5);

    // The same box as the rest pose Animate makes of every mesh shown.
    Show(true, true, true);
    m_model.Animate();
    CVector3 skinnedLow = {1e9f, 1e9f, 1e9f}, skinnedHigh = {-1e9f, -1e9f, -1e9f};
    for (int m = 0; m < m_model.meshCount; ++m)
        for (int v = 0; v < m_model.meshes[m].vertexCount; ++v) {
            const CVector3& p = m_model.meshes[m].skinnedVertices[v];
            skinnedLow = {std::min(skinnedLow.x, p.x), std::min(skinnedLow.y, p.y), std::min(skinnedLow.z, p.z)};
            skinnedHigh = {std::max(skinnedHigh.x, p.x), std::max(skinnedHigh.y, p.y), std::max(skinnedHigh.z, p.z)};
        }
    EXPECT_NEAR(skinnedLow.y, lo.y, 1e-5);
    EXPECT_NEAR(skinnedHigh.x, hi.x, 1e-5);

    // A motion moves every track along X; the rest box stays.
    ASSERT_TRUE(fixtures::LoadMotion(&m_model, m_folder, fixtures::Motion(4)));
    m_model.motion->currentFrame = 3;
    m_model.Animate();
    ASSERT_NE(m_model.worldMatrices[0].m[0][3], 0) << "the pose has moved";
    CVector3 posedLo{}, posedHi{};
    ASSERT_TRUE(RestPoseBounds(m_model, &posedLo, &posedHi));
    EXPECT_EQ(posedLo.x, lo.x);
    EXPECT_EQ(posedHi.x, hi.x);
    EXPECT_EQ(posedLo.y, lo.y);
}

TEST_F(ModelMeasures, NoRestBoxWithoutAVertex) {
    writers::ModelSpec layout = fixtures::Assorted();
    layout.meshes = {writers::MeshSpec{}};
    ASSERT_TRUE(fixtures::LoadModel(&m_model, m_folder, layout));
    CVector3 lo = {7, 7, 7}, hi = {7, 7, 7};
    EXPECT_FALSE(RestPoseBounds(m_model, &lo, &hi));
    EXPECT_EQ(lo.x, 7);
    m_model.Clear();
    EXPECT_FALSE(RestPoseBounds(m_model, &lo, &hi)) << "nor for a cleared model";
}

}  // namespace
