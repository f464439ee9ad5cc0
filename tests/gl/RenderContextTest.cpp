// CRenderContext's GL calls, recorded through the null driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gl/GLDriver.h"
#include "gl/GLTable.h"
#include "gl/NullDriver.h"
#include "gl/RenderContext.h"

namespace {

using gl::GLCall;

// Fixture in which each test starts from a freshly loaded null driver and has every GL call the
// context makes appended to calls, in the order made. A failed load stops the test in SetUp.
class RenderContextCalls : public ::testing::Test {
protected:
    void SetUp() override {
        gl::UnloadGLDriver();  // refills the table entries a test replaced
        ASSERT_TRUE(gl::LoadNullGLDriver());
        gl::RecordGLCalls(&calls);
    }
    // Recording stops here because calls is a member and dies with the fixture, so the recorder
    // must not keep pointing at it.
    void TearDown() override { gl::RecordGLCalls(nullptr); }

    // Only the call names, in order, so a whole sequence can be compared with one assertion.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const GLCall& call : calls) names.push_back(call.name);
        return names;
    }
    // Returns the first recorded call with this name, or null when there is none. The pointer is
    // into calls, so it is valid only until calls next changes.
    const GLCall* Find(const char* name) const {
        for (const GLCall& call : calls)
            if (call.name == name) return &call;
        return nullptr;
    }

    // Tests clear this vector after a setup step so that only the calls of the step under test
    // remain.
    std::vector<GLCall> calls;
};

TEST_F(RenderContextCalls, InitStateInOrder) {
    CRenderContext context;
    context.InitState();
    // Arguments are held as doubles so that integer enums and real values fit in one table. 0.2f
    // is a float widened to double, so it equals a float argument passed on exactly, where the
    // double 0.2 would not.
    struct Expected {
        const char* name;
        std::vector<double> args;
    } expected[] = {
        {"glClearColor", {0.2f, 0.2f, 0.2f, 1.0}},
        {"glClearDepth", {1.0}},
        {"glDisable", {gl::GL_BLEND}},
        {"glDisable", {gl::GL_DITHER}},
        {"glDisable", {gl::GL_LIGHTING}},
        {"glDisable", {gl::GL_LIGHT0}},
        {"glEnable", {gl::GL_DEPTH_TEST}},
        {"glDepthFunc", {gl::GL_LEQUAL}},
        {"glEnable", {gl::GL_CULL_FACE}},
        {"glFrontFace", {gl::GL_CW}},
        {"glCullFace", {gl::GL_BACK}},
        {"glShadeModel", {gl::GL_SMOOTH}},
        {"glAlphaFunc", {gl::GL_GREATER, 0.1f}},
        {"glEnable", {gl::GL_TEXTURE_2D}},
        {"glPolygonMode", {gl::GL_FRONT_AND_BACK, gl::GL_FILL}},
        {"glHint", {gl::GL_PERSPECTIVE_CORRECTION_HINT, gl::GL_FASTEST}},
    };
    // The sizes are asserted first so that the index loop below never reads past the end of
    // expected.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].name, expected[i].name);
        ASSERT_EQ(calls[i].args.size(), expected[i].args.size());
        for (size_t a = 0; a < calls[i].args.size(); ++a) {
            const gl::GLCallArg& arg = calls[i].args[a];
            // The recorded kind decides which field holds the value. Integers are widened to
            // double, so an enum such as GL_LEQUAL compares exactly with its table entry.
            const double value = arg.kind == gl::GLCallArg::Real ? arg.real : static_cast<double>(arg.integer);
            EXPECT_EQ(value, expected[i].args[a]);
        }
    }
}

