// Pictures drawn through the offscreen driver, checked by the pixels the
// geometry determines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Frame.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "gl/GLTable.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"
#include "platform/MessageBox.h"
#include "tests/support/Fixtures.h"

namespace {

using writers::Vec3;

// The first three bytes of a surface pixel, widened to int for EXPECT_NEAR.
struct Pixel {
    int r, g, b;
};

// A flat triangle on an upright root, so node space is world space: the
// camera at (0, 0, 5) sees x to the right and y up.
writers::MeshSpec Triangle(const std::string& name, const std::string& material, Vec3 a, Vec3 b, Vec3 c,
                           Vec3 normal = {0, 0, 1}) {
    // All three vertices and the single normal hang on node 0, the root; one group of the named
    // material draws them as one three-entry strip.
    writers::MeshSpec mesh;
    mesh.name = name;
    mesh.vertexNodes = {0, 0, 0};
    mesh.vertices = {a, b, c};
    mesh.normalNodes = {0};
    mesh.normals = {normal};
    writers::GroupSpec group;
    group.material = material;
    group.normalCount = 1;
    group.strips = {writers::StripSpec::Strip({{0, 0, 0, 0}, {1, 0, 0.5f, 1}, {2, 0, 1, 0}})};
    mesh.groups = {group};
    return mesh;
}

// Clockwise as the camera sees it: the front face.
const Vec3 kLeft{-1, -1, 0}, kTop{0, 1, 0}, kRight{1, -1, 0};

class Rendering : public ::testing::Test {
protected:
    // Odd sizes give an exact middle pixel: 65 / 2 = 32 leaves 32 columns on each side, and 49 / 2
    // = 24 leaves 24 rows on each side.
    static const int kWidth = 65, kHeight = 49;  // odd on purpose

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl::LoadOffscreenGLDriver(&error)) << error;
        surface.width = kWidth;
        surface.height = kHeight;
        dc = gl::MakeOffscreenDeviceContext(&surface);
        ASSERT_TRUE(context.Create(&dc));
        context.InitState();
        context.SetViewport(0, 0, kWidth, kHeight);
        context.SetPerspective(kWidth, kHeight, 60);
    }
    void TearDown() override {
        model.Clear();
        DestroyGlobalLists();
    }

    // Every scene has the same two materials, "plain" and "textured" (which names the texture
    // "orange"), and one root node with parent -1 and the Upright transform; only the meshes vary.
    writers::ModelSpec Scene(std::vector<writers::MeshSpec> meshes) {
        writers::ModelSpec layout;
        writers::MaterialSpec plain, textured;
        plain.name = "plain";
        textured.name = "textured";
        textured.texture = "orange";
        layout.materials = {plain, textured};
        layout.nodes.push_back({"root", -1, {}, fixtures::Upright()});
        layout.meshes = std::move(meshes);
        return layout;
    }

    // Loads the layout into the same model through the fixture, marks every mesh visible so each
    // one is drawn, and renders one frame.
    void Draw(const writers::ModelSpec& layout) {
        ASSERT_TRUE(fixtures::LoadModel(&model, folder, layout)) << model.LoadError();
        for (int m = 0; m < model.meshCount; ++m) model.meshes[m].visible = 1;
        Frame();
    }

    // Renders the model from the camera into the context; tests call it again after changing mesh
    // colours.
    void Frame() { RenderFrame(&context, &camera, &model); }

    // (x, y) from the top left of the picture; the buffer's first row is its bottom.
    Pixel At(int x, int y) const {
        // Row kHeight − 1 − y flips to the buffer's bottom-up order, at 4 bytes a pixel: At(0, 0)
        // reads from byte (48 × 65 + 0) × 4 = 12480.
        const std::uint8_t* p = &surface.pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Pixel Centre() const { return At(kWidth / 2, kHeight / 2); }

    TempFolder folder;
    gl::OffscreenSurface surface;
    gl::GLDeviceContext dc;
    CRenderContext context;
    CCamera camera;
    CModel model;
    platform::ScopedMessageBoxSink quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};

void ExpectPixel(const Pixel& actual, int r, int g, int b, int tolerance = 1) {
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
}

TEST_F(Rendering, BackgroundIsTheClearGrey) {
    Draw(Scene({}));
    // The corners and the centre must be exactly 51, with no tolerance.
    for (const Pixel& p : {At(0, 0), At(kWidth - 1, 0), Centre(), At(kWidth - 1, kHeight - 1)}) ExpectPixel(p, 51, 51, 51, 0);
}

