/*
 * Xlib helpers for view tests: reading the pixels a window shows, covering part of a window with
 * an undecorated plain window, and mapping, destroying or creating windows. Every step that
 * changes the screen ends with XSync, so the server has acted before the test goes on. Pixels are
 * read from the root window at the window's position, so the grab holds whatever is on top,
 * including a cover made by CoverWith.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// window's top left corner on the root window.
bool RootPosition(Display* display, gl::XWindow window, int* x, int* y) {
    gl::XWindow child = 0;
    // XTranslateCoordinates requires a child argument; the value it stores there is not used.
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

}  // namespace

ScreenImage GrabFromScreen(Display* display, gl::XWindow window, int width, int height) {
    ScreenImage image;
    int x = 0;
    int y = 0;
    // XSync first, so pending drawing and mapping reach the server before the position is asked
    // for and the pixels are read.
    XSync(display, False);
    if (!RootPosition(display, window, &x, &y)) return image;
    // Reading the root window rather than the window itself captures any window lying over it. A
    // failed read returns an empty image with width 0.
    XImage* grabbed = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!grabbed) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            image.pixels[static_cast<std::size_t>(row) * width + column] =
                static_cast<std::uint32_t>(XGetPixel(grabbed, column, row) & 0xFFFFFF);
    XDestroyImage(grabbed);
    return image;
}

gl::XWindow CoverWith(Display* display, gl::XWindow window, int x, int y, int width, int height) {
    int rootX = 0;
    int rootY = 0;
    if (!RootPosition(display, window, &rootX, &rootY)) return 0;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    // override_redirect keeps the window manager from moving or framing the cover, so it lands
    // exactly at the window's corner plus (x, y).
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen);
    const gl::XWindow cover = XCreateWindow(display, DefaultRootWindow(display), rootX + x, rootY + y,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    // XMapRaised puts the cover above the window, and XSync makes sure it is mapped before any
    // grab.
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void ShowWindowNow(Display* display, gl::XWindow window) {
    XMapWindow(display, window);
    XSync(display, False);
}

void DestroyWindowNow(Display* display, gl::XWindow window) {
    XDestroyWindow(display, window);
    XSync(display, False);
}

gl::XWindow MakeChildWindow(Display* display, gl::XWindow parent, int width, int height) {
    XSetWindowAttributes attributes = {};
    const gl::XWindow child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                            CopyFromParent, 0, &attributes);
    XSync(display, False);
    return child;
}
