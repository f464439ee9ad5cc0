// The GL function table: one pointer per GL and GLX entry point, named after
// the function it holds. Every GL call of the program goes through it; the
// driver loaders (GLDriver.h) fill it. All entries are null until a driver is
// loaded, and an entry whose lookup failed stays null.
//
// The pointers have C++ linkage inside namespace gl, so their symbols never
// carry the plain GL names and cannot interpose the GL functions that shared
// libraries (Qt's among them) import.
#pragma once

#include "GLDeviceContext.h"
#include "GLTypes.h"

namespace gl {

#define GL_TABLE_DECLARE(ret, name, params, args) \
    typedef ret(*name##Proc) params;              \
    extern name##Proc name;
#define GL_CORE_ENTRY GL_TABLE_DECLARE
#define GL_CONTEXT_ENTRY GL_TABLE_DECLARE
#define GL_PIXEL_FORMAT_ENTRY GL_TABLE_DECLARE
#define GL_EXTENSION_ENTRY GL_TABLE_DECLARE
#include "GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_CONTEXT_ENTRY
#undef GL_PIXEL_FORMAT_ENTRY
#undef GL_EXTENSION_ENTRY
#undef GL_TABLE_DECLARE

// Binds a chosen framebuffer configuration to a device context: the window
// system has no call for this, so each driver supplies its own step. Returns
// false when the device context cannot take the configuration.
typedef bool (*SetPixelFormatProc)(HDC dc, GLXFBConfig config);
extern SetPixelFormatProc SetPixelFormat;

}  // namespace gl
