// Reading what the X server shows, and covering part of it, for the view's
// on-screen tests. Plain Xlib, kept apart from Qt's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gl/GLTypes.h"

// A rectangle of the screen, 0x00RRGGBB per pixel, rows from the top.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The width x height pixels of the root window where window lies, after
// every request sent so far has been carried out. Empty when the read fails.
ScreenImage GrabFromScreen(Display* display, gl::XWindow window, int width, int height);

// A white window laid over window at (x, y), width x height, shown at once;
// no window manager handles it.
gl::XWindow CoverWith(Display* display, gl::XWindow window, int x, int y, int width, int height);

// A window inside parent covering it, with parent's visual and no background
// of its own, as GL's child window is made; not shown yet.
gl::XWindow MakeChildWindow(Display* display, gl::XWindow parent, int width, int height);

void ShowWindowNow(Display* display, gl::XWindow window);
void DestroyWindowNow(Display* display, gl::XWindow window);
