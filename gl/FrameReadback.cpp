/*
 * Both readers query the current viewport and size their output from it, then wait with glFinish
 * for pending drawing and read it with glReadPixels: one returns RGBA colour, the other turns
 * depth into drawn-or-not bytes.
 */
#include "FrameReadback.h"

#include <new>

#include "GLTable.h"

namespace gl {

bool ReadViewportPixels(int* width, int* height, std::vector<std::uint8_t>* rgba) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The size_t products below come only after this check, so a negative width or height never
    // wraps into a huge allocation.
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    try {
        rgba->assign(static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    glFinish();
    // Rows of 4-byte pixels meet the default pack alignment at any width.
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    *width = viewport[2];
    *height = viewport[3];
    return true;
}

bool ReadViewportCoverage(int* width, int* height, std::vector<std::uint8_t>* drawn) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    const std::size_t pixels = static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]);
    std::vector<GLfloat> depth;
    try {
        depth.assign(pixels, 1.0f);
        drawn->assign(pixels, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    glFinish();
    // Floats are 4 bytes: rows meet the default pack alignment at any width.
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Depth is cleared to 1, so only values strictly below it count: 0.999 gives 1, and 1.0 gives
    // 0.
    for (std::size_t i = 0; i < pixels; ++i) (*drawn)[i] = depth[i] < 1.0f ? 1 : 0;
    *width = viewport[2];
    *height = viewport[3];
    return true;
}

}  // namespace gl
