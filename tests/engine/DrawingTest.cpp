// Lighting on the processor, chrome mapping, and the GL calls Draw makes
// (recorded through the null driver).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshGroup.h"
#include "engine/Model.h"
#include "engine/ObjectList.h"
#include "gl/GLTypes.h"
#include "gl/NullDriver.h"
#include "tests/support/Fixtures.h"

namespace {

using gl::GLCall;

// One node; mesh "m" with the given normals, one group of one strip.
writers::ModelSpec OneNode(const writers::Quat& rotation, const std::vector<writers::Vec3>& normals,
                           const writers::Vec3& position = {}) {
    // Starts from the shared triangle fixture and overrides only node 0 and mesh 0, so each test
    // varies rotation, position and normals alone.
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].rotation = rotation;
    layout.nodes[0].position = position;
    layout.meshes[0].normals = normals;
    // Each normal is tied to node 0, and the first group's count is set to the number of normals
    // given.
    layout.meshes[0].normalNodes.assign(normals.size(), 0);
    layout.meshes[0].groups[0].normalCount = static_cast<int>(normals.size());
    return layout;
}

class Drawing : public ::testing::Test {
protected:
    // Every test runs against the null GL driver, so GL calls can be recorded instead of drawn.
    void SetUp() override { ASSERT_TRUE(gl::LoadNullGLDriver()); }
    void TearDown() override {
        // Recording stops first because the call vectors are locals of the test body, already gone
        // when TearDown runs.
        gl::RecordGLCalls(nullptr);
        model.Clear();
        DestroyGlobalLists();
    }
    // An ASSERT inside a helper returns only from Load, not from the test. The streamed LoadError
    // says why the load failed.
    void Load(const writers::ModelSpec& layout) { ASSERT_TRUE(fixtures::LoadModel(&model, folder, layout)) << model.LoadError(); }

    TempFolder folder;
    CModel model;
};

// The rows trace the level as linear in d = normal · light, 128 per unit, clamped at both ends. d
// = 0 gives 160 and d = -0.25 gives 160 + 32 = 192. d = 1 gives 160 - 128 = 32, and d = -0.5 or
// lower gives 224.
TEST_F(Drawing, ShadingLevels) {
    Load(OneNode({}, {{0, 0, 1}}));
    // The light is set directly here, with no Animate or ComputeLighting in between.
    model.lightDirs[0] = {0, 0, -1};
    struct Row {
        CVector3 normal;
        float level;
    } rows[] = {
        {{0, 0, -1}, 32},     // d = 1: along the light, the darkest
        {{1, 0, 0}, 160},     // d = 0
        {{0, 0, 0.25f}, 192}, // d = -0.25
        {{0, 0, 1}, 224},     // d = -1: facing the light, the brightest
        {{0, 0.6f, 0.8f}, 224},  // d = -0.8, past -0.5: still the brightest
        {{0, 0, -3}, 32},     // longer than 1 along the light: d is held at 1
    };
    // The streamed components name the row that fails.
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(model.ShadeNormal(0, &row.normal), row.level / 255.0f)
            << row.normal.x << "," << row.normal.y << "," << row.normal.z;
}

TEST_F(Drawing, LightingAsWrittenForAnUnrotatedRoot) {
    // The light vector is the world matrix applied to (0, 0, -1), not its
    // inverse: with the root matrix alone it is (0, -1, 0) in node space.
    Load(OneNode({}, {{0, 1, 0}, {0, 0, 1}}));
    // The colour (1, 0.5, 0) scales the level. Normal (0, 1, 0) against light (0, -1, 0) gives d =
    // -1, level 224. Normal (0, 0, 1) gives d = 0, level 160.
    CMesh& mesh = model.meshes[0];
    mesh.colour[0] = 1;
    mesh.colour[1] = 0.5f;
    mesh.colour[2] = 0;
    // Animate fills the world matrices that the light vector is taken from, so it runs before
    // ComputeLighting.
    model.Animate();
    model.ComputeLighting();
    EXPECT_NEAR(model.lightDirs[0].y, -1, 1e-6);
    EXPECT_FLOAT_EQ(mesh.litColours[0].x, 224 / 255.0f);
    EXPECT_FLOAT_EQ(mesh.litColours[0].y, 0.5f * 224 / 255.0f);
    EXPECT_FLOAT_EQ(mesh.litColours[0].z, 0);
    EXPECT_FLOAT_EQ(mesh.litColours[1].x, 160 / 255.0f);
}

