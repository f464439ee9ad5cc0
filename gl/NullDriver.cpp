/*
 * Provides a null driver that fills the function table with stubs, each recording its name and
 * arguments into an optional caller-owned vector and returning a default value. A few calls get
 * hand-written answers so callers can proceed: an empty extension string, texture names counted
 * from 1, zeroed getters, one dummy configuration and a non-null dummy context. Extension entries
 * get no stubs and are left as they are. RecordGLCalls switches recording on or off and restarts
 * the texture counter.
 */
#include "NullDriver.h"

#include <type_traits>

#include "GLDriver.h"
#include "GLDriverState.h"
#include "GLTable.h"

namespace gl {

namespace {

// Null means calls are not recorded; the vector belongs to the caller and must outlive the
// recording.
std::vector<GLCall>* g_recording = nullptr;
// Starts at 1, so name 0 is never handed out.
GLuint g_nextTextureName = 1;

template <typename T>
GLCallArg MakeArg(T value) {
    // Pointers become Pointer and floats and doubles become Real; every other argument (enums,
    // ints, XIDs, bools) becomes Integer. For example, glClearColor records four Real arguments.
    GLCallArg arg{GLCallArg::Integer};
    if constexpr (std::is_pointer_v<T>) {
        arg.kind = GLCallArg::Pointer;
        arg.pointer = reinterpret_cast<const void*>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        arg.kind = GLCallArg::Real;
        arg.real = value;
    } else {
        arg.integer = static_cast<long long>(value);
    }
    return arg;
}

template <typename... T>
void Record(const char* name, T... values) {
    if (g_recording) g_recording->push_back(GLCall{name, {MakeArg(values)...}});
}

template <typename R>
R Nothing() {
    // Value-initialised: null for pointer results, 0 for numbers; nothing for void.
    if constexpr (!std::is_void_v<R>) return R();
}

// Lets the macro apply an entry's parenthesised argument list as a call, so RecordNamed("glBegin")
// (mode) records "glBegin" with mode.
struct RecordNamed {
    const char* name;
    explicit RecordNamed(const char* callName) : name(callName) {}
    template <typename... T>
    void operator()(T... values) const {
        Record(name, values...);
    }
};

// Each entry records its name and arguments and answers nothing.
#define NULL_DEFINE(ret, name, params, args) \
    ret Null_##name params {                 \
        RecordNamed(#name) args;             \
        return Nothing<ret>();               \
    }

// Extension entries are left out, so they have no Null_ stubs.
#define GL_CORE_ENTRY NULL_DEFINE
#define GL_CONTEXT_ENTRY NULL_DEFINE
#define GL_PIXEL_FORMAT_ENTRY NULL_DEFINE
#include "GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_CONTEXT_ENTRY
#undef GL_PIXEL_FORMAT_ENTRY
#undef NULL_DEFINE

// The calls whose answers matter to their callers.
const GLubyte* EmptyString(GLenum name) {
    Record("glGetString", name);
    // A string literal has static storage, so the pointer stays valid after the call.
    return reinterpret_cast<const GLubyte*>("");
}

void NumberTextures(GLsizei n, GLuint* textures) {
    Record("glGenTextures", n, textures);
    // With n = 2 on a fresh counter the names are 1 and 2, and the next call starts at 3.
    for (GLsizei i = 0; i < n; ++i) textures[i] = g_nextTextureName++;
}

void ZeroInteger(GLenum pname, GLint* params) {
    Record("glGetIntegerv", pname, params);
    if (params) *params = 0;
}

void ZeroFloat(GLenum pname, GLfloat* params) {
    Record("glGetFloatv", pname, params);
    if (params) *params = 0;
}

int g_nothing;
// One non-null dummy configuration; none of these stubs dereferences it.
GLXFBConfig g_configs[1] = {reinterpret_cast<GLXFBConfig>(&g_nothing)};

GLXFBConfig* OneConfig(Display* display, int screen, const int* attributes, int* count) {
    Record("glXChooseFBConfig", display, screen, attributes, count);
    *count = 1;
    return g_configs;
}

int ZeroAttribute(Display* display, GLXFBConfig config, int attribute, int* value) {
    Record("glXGetFBConfigAttrib", display, config, attribute, value);
    *value = 0;
    // Reports success, so callers take the 0 written above as the attribute's value.
    return GLX_SUCCESS;
}

GLXContext SomeContext(Display* display, GLXFBConfig config, int renderType, GLXContext share, XBool direct) {
    Record("glXCreateNewContext", display, config, renderType, share, direct);
    // Non-null, so a caller that treats a null context as failure goes on.
    return reinterpret_cast<GLXContext>(&g_nothing);
}

XBool Succeed(Display* display, GLXDrawable drawable, GLXContext context) {
    Record("glXMakeCurrent", display, drawable, context);
    return 1;
}

bool AcceptAnyPixelFormat(HDC, GLXFBConfig) { return true; }

}  // namespace

bool LoadNullGLDriver() {
    GLDriverState& state = DriverState();
    // With a driver already loaded this returns true only if it is the null one; it never replaces
    // another driver.
    if (state.loaded) return state.kind == GLDriverKind::Null;

#define NULL_FILL(ret, name, params, args) name = Null_##name;
#define GL_CORE_ENTRY NULL_FILL
#define GL_CONTEXT_ENTRY NULL_FILL
#define GL_PIXEL_FORMAT_ENTRY NULL_FILL
#include "GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_CONTEXT_ENTRY
#undef GL_PIXEL_FORMAT_ENTRY
#undef NULL_FILL

    // These come after the generic fill, which would otherwise overwrite them.
    glGetString = EmptyString;
    glGenTextures = NumberTextures;
    glGetIntegerv = ZeroInteger;
    glGetFloatv = ZeroFloat;
    glXChooseFBConfig = OneConfig;
    glXGetFBConfigAttrib = ZeroAttribute;
    glXCreateNewContext = SomeContext;
    glXMakeCurrent = Succeed;
    SetPixelFormat = AcceptAnyPixelFormat;

    g_nextTextureName = 1;
    // There is no library handle and the library name is empty.
    MarkDriverLoaded(GLDriverKind::Null, nullptr, "");
    return true;
}

void RecordGLCalls(std::vector<GLCall>* calls) {
    // Also restarts texture naming, so recorded glGenTextures results begin at 1.
    g_recording = calls;
    g_nextTextureName = 1;
}

}  // namespace gl
