#include "WindowPixelFormat.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "GLTable.h"

namespace gl {

namespace {

// Without the depth request the first match has no depth buffer, and
// overlapping limbs would draw in submission order.
const int kWindowAttributes[] = {
    GLX_X_RENDERABLE, 1,
    GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
    GLX_RENDER_TYPE, GLX_RGBA_BIT,
    GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
    GLX_DOUBLEBUFFER, 1,
    GLX_RED_SIZE, 8,
    GLX_GREEN_SIZE, 8,
    GLX_BLUE_SIZE, 8,
    GLX_DEPTH_SIZE, 16,
    0,
};

VisualID WindowVisual(HDC dc) {
    if (!dc->display || !dc->window) return 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dc->display, dc->window, &attributes)) return 0;
    return XVisualIDFromVisual(attributes.visual);
}

}  // namespace

GLXFBConfig ChoosePixelFormat(HDC dc) {
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dc->display, dc->screen, kWindowAttributes, &count);
    if (!configs) return nullptr;

    GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
    const VisualID windowVisual = WindowVisual(dc);
    for (int i = 0; windowVisual && i < count; ++i) {
        int visual = 0;
        if (glXGetFBConfigAttrib(dc->display, configs[i], GLX_VISUAL_ID, &visual) == GLX_SUCCESS &&
            static_cast<VisualID>(visual) == windowVisual) {
            chosen = configs[i];
            break;
        }
    }
    // The configurations themselves outlive the list. Only an X server's
    // list is Xlib's to free; the offscreen driver's list is its own.
    if (dc->display) XFree(configs);
    return chosen;
}

bool SetWindowPixelFormat(HDC dc, GLXFBConfig config) {
    int visualId = 0;
    glXGetFBConfigAttrib(dc->display, config, GLX_VISUAL_ID, &visualId);
    if (static_cast<VisualID>(visualId) == WindowVisual(dc)) {
        dc->drawable = dc->window;
        return true;
    }

    auto* visual = static_cast<XVisualInfo*>(glXGetVisualFromFBConfig(dc->display, config));
    if (!visual) return false;
    XWindowAttributes parent;
    if (!XGetWindowAttributes(dc->display, dc->window, &parent)) {
        XFree(visual);
        return false;
    }
    ReleaseDeviceContext(*dc);

    // A window of a visual other than its parent's needs its own colormap
    // and border pixel, else the server answers BadMatch. It selects no
    // input, so clicks still reach the window's owner.
    XSetWindowAttributes attributes = {};
    attributes.colormap = XCreateColormap(dc->display, dc->window, visual->visual, AllocNone);
    attributes.border_pixel = 0;
    XWindow child = XCreateWindow(dc->display, dc->window, 0, 0, parent.width > 0 ? parent.width : 1,
                                  parent.height > 0 ? parent.height : 1, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    if (!child) {
        XFreeColormap(dc->display, attributes.colormap);
        return false;
    }
    XMapWindow(dc->display, child);
    XFlush(dc->display);
    dc->childWindow = child;
    dc->childColormap = attributes.colormap;
    dc->drawable = child;
    return true;
}

}  // namespace gl