TEST_F(Drawing, InvisibleMeshesAreLitButNeitherSkinnedNorDrawn) {
    Load(OneNode(fixtures::Upright(), {{0, 0, 1}}));
    CMesh& mesh = model.meshes[0];
    ASSERT_EQ(mesh.visible, 0);
    // The 9s mark what each step rewrites. Lighting overwrites litColours even for an invisible
    // mesh, while skinnedVertices keeps its 9.
    mesh.litColours[0] = {9, 9, 9};
    mesh.skinnedVertices[0] = {9, 9, 9};
    std::vector<GLCall> calls;
    // Recording starts after the load, so only Animate, ComputeLighting and Draw are captured.
    gl::RecordGLCalls(&calls);
    model.Animate();
    model.ComputeLighting();
    model.Draw();
    EXPECT_FLOAT_EQ(mesh.litColours[0].x, 224 / 255.0f);
    EXPECT_EQ(mesh.skinnedVertices[0].x, 9.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(model.frameCounter, 1u);
}

TEST_F(Drawing, ChromeAxesOncePerNodePerFrame) {
    writers::ModelSpec layout = OneNode(fixtures::Upright(), {{1, 0, 0}, {0, 1, 0}}, {3, 0, 0});
    Load(layout);
    // The head of the global material list is the fixture's material. Marking it chrome makes
    // ComputeLighting fill this mesh's chrome UVs.
    auto* material = static_cast<CMaterial*>(g_materialList->head);
    material->chrome = 1;
    CMesh& mesh = model.meshes[0];
    model.Animate();
    model.ComputeLighting();
    // Eye direction (1, 0, 0): a = e x (0, 0, 1) = (0, -1, 0), b = e x a = (0, 0, -1).
    EXPECT_EQ(model.chromeStamps[0], model.frameCounter);
    // Normal (1, 0, 0) dotted with axisU (0, 0, -1) gives u = 0 for the first vertex. Normal (0,
    // 1, 0) dotted with axisV (0, -1, 0) gives v = -1 for the second.
    EXPECT_NEAR(model.chromeAxisV[0].y, -1, 1e-6);
    EXPECT_NEAR(model.chromeAxisU[0].z, -1, 1e-6);
    EXPECT_NEAR(mesh.chromeUVs[0][0], 0, 1e-6);   // u = n . axisU
    EXPECT_NEAR(mesh.chromeUVs[1][1], -1, 1e-6);  // v = n . axisV

    // Within the frame the axes are kept, even when the node moves.
    model.worldMatrices[0].m[0][3] = 0;
    // The node moves to (0, 3, 0) within the same frame. Its stamp still matches, so the old axes
    // are reused and v stays -1.
    model.worldMatrices[0].m[1][3] = 3;
    model.ComputeLighting();
    EXPECT_NEAR(mesh.chromeUVs[1][1], -1, 1e-6);
    // The next frame computes them again: eye (0, 1, 0), a = (1, 0, 0).
    model.Draw();
    // Draw advanced frameCounter, so the stamp is stale and the axes are recomputed. Normal (1, 0,
    // 0) dotted with the new axis (1, 0, 0) gives 1.
    model.ComputeLighting();
    EXPECT_EQ(model.chromeStamps[0], model.frameCounter);
    EXPECT_NEAR(model.chromeAxisV[0].x, 1, 1e-6);
    EXPECT_NEAR(mesh.chromeUVs[0][1], 1, 1e-6);
}

TEST_F(Drawing, ChromeAxesAreZeroAtTheOriginAndAlongTheViewAxis) {
    Load(OneNode(fixtures::Upright(), {{0.6f, 0.8f, 0}}));
    static_cast<CMaterial*>(g_materialList->head)->chrome = 1;
    // At z = 0 the node sits at the origin; at z = 5 it lies on the view axis. Either way the
    // cross product is zero, so the UVs come out exactly 0.
    for (float z : {0.0f, 5.0f}) {
        model.Animate();
        // Animate rebuilds the world matrices, so the translation is overwritten after it and
        // before lighting.
        model.worldMatrices[0].m[0][3] = model.worldMatrices[0].m[1][3] = 0;
        model.worldMatrices[0].m[2][3] = z;
        model.ComputeLighting();
        EXPECT_EQ(model.meshes[0].chromeUVs[0][0], 0.0f) << z;
        EXPECT_EQ(model.meshes[0].chromeUVs[0][1], 0.0f) << z;
        model.Draw();  // the next frame computes the axes again
    }
}

TEST_F(Drawing, GLCallsForAFanAnEmptyStripAndAChromeGroup) {
    writers::ModelSpec layout = fixtures::Triangle();
    writers::MaterialSpec shiny;
    shiny.name = "shiny";
    layout.materials.push_back(shiny);
    writers::MeshSpec& mesh = layout.meshes[0];
    mesh.normals = {{0, 0, 1}, {1, 0, 0}};
    mesh.normalNodes = {0, 0};
    // Per the expected calls, each entry is vertex, normal, u, v. The empty strip still yields its
    // own glBegin and glEnd.
    mesh.groups[0].strips = {writers::StripSpec::Fan({{0, 0, 0.25f, 0.5f}, {1, 0, 1, 0}, {2, 0, 0, 1}}),
                             writers::StripSpec::Strip({})};
    writers::GroupSpec chrome;
    chrome.material = "shiny";
    chrome.normalCount = 1;
    // This strip's stored texture coordinates (5, 5) go unused: a chrome group draws chromeUVs
    // instead.
    chrome.strips = {writers::StripSpec::Strip({{2, 1, 5, 5}})};
    mesh.groups.push_back(chrome);
    Load(layout);
    // The tail is taken as "shiny", the material appended last.
    static_cast<CMaterial*>(g_materialList->tail)->chrome = 1;
    CMesh& loaded = model.meshes[0];
    // The mesh is forced visible so that Draw emits its calls.
    loaded.visible = 1;
    model.Animate();
    model.ComputeLighting();

    std::vector<GLCall> calls;
    gl::RecordGLCalls(&calls);
    model.Draw();
    struct Expected {
        const char* name;
        const void* pointer;  // when the call passes one
        std::vector<double> values;
    };
    const CVector3* lit = loaded.litColours;
    const CVector3* skinned = loaded.skinnedVertices;
    // Each group first disables blending, texturing and alpha testing, then draws its strips. A
    // strip's colour comes from the normal it names.
    const std::vector<Expected> expected = {
        {"glDisable", nullptr, {gl::GL_BLEND}},
        {"glDisable", nullptr, {gl::GL_TEXTURE_2D}},
        {"glDisable", nullptr, {gl::GL_ALPHA_TEST}},
        {"glBegin", nullptr, {gl::GL_TRIANGLE_FAN}},
        {"glTexCoord2f", nullptr, {0.25, 0.5}},
        {"glColor3fv", &lit[0], {}},
        {"glVertex3fv", &skinned[0], {}},
        {"glTexCoord2f", nullptr, {1, 0}},
        {"glColor3fv", &lit[0], {}},
        {"glVertex3fv", &skinned[1], {}},
        {"glTexCoord2f", nullptr, {0, 1}},
        {"glColor3fv", &lit[0], {}},
        {"glVertex3fv", &skinned[2], {}},
        {"glEnd", nullptr, {}},
        {"glBegin", nullptr, {gl::GL_TRIANGLE_STRIP}},
        {"glEnd", nullptr, {}},
        {"glDisable", nullptr, {gl::GL_BLEND}},
        {"glDisable", nullptr, {gl::GL_TEXTURE_2D}},
        {"glDisable", nullptr, {gl::GL_ALPHA_TEST}},
        {"glBegin", nullptr, {gl::GL_TRIANGLE_STRIP}},
        {"glTexCoord2fv", loaded.chromeUVs[1], {}},
        {"glColor3fv", &lit[1], {}},
        {"glVertex3fv", &skinned[2], {}},
        {"glEnd", nullptr, {}},
    };
    // Sizes are asserted before indexing so that a mismatch stops the loop.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].name, expected[i].name);
        // The address is compared exactly, showing that Draw passes the mesh's own arrays.
        if (expected[i].pointer) {
            ASSERT_EQ(calls[i].args.size(), 1u);
            EXPECT_EQ(calls[i].args[0].pointer, expected[i].pointer);
        }
        for (size_t a = 0; a < expected[i].values.size(); ++a) {
            const gl::GLCallArg& arg = calls[i].args[a];
            // Integer arguments such as GL enums are widened to double, so a single value list
            // covers both kinds.
            EXPECT_EQ(arg.kind == gl::GLCallArg::Real ? arg.real : static_cast<double>(arg.integer),
                      expected[i].values[a]);
        }
    }
    EXPECT_EQ(model.frameCounter, 1u);
}

