// A real GLX context on an X window, with Mesa's libGL under Xvfb.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

#include "gl/GLDriver.h"
#include "gl/GLExtensions.h"
#include "gl/GLTable.h"
#include "gl/RenderContext.h"

namespace {

using namespace gl;

// How many times the real destroy was reached, and the table entry saved so it can be restored.
int g_destroyed = 0;
glXDestroyContextProc g_realDestroy = nullptr;
void CountingDestroy(Display* display, GLXContext context) {
    ++g_destroyed;
    g_realDestroy(display, context);
}

class Glx : public ::testing::Test {
protected:
    // Driver 0 is loaded once for the whole suite; each test then makes its own window and
    // context.
    static void SetUpTestSuite() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        ASSERT_EQ(LoadGLDriver(0), 1);
    }

    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // A 96 by 64 window is created and mapped. XSync waits for the server before the device
        // context is made from it.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 96, 64, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        dc = MakeWindowDeviceContext(display, window);
    }

    // The context is destroyed before its device context is released and the window destroyed.
    void TearDown() override {
        context.Destroy();
        ReleaseDeviceContext(dc);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // The window's pixel at (x, y) from the top left, as the server shows it.
    unsigned long ScreenPixel(int x, int y) {
        XSync(display, False);
        XImage* image = XGetImage(display, dc.drawable, x, y, 1, 1, AllPlanes, ZPixmap);
        // ~0ul stands for a failed read; with the 0xFFFFFF mask it can never equal the grey or red
        // expected.
        if (!image) return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    Display* display = nullptr;
    XWindow window = 0;
    GLDeviceContext dc;
    CRenderContext context;
};

TEST_F(Glx, ClearsSwapsAndIsDeletedOnce) {
    ASSERT_TRUE(context.Create(&dc));
    EXPECT_NE(dc.drawable, 0u);
    EXPECT_EQ(glXGetCurrentContext(), context.rc);
    GLint largest = 0;  // what the context itself says
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    EXPECT_GE(largest, 64);
    // The size detection stored matches what the live context reports.
    EXPECT_EQ(GetGLExtensions().maxTextureSize, largest);
    EXPECT_EQ(GetGLExtensions().multitexture, 1);  // llvmpipe lists it

    context.InitState();
    context.SetViewport(0, 0, 96, 64);
    context.SetPerspective(96, 64, 60);
    context.Clear();
    context.EndFrame();
    EXPECT_EQ(ScreenPixel(10, 10) & 0xFFFFFF, 0x333333ul);  // 51, 51, 51 on the screen
    EXPECT_EQ(ScreenPixel(95, 63) & 0xFFFFFF, 0x333333ul);

    g_destroyed = 0;
    // The table entry is swapped for the counter so two Destroy calls can be shown to reach the
    // real destroy once. The entry is restored before the checks.
    g_realDestroy = glXDestroyContext;
    glXDestroyContext = CountingDestroy;
    context.Destroy();
    context.Destroy();
    glXDestroyContext = g_realDestroy;
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

TEST_F(Glx, ARecreatedContextDrawsAgain) {
    ASSERT_TRUE(context.Create(&dc));
    context.Destroy();
    ASSERT_TRUE(context.Create(&dc));
    context.InitState();
    // Red set after InitState replaces the default grey, so 0xFF0000 shows the recreated context
    // really drew.
    glClearColor(1, 0, 0, 1);
    context.Clear();
    context.EndFrame();
    EXPECT_EQ(ScreenPixel(5, 5) & 0xFFFFFF, 0xFF0000ul);
}

}  // namespace