TEST_F(Rendering, UntexturedTrianglesShowTheirNormalsLevel) {
    Draw(Scene({Triangle("front", "plain", kLeft, kTop, kRight, {0, 0, 1})}));
    // Facing the camera, the plain triangle lights to 224, while (1, 1) lies outside it and stays
    // background; turning the normal to +x dims the same triangle to 160.
    ExpectPixel(Centre(), 224, 224, 224);
    ExpectPixel(At(1, 1), 51, 51, 51, 0);
    Draw(Scene({Triangle("side", "plain", kLeft, kTop, kRight, {1, 0, 0})}));
    ExpectPixel(Centre(), 160, 160, 160);
}

TEST_F(Rendering, TexturesAreModulatedByTheLitLevelInRgbOrder) {
    writers::TgaSpec orange;
    orange.width = orange.height = 16;
    // Each pixel is stored as blue 0, green 128, red 255.
    for (int i = 0; i < 16 * 16; ++i) orange.pixels.insert(orange.pixels.end(), {0, 128, 255});  // blue, green, red
    folder.Write("orange.tga", writers::WriteTga(orange));
    Draw(Scene({Triangle("t", "textured", kLeft, kTop, kRight)}));
    // Modulation scales each channel by 224/255: red 255 becomes 224, green 128 becomes about 112,
    // and blue 0 stays 0, so a tolerance of 2 covers rounding.
    ExpectPixel(Centre(), 224, 112, 0, 2);
}

TEST_F(Rendering, CounterClockwiseTrianglesAreCulled) {
    // Swapping the last two vertices reverses the winding, so the triangle is culled and the
    // centre keeps the background.
    Draw(Scene({Triangle("back", "plain", kLeft, kRight, kTop)}));
    ExpectPixel(Centre(), 51, 51, 51, 0);
}

TEST_F(Rendering, TheNearerTriangleWinsWhicheverIsDrawnFirst) {
    // At z = 1 these lie nearer the camera than the triangle at z = 0.
    const Vec3 nearLeft{-1, -1, 1}, nearTop{0, 1, 1}, nearRight{1, -1, 1};
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        writers::MeshSpec nearMesh = Triangle("near", "plain", nearLeft, nearTop, nearRight);
        writers::MeshSpec farMesh = Triangle("far", "plain", kLeft, kTop, kRight);
        Draw(nearFirst ? Scene({nearMesh, farMesh}) : Scene({farMesh, nearMesh}));
        const int nearIndex = nearFirst ? 0 : 1;
        // Colours are changed on the loaded meshes, so Frame renders again to pick them up; the
        // centre must come out red at the lit level 224 in both draw orders, which only the depth
        // test gives.
        model.meshes[nearIndex].colour[1] = model.meshes[nearIndex].colour[2] = 0;      // red
        model.meshes[1 - nearIndex].colour[0] = model.meshes[1 - nearIndex].colour[2] = 0;  // green
        Frame();
        ExpectPixel(Centre(), 224, 0, 0);
    }
}

TEST_F(Rendering, CameraApplyIsTheModelviewMatrix) {
    camera.angleX = 30;
    camera.angleY = -45;
    camera.angleZ = 10;
    camera.x = 1;
    camera.y = -2;
    camera.z = 7;
    // Apply must leave the matrix mode at GL_MODELVIEW with the camera transform loaded.
    camera.Apply();
    gl::GLfloat m[16];
    gl::glGetFloatv(gl::GL_MODELVIEW_MATRIX, m);

    // T(-x, -y, -z) * Rx * Ry * Rz with column-vector rotations by the angles;
    // MatRotationX(-a) is the column-vector rotation by a.
    const float toRadians = 3.14159265f / 180;
    CMatrix34 rx, ry, rz, rxy, rotation;
    MatRotationX(-camera.angleX * toRadians, &rx);
    MatRotationY(-camera.angleY * toRadians, &ry);
    MatRotationZ(-camera.angleZ * toRadians, &rz);
    MatMultiply(&rx, &ry, &rxy);
    MatMultiply(&rxy, &rz, &rotation);
    // The translation goes in the fourth column of the 3 × 4 matrix.
    rotation.m[0][3] = -camera.x;
    rotation.m[1][3] = -camera.y;
    rotation.m[2][3] = -camera.z;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[4 * c + r], rotation.m[r][c], 1e-5f) << r << "," << c;
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[15], 1);
    gl::GLint mode = 0;
    gl::glGetIntegerv(gl::GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, static_cast<gl::GLint>(gl::GL_MODELVIEW));
}

}  // namespace
