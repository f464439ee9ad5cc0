// Where the headless verbs draw: a picture's buffer in memory, the offscreen
// driver, and a context on that buffer with the window's default state.
#pragma once

#include <string>

#include "gl/GLDeviceContext.h"
#include "gl/RenderContext.h"

struct OffscreenCanvas {
    gl::OffscreenSurface surface;
    gl::GLDeviceContext dc;
    CRenderContext context;  // current once made
};

// Makes canvas's buffer width x height, checking first that the renderer's
// own buffers fit beside it (the GL library has no way to report a failed
// allocation and would crash), loads the offscreen driver and creates the
// context, current, with InitState done: models loaded next get their
// textures in it, as in the window. False with a reason to follow "cannot
// be rendered: " ("not enough memory for 640x480", the driver's reason, "no
// offscreen context of 640x480").
bool MakeOffscreenCanvas(int width, int height, OffscreenCanvas* canvas, std::string* reason);
