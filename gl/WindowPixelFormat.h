// Choosing and binding a framebuffer configuration for a device context.
// Internal to the gl library.
#pragma once

#include "GLDeviceContext.h"

namespace gl {

// The configuration a context on dc is made with: window-renderable,
// double-buffered, true-colour RGBA with 8-bit red, green and blue and a depth
// buffer of at least 16 bits. Among the matches the one whose visual is the
// window's own is preferred, else the first. Null when nothing matches.
GLXFBConfig ChoosePixelFormat(HDC dc);

// The window driver's step that binds config to dc: GL renders into the
// window itself when the visuals match, otherwise into a child window made
// with the configuration's visual. False when no child window can be made.
bool SetWindowPixelFormat(HDC dc, GLXFBConfig config);

}  // namespace gl
