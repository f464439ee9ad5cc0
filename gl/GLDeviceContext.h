// What the program draws into, as the driver sees it: the X display and the
// drawable that a GL context renders to, or, for the offscreen driver, a block
// of memory.
#pragma once

#include <cstdint>
#include <vector>

#include "GLTypes.h"

namespace gl {

// A rendering surface in memory: RGBA bytes, rows from the bottom of the
// picture up, as the offscreen driver renders them.
struct OffscreenSurface {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

struct GLDeviceContext {
    Display* display = nullptr;  // null for an offscreen surface
    int screen = 0;
    XWindow window = 0;          // the window the picture belongs to
    // Where GL renders: the window itself, a child window of it made with the
    // configuration's visual when the window's own visual does not match, or
    // (offscreen) the address of an OffscreenSurface.
    GLXDrawable drawable = 0;
    XWindow childWindow = 0;     // the child window, when one was made
    unsigned long childColormap = 0;
};

typedef GLDeviceContext* HDC;
typedef GLXContext HGLRC;

// A device context for an X window on display. Nothing is created yet: the
// drawable is chosen when a context is created on it.
GLDeviceContext MakeWindowDeviceContext(Display* display, XWindow window);

// A device context for an offscreen surface, which must outlive it.
GLDeviceContext MakeOffscreenDeviceContext(OffscreenSurface* surface);

// The surface an offscreen device context names, or null for a window.
OffscreenSurface* OffscreenSurfaceOf(const GLDeviceContext& dc);

// Keeps a child window the size of the window it serves; call it whenever
// the window is resized. Does nothing when no child window was made.
void ResizeDeviceContext(GLDeviceContext& dc, int width, int height);

// Destroys the child window and its colormap, if any were made. The window
// itself belongs to its owner and stays.
void ReleaseDeviceContext(GLDeviceContext& dc);

}  // namespace gl
