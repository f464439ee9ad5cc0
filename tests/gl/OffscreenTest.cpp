// A real GL context from the offscreen driver: the program's default state
// and projection, read back from GL itself.
#include <gtest/gtest.h>

#include <cmath>

#include "gl/FrameReadback.h"
#include "gl/GLDriver.h"
#include "gl/GLExtensions.h"
#include "gl/GLTable.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"

namespace {

using namespace gl;

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadOffscreenGLDriver(&error)) << error;
        surface.width = 64;
        surface.height = 48;
        dc = MakeOffscreenDeviceContext(&surface);
        ASSERT_TRUE(context.Create(&dc));
        context.InitState();
    }

    OffscreenSurface surface;
    GLDeviceContext dc;
    CRenderContext context;
};

TEST_F(Offscreen, ClearUsesTheDefaultGrey) {
    context.SetViewport(0, 0, surface.width, surface.height);
    context.Clear();
    context.EndFrame();
    ASSERT_EQ(surface.pixels.size(), 64u * 48u * 4u);
    for (size_t i : {size_t(0), surface.pixels.size() / 2, surface.pixels.size() - 4}) {
        EXPECT_EQ(surface.pixels[i + 0], 51);
        EXPECT_EQ(surface.pixels[i + 1], 51);
        EXPECT_EQ(surface.pixels[i + 2], 51);
        EXPECT_EQ(surface.pixels[i + 3], 255);
    }
}

TEST_F(Offscreen, InitStateIsWhatGLReports) {
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_LEQUAL));
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_CW));
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_BACK));
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_GREATER));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_NEAR(reference, 0.1f, 1e-6f);
    GLint largest = 0;  // what the context itself says
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    EXPECT_GE(largest, 64);
    EXPECT_EQ(GetGLExtensions().maxTextureSize, largest);
}

// The projection matrix GL holds, in GL's column-major order.
void Projection(GLfloat m[16]) {
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    glMatrixMode(GL_MODELVIEW);
}

// The frustum's numbers for every shape of window are checked on the calls
// (RenderContextTest); here, one wide window shows what a real GL makes of
// them: the projection matrix in place, the model-view matrix current.
TEST_F(Offscreen, PerspectiveMatrixForAWideWindow) {
    const double top = std::tan(M_PI / 6);  // 60 degrees vertically, near 1
    const double right = top * 4 / 3;
    const double zNear = 1, zFar = 50000;
    context.SetPerspective(640, 480, 60);
    GLfloat m[16];
    Projection(m);
    // glFrustum(-right, right, -top, top, near, far).
    EXPECT_NEAR(m[0], zNear / right, 1e-5);
    EXPECT_NEAR(m[5], zNear / top, 1e-5);
    EXPECT_NEAR(m[8], 0, 1e-6);
    EXPECT_NEAR(m[9], 0, 1e-6);
    EXPECT_NEAR(m[10], -(zFar + zNear) / (zFar - zNear), 1e-6);
    EXPECT_NEAR(m[11], -1, 1e-6);
    EXPECT_NEAR(m[14], -2 * zFar * zNear / (zFar - zNear), 1e-4);
    EXPECT_EQ(m[15], 0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, static_cast<GLint>(GL_MODELVIEW));
}

TEST_F(Offscreen, OrthoMapsPixelsTopDown) {
    context.SetOrtho(64, 48);
    GLfloat m[16];
    Projection(m);
    EXPECT_NEAR(m[0], 2.0 / 64, 1e-7);
    EXPECT_NEAR(m[5], -2.0 / 48, 1e-7);
    EXPECT_NEAR(m[12], -1, 1e-6);
    EXPECT_NEAR(m[13], 1, 1e-6);
}

// A triangle drawn in the background's own grey is still told from it: the
// coverage reads depth, not colour, and rows come bottom first.
TEST_F(Offscreen, CoverageTellsDrawnPixelsFromTheBackground) {
    context.SetViewport(0, 0, surface.width, surface.height);
    context.SetOrtho(surface.width, surface.height);
    context.Clear();
    glDisable(GL_CULL_FACE);
    glColor3ub(51, 51, 51);
    // The top left corner, in pixels from the top.
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(0, 24);
    glEnd();
    context.EndFrame();
    int width = 0, height = 0;
    std::vector<std::uint8_t> drawn;
    ASSERT_TRUE(ReadViewportCoverage(&width, &height, &drawn));
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    ASSERT_EQ(drawn.size(), 64u * 48u);
    auto at = [&](int x, int yFromTop) { return drawn[static_cast<size_t>(height - 1 - yFromTop) * width + x]; };
    EXPECT_EQ(at(2, 2), 1);
    EXPECT_EQ(at(20, 3), 1);
    EXPECT_EQ(at(30, 20), 0);
    EXPECT_EQ(at(63, 47), 0);
    EXPECT_EQ(at(2, 40), 0);
    size_t count = 0;
    for (std::uint8_t byte : drawn) count += byte;
    EXPECT_NEAR(static_cast<double>(count), 32 * 24 / 2, 32);  // the triangle's area, give or take its edge
    EXPECT_EQ(surface.pixels[0], 51);  // its colour is the background's
}

}  // namespace