TEST_F(RenderContextCalls, PerspectiveFollowsWidthOverHeight) {
    // Half of the 60 degree field of view in radians is 60*pi/360, about 0.5236, and tan of that
    // is about 0.57735. This is the frustum's top at the near plane, which the test expects at 1.
    const double top = std::tan(60.0 * M_PI / 360.0);
    struct Row {
        int width, height;
        double ratio;
    } rows[] = {{640, 480, 640.0 / 480.0}, {300, 300, 1.0}, {480, 640, 0.75}, {200, 0, 1.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        // Calls are cleared for each row so that the order check sees only this row's calls.
        calls.clear();
        CRenderContext context;
        context.SetPerspective(row.width, row.height, 60);
        const std::vector<std::string> order{"glMatrixMode", "glLoadIdentity", "glFrustum", "glMatrixMode",
                                             "glLoadIdentity"};
        ASSERT_EQ(Names(), order);
        EXPECT_EQ(calls[0].args[0].integer, gl::GL_PROJECTION);
        EXPECT_EQ(calls[3].args[0].integer, gl::GL_MODELVIEW);
        const GLCall& frustum = calls[2];
        // For 640x480 the ratio is about 1.3333, so the left and right planes are expected at
        // about -0.7698 and +0.7698, within 1e-6.
        const float ratio = static_cast<float>(row.ratio);
        EXPECT_NEAR(frustum.args[0].real, -top * ratio, 1e-6);
        EXPECT_NEAR(frustum.args[1].real, top * ratio, 1e-6);
        EXPECT_NEAR(frustum.args[2].real, -top, 1e-6);
        EXPECT_NEAR(frustum.args[3].real, top, 1e-6);
        EXPECT_EQ(frustum.args[4].real, 1.0);
        EXPECT_EQ(frustum.args[5].real, 50000.0);
    }
}

TEST_F(RenderContextCalls, OrthoViewportClearAndEndFrame) {
    gl::GLDeviceContext dc;
    // The drawable is checked later as the second argument of glXSwapBuffers, which shows that
    // EndFrame swaps the device context passed to Create.
    dc.drawable = 42;
    CRenderContext context;
    ASSERT_TRUE(context.Create(&dc));
    // Drops the calls made by Create, so the order below begins with SetOrtho.
    calls.clear();
    context.SetOrtho(320, 200);
    context.SetViewport(1, 2, 3, 4);
    context.Clear();
    context.EndFrame();
    const std::vector<std::string> order{"glMatrixMode", "glLoadIdentity", "glOrtho",  "glMatrixMode",
                                         "glLoadIdentity", "glViewport",    "glClear", "glFinish",
                                         "glXSwapBuffers"};
    ASSERT_EQ(Names(), order);
    const GLCall& ortho = calls[2];
    EXPECT_EQ(ortho.args[0].real, 0);
    EXPECT_EQ(ortho.args[1].real, 320);
    EXPECT_EQ(ortho.args[2].real, 200);  // y grows downwards
    EXPECT_EQ(ortho.args[3].real, 0);
    // The third argument of glViewport is the width, 3.
    EXPECT_EQ(calls[5].args[2].integer, 3);
    // Clear clears the colour and depth buffers in one call.
    EXPECT_EQ(calls[6].args[0].integer, gl::GL_COLOR_BUFFER_BIT | gl::GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(calls[8].args[1].integer, 42);
}

// A global, because the replacement below is a plain function pointer and cannot capture a
// counter.
int g_destroyed = 0;
void CountDestroy(Display*, gl::GLXContext) { ++g_destroyed; }
// Stands in for context creation and always fails it by returning null.
gl::GLXContext Refuse(Display*, gl::GLXFBConfig, int, gl::GLXContext, gl::XBool) { return nullptr; }

TEST_F(RenderContextCalls, DestroyTwiceDeletesOnceAndFailedCreateKeepsTheOldDc) {
    gl::glXDestroyContext = CountDestroy;
    // Reset because the global keeps its value from any earlier run of the test.
    g_destroyed = 0;
    gl::GLDeviceContext first, second;
    CRenderContext context;
    ASSERT_TRUE(context.Create(&first));
    EXPECT_NE(context.rc, nullptr);
    EXPECT_EQ(context.dc, &first);
    context.Destroy();
    // A second Destroy must not reach glXDestroyContext again, because the first one left rc null.
    context.Destroy();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(context.rc, nullptr);

    // With creation refused, Create fails and must leave the device context from the first Create
    // in place.
    gl::glXCreateNewContext = Refuse;
    EXPECT_FALSE(context.Create(&second));
    EXPECT_EQ(context.dc, &first);
    EXPECT_EQ(context.rc, nullptr);
}

}  // namespace
