/*
 * Loads OSMesa at run time and puts into the GL function table GLX-shaped functions of its own, so
 * that contexts and drawables become OSMesa contexts drawing into an offscreen surface's pixel
 * memory. LoadOffscreenGLDriver fills g_osmesa with five OSMesa entries, takes the core GL entries
 * from the same module, then points the table's glX entries and SetPixelFormat at the functions
 * here and marks the driver loaded. Every installed function calls through g_osmesa, so none may
 * run before a successful load. OSMesa tracks only the current context, so the current drawable is
 * kept apart in g_currentDrawable.
 */
#include "OffscreenDriver.h"

#include <dlfcn.h>

#include "GLDriver.h"
#include "GLDriverState.h"
#include "GLTable.h"

namespace gl {

const char* const kOffscreenLibrary = "libOSMesa.so.8";

namespace {

typedef struct OSMesaContextRec* OSMesaContext;
typedef OSMesaContext (*OSMesaCreateContextExtProc)(GLenum format, GLint depthBits, GLint stencilBits,
                                                     GLint accumBits, OSMesaContext share);
typedef void (*OSMesaDestroyContextProc)(OSMesaContext context);
typedef GLboolean (*OSMesaMakeCurrentProc)(OSMesaContext context, void* buffer, GLenum type, GLsizei width,
                                           GLsizei height);
typedef OSMesaContext (*OSMesaGetCurrentContextProc)();
typedef GLXProc (*OSMesaGetProcAddressProc)(const char* name);

struct OSMesaEntries {
    OSMesaCreateContextExtProc createContextExt = nullptr;
    OSMesaDestroyContextProc destroyContext = nullptr;
    OSMesaMakeCurrentProc makeCurrent = nullptr;
    OSMesaGetCurrentContextProc getCurrentContext = nullptr;
    OSMesaGetProcAddressProc getProcAddress = nullptr;
} g_osmesa;

GLXDrawable g_currentDrawable = 0;

// The one configuration memory offers: RGBA with a 24-bit depth buffer.
int g_configRecord;
// The handle is only the address of an int, used as a non-null token; no function here reads
// through it.
GLXFBConfig g_configs[1] = {reinterpret_cast<GLXFBConfig>(&g_configRecord)};

// The requested attributes are ignored and the answer is always this one static entry, so the list
// is not one to hand to XFree.
GLXFBConfig* ChooseConfig(Display*, int, const int*, int* count) {
    *count = 1;
    return g_configs;
}

// The values match what CreateContext asks OSMesa for; any other attribute, GLX_VISUAL_ID
// included, reads 0.
int GetConfigAttribute(Display*, GLXFBConfig, int attribute, int* value) {
    switch (attribute) {
        case GLX_CONFIG_CAVEAT: *value = GLX_NONE; break;
        case GLX_RED_SIZE:
        case GLX_GREEN_SIZE:
        case GLX_BLUE_SIZE:
        case GLX_ALPHA_SIZE: *value = 8; break;
        case GLX_DEPTH_SIZE: *value = 24; break;
        default: *value = 0; break;
    }
    return GLX_SUCCESS;
}

void* GetVisual(Display*, GLXFBConfig) { return nullptr; }

void SwapBuffers(Display*, GLXDrawable) {}  // memory has no front buffer

// Binding only checks that the device context leads to a surface of positive size; the pixel
// memory is sized later, in MakeCurrent.
bool BindSurface(HDC dc, GLXFBConfig) {
    OffscreenSurface* surface = OffscreenSurfaceOf(*dc);
    return surface && surface->width > 0 && surface->height > 0;
}

// The configuration and render type are ignored: every context is RGBA with 24 depth bits and no
// stencil or accumulation buffer, sharing objects with share when it is given.
GLXContext CreateContext(Display*, GLXFBConfig, int, GLXContext share, XBool) {
    return reinterpret_cast<GLXContext>(
        g_osmesa.createContextExt(OSMESA_RGBA, 24, 0, 0, reinterpret_cast<OSMesaContext>(share)));
}

void DestroyContext(Display*, GLXContext context) {
    g_osmesa.destroyContext(reinterpret_cast<OSMesaContext>(context));
}

GLXContext GetCurrentContext() { return reinterpret_cast<GLXContext>(g_osmesa.getCurrentContext()); }

GLXDrawable GetCurrentDrawable() { return g_currentDrawable; }

// A null context unbinds OSMesa and forgets the drawable; otherwise the drawable is taken as an
// OffscreenSurface pointer.
XBool MakeCurrent(Display*, GLXDrawable drawable, GLXContext context) {
    if (!context) {
        g_currentDrawable = 0;
        return g_osmesa.makeCurrent(nullptr, nullptr, 0, 0, 0);
    }
    auto* surface = reinterpret_cast<OffscreenSurface*>(drawable);
    if (!surface || surface->width <= 0 || surface->height <= 0) return 0;
    // The product is taken in size_t so a large surface does not overflow int; 640 by 480 gives
    // 1,228,800 bytes. Resizing may move the pixels, which is why their address goes to OSMesa
    // again on every bind.
    surface->pixels.resize(static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height) * 4);
    if (!g_osmesa.makeCurrent(reinterpret_cast<OSMesaContext>(context), surface->pixels.data(), GL_UNSIGNED_BYTE,
                              surface->width, surface->height))
        return 0;
    // Set only after OSMesa accepted the bind, so a failed bind leaves the previous drawable
    // recorded.
    g_currentDrawable = drawable;
    return 1;
}

GLXProc GetProcAddress(const GLubyte* name) {
    return g_osmesa.getProcAddress(reinterpret_cast<const char*>(name));
}

// Stores the symbol's address, or null, in entry; true when it was found.
template <typename Proc>
bool FetchQuietly(void* module, const char* name, Proc& entry) {
    entry = reinterpret_cast<Proc>(dlsym(module, name));
    return entry != nullptr;
}

}  // namespace

