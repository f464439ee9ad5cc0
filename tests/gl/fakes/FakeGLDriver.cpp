// A stand-in GL driver library for the loader tests: it exports every entry
// point the table fetches, answering nothing. A linker version script hides
// some names to make a driver with missing entry points; FAKE_CONFIG_CAVEAT
// makes one whose only configuration is the slow software fallback.
#include <cstdlib>
#include <type_traits>

#include "gl/GLTypes.h"

using namespace gl;

#ifndef FAKE_CONFIG_CAVEAT
#define FAKE_CONFIG_CAVEAT GLX_NONE
#endif

namespace {

template <typename R>
R Nothing() {
    if constexpr (!std::is_void_v<R>) return R();
}

template <typename... T>
void Ignore(T...) {}

int g_config;

}  // namespace

extern "C" {

#define FAKE_ENTRY(ret, name, params, args) \
    ret name params {                        \
        Ignore args;                         \
        return Nothing<ret>();               \
    }
#define GL_CORE_ENTRY FAKE_ENTRY
#define GL_CONTEXT_ENTRY FAKE_ENTRY
#include "gl/GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_CONTEXT_ENTRY
#undef FAKE_ENTRY

// Xlib frees what glXChooseFBConfig returns with XFree, which is free().
GLXFBConfig* glXChooseFBConfig(Display*, int, const int*, int* count) {
    auto* list = static_cast<GLXFBConfig*>(std::malloc(sizeof(GLXFBConfig)));
    list[0] = reinterpret_cast<GLXFBConfig>(&g_config);
    *count = 1;
    return list;
}

int glXGetFBConfigAttrib(Display*, GLXFBConfig, int attribute, int* value) {
    *value = attribute == GLX_CONFIG_CAVEAT ? FAKE_CONFIG_CAVEAT : 0;
    return GLX_SUCCESS;
}

void* glXGetVisualFromFBConfig(Display*, GLXFBConfig) { return nullptr; }

void glXSwapBuffers(Display*, GLXDrawable) {}

}  // extern "C"
