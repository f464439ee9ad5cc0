#include "OffscreenCanvas.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "gl/OffscreenDriver.h"

namespace {

// Besides the picture handed to it, the offscreen renderer keeps a colour and
// a depth buffer of its own (4 bytes a pixel each), plus working memory.
const size_t kRendererBytesPerPixel = 8;
const size_t kRendererSlack = size_t(64) << 20;

// Makes the picture's buffer, and checks that the renderer's own buffers fit
// too, before any context exists. False when memory runs short.
bool ReservePicture(gl::OffscreenSurface* surface) {
    const size_t pixels = static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height);
    try {
        surface->pixels.resize(pixels * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    void* probe = std::malloc(pixels * kRendererBytesPerPixel + kRendererSlack);
    if (!probe) {
        surface->pixels = std::vector<std::uint8_t>();
        return false;
    }
    std::free(probe);
    return true;
}

}  // namespace

bool MakeOffscreenCanvas(int width, int height, OffscreenCanvas* canvas, std::string* reason) {
    canvas->surface.width = width;
    canvas->surface.height = height;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!ReservePicture(&canvas->surface)) {
        *reason = "not enough memory for " + size;
        return false;
    }
    if (!gl::LoadOffscreenGLDriver(reason)) return false;
    canvas->dc = gl::MakeOffscreenDeviceContext(&canvas->surface);
    if (!canvas->context.Create(&canvas->dc)) {
        *reason = "no offscreen context of " + size;
        return false;
    }
    canvas->context.InitState();
    return true;
}