bool LoadOffscreenGLDriver(std::string* error) {
    GLDriverState& state = DriverState();
    // A second load by this driver changes nothing, and a different driver keeps the table.
    if (state.loaded) {
        if (state.kind == GLDriverKind::Offscreen) return true;
        if (error) *error = "another GL driver is already loaded";
        return false;
    }

    // RTLD_NOW makes unresolved dependencies fail here instead of at a later call.
    void* module = dlopen(kOffscreenLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) *error = std::string(kOffscreenLibrary) + " cannot be loaded (install libosmesa6)";
        return false;
    }
    if (!FetchQuietly(module, "OSMesaCreateContextExt", g_osmesa.createContextExt) ||
        !FetchQuietly(module, "OSMesaDestroyContext", g_osmesa.destroyContext) ||
        !FetchQuietly(module, "OSMesaMakeCurrent", g_osmesa.makeCurrent) ||
        !FetchQuietly(module, "OSMesaGetCurrentContext", g_osmesa.getCurrentContext) ||
        !FetchQuietly(module, "OSMesaGetProcAddress", g_osmesa.getProcAddress)) {
        if (error) *error = std::string(kOffscreenLibrary) + " lacks the OSMesa context functions";
        return false;
    }

    // The core GL entries come from the OSMesa library itself, so drawing reaches the same
    // dispatch as the context.
    FetchCoreEntries(module);

    glXCreateNewContext = CreateContext;
    glXDestroyContext = DestroyContext;
    glXGetCurrentContext = GetCurrentContext;
    glXGetCurrentDrawable = GetCurrentDrawable;
    glXMakeCurrent = MakeCurrent;
    glXGetProcAddressARB = GetProcAddress;
    glXChooseFBConfig = ChooseConfig;
    glXGetFBConfigAttrib = GetConfigAttribute;
    glXGetVisualFromFBConfig = GetVisual;
    glXSwapBuffers = SwapBuffers;
    SetPixelFormat = BindSurface;

    // Reached only after every step succeeded, so any earlier failure leaves the state unloaded.
    MarkDriverLoaded(GLDriverKind::Offscreen, module, kOffscreenLibrary);
    return true;
}

}  // namespace gl