// A model with nothing loaded returns from Draw without counting a frame.
TEST_F(Drawing, NothingToDrawCountsNoFrame) {
    CModel empty;
    empty.Draw();
    EXPECT_EQ(empty.frameCounter, 0u);
    // A model with no meshes still has its spare mesh: the frame counts.
    Load(writers::ModelSpec{});
    model.Draw();
    EXPECT_EQ(model.frameCounter, 1u);
}

TEST_F(Drawing, CameraApplyCalls) {
    std::vector<GLCall> calls;
    gl::RecordGLCalls(&calls);
    CCamera camera;
    // A new camera starts at z = 5, which reappears negated in the translation below.
    EXPECT_EQ(camera.z, 5.0f);
    camera.angleX = 10;
    camera.angleY = 20;
    camera.x = 1;
    camera.y = 2;
    // Apply resets the modelview and translates by the negated position (-1, -2, -5). It then
    // rotates angleX about x, angleY about y, and 0 about z.
    camera.Apply();
    std::vector<std::string> names;
    for (const GLCall& call : calls) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glMatrixMode", "glLoadIdentity", "glTranslatef", "glRotatef",
                                               "glRotatef", "glRotatef"}));
    EXPECT_EQ(calls[0].args[0].integer, gl::GL_MODELVIEW);
    EXPECT_EQ(calls[2].args[0].real, -1);
    EXPECT_EQ(calls[2].args[1].real, -2);
    EXPECT_EQ(calls[2].args[2].real, -5);
    EXPECT_EQ(calls[3].args[0].real, 10);
    EXPECT_EQ(calls[3].args[1].real, 1);
    EXPECT_EQ(calls[4].args[0].real, 20);
    EXPECT_EQ(calls[4].args[2].real, 1);
    EXPECT_EQ(calls[5].args[0].real, 0);
    // The fourth argument is 1, so the last rotation is about the z axis.
    EXPECT_EQ(calls[5].args[3].real, 1);
}

}  // namespace
