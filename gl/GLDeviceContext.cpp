/*
 * Builds and tears down GLDeviceContext values: window contexts record display, window and screen,
 * while offscreen ones carry the surface address in drawable, which OffscreenSurfaceOf gives back
 * only when display is null.
 */
#include "GLDeviceContext.h"

#include <X11/Xlib.h>

namespace gl {

GLDeviceContext MakeWindowDeviceContext(Display* display, XWindow window) {
    GLDeviceContext dc;
    dc.display = display;
    dc.window = window;
    dc.screen = display ? DefaultScreen(display) : 0;
    XWindowAttributes attributes;
    // When the window's attributes can be read, its own screen replaces the display's default; a
    // null display keeps screen 0.
    if (display && window && XGetWindowAttributes(display, window, &attributes))
        dc.screen = XScreenNumberOfScreen(attributes.screen);
    return dc;
}

GLDeviceContext MakeOffscreenDeviceContext(OffscreenSurface* surface) {
    GLDeviceContext dc;
    dc.drawable = reinterpret_cast<GLXDrawable>(surface);
    return dc;
}

OffscreenSurface* OffscreenSurfaceOf(const GLDeviceContext& dc) {
    return dc.display ? nullptr : reinterpret_cast<OffscreenSurface*>(dc.drawable);
}

void ResizeDeviceContext(GLDeviceContext& dc, int width, int height) {
    // Offscreen contexts have no display, so they never resize here.
    if (!dc.display || !dc.childWindow || width <= 0 || height <= 0) return;
    XResizeWindow(dc.display, dc.childWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Qt flushes only its own requests; ours would wait for the next one.
    XFlush(dc.display);
}

void ReleaseDeviceContext(GLDeviceContext& dc) {
    if (!dc.display) return;
    if (dc.childWindow) {
        XDestroyWindow(dc.display, dc.childWindow);
        // The drawable may name the child, so it is cleared rather than left naming a destroyed
        // window.
        if (dc.drawable == dc.childWindow) dc.drawable = 0;
        dc.childWindow = 0;
    }
    if (dc.childColormap) {
        XFreeColormap(dc.display, dc.childColormap);
        dc.childColormap = 0;
    }
    XFlush(dc.display);
}

}  // namespace gl
