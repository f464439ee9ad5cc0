/*
 * Fills the gl function table from a dynamically opened libGL. LoadGLDriver probes the requested
 * driver, falling back from driver 1 to driver 0, and fetches the core, context and pixel-format
 * entries through GetGLProc. It then records the library in the single DriverState.
 * CreateGLContext and DeleteGLContext do nothing until that state is loaded, and UnloadGLDriver
 * closes only a window-kind library.
 */
#include "GLDriver.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "GLDriverState.h"
#include "GLExtensions.h"
#include "GLTable.h"
#include "WindowPixelFormat.h"
#include "platform/MessageBox.h"

namespace gl {

namespace {

struct DriverListRow {
    const char* name;
    const char* library;
};

// The 3dfx driver and its Glide probe name libraries that Linux systems do
// not have; the row stays so that asking for driver 1 falls back as it always
// has. (Glide's Linux library exports its functions undecorated.)
const DriverListRow kDriverList[] = {
    {"Default OpenGL Driver", "libGL.so.1"},
    {"3dfx Standalone OpenGL Driver", "lib3dfxgl.so"},
};
// Must match the row count of kDriverList; the index checks in the getters and the size of the
// override array rely on it.
constexpr int kDriverCount = 2;
const char* const kGlideLibrary = "libglide2x.so";

std::string g_driverLibraryOverride[kDriverCount];
std::string g_glideLibraryOverride;

const char* DriverLibrary(int index) {
    if (!g_driverLibraryOverride[index].empty()) return g_driverLibraryOverride[index].c_str();
    return kDriverList[index].library;
}

const char* GlideLibrary() {
    return g_glideLibraryOverride.empty() ? kGlideLibrary : g_glideLibraryOverride.c_str();
}

// The request every window configuration must meet: a window-renderable,
// double-buffered RGBA configuration. No sizes are asked for here.
const int kAcceleratedProbeAttributes[] = {
    GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, 1, 0,
};

// Stores whatever GetGLProc returns, null included, so a missing entry leaves its table slot null.
template <typename Proc>
void FetchEntry(void* module, const char* name, Proc& entry) {
    entry = reinterpret_cast<Proc>(GetGLProc(module, name));
}

// With GL_CONTEXT_ENTRY defined, each context entry of GLFunctionList.h becomes one FetchEntry
// call that stores into the table member of the same name.
void FetchContextEntries(void* module) {
#define GL_FETCH(ret, name, params, args) FetchEntry(module, #name, name);
#define GL_CONTEXT_ENTRY GL_FETCH
#include "GLFunctionList.h"
#undef GL_CONTEXT_ENTRY
#undef GL_FETCH
}

void FetchPixelFormatEntries(void* module) {
#define GL_FETCH(ret, name, params, args) FetchEntry(module, #name, name);
#define GL_PIXEL_FORMAT_ENTRY GL_FETCH
#include "GLFunctionList.h"
#undef GL_PIXEL_FORMAT_ENTRY
#undef GL_FETCH
    // SetPixelFormat is pointed at this program's own SetWindowPixelFormat, not looked up in the
    // library.
    SetPixelFormat = SetWindowPixelFormat;
}

}  // namespace

void FetchCoreEntries(void* module) {
#define GL_FETCH(ret, name, params, args) FetchEntry(module, #name, name);
#define GL_CORE_ENTRY GL_FETCH
#include "GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_FETCH
}

GLDriverState& DriverState() {
    static GLDriverState state;
    return state;
}

void MarkDriverLoaded(GLDriverKind kind, void* library, const char* libraryName) {
    GLDriverState& state = DriverState();
    state.library = library;
    state.kind = kind;
    state.libraryName = libraryName;
    state.loaded = true;
}

void* GetGLProc(void* module, const char* name) {
    void* proc = module ? dlsym(module, name) : nullptr;
    if (!proc) {
        std::string text = std::string("GetProcAddress(\"") + name + "\") failed!";
        platform::ShowMessageBox(text.c_str(), "ERROR", platform::MB_OK);
    }
    return proc;
}

int ProbeGlideBoards() {
    // RTLD_LOCAL keeps Glide's symbols private, and the library is closed before returning, so
    // probing leaves nothing loaded.
    void* glide = dlopen(GlideLibrary(), RTLD_NOW | RTLD_LOCAL);
    if (!glide) return 0;
    int result = 0;
    typedef int (*QueryBoardsProc)(void* info);
    auto queryBoards = reinterpret_cast<QueryBoardsProc>(dlsym(glide, "grSstQueryBoards"));
    if (queryBoards) {
        // grSstQueryBoards fills this zeroed buffer; only its first int is read, as the board
        // count, and it is copied out with memcpy rather than by casting the bytes.
        alignas(int) unsigned char info[4096] = {};
        queryBoards(info);
        int boards = 0;
        std::memcpy(&boards, info, sizeof boards);
        // A count of one or more gives 1; zero or a negative count gives 0.
        result = boards >= 1 ? 1 : 0;
    }
    dlclose(glide);
    return result;
}

int ProbeAcceleratedPixelFormat(const char* library) {
    void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!module) return 0;

    int result = 0;
    auto choose = reinterpret_cast<glXChooseFBConfigProc>(dlsym(module, "glXChooseFBConfig"));
    auto describe = reinterpret_cast<glXGetFBConfigAttribProc>(dlsym(module, "glXGetFBConfigAttrib"));
    // The screen's own connection, as a window-less program has it.
    Display* screen = (choose && describe) ? XOpenDisplay(nullptr) : nullptr;
    if (screen) {
        int count = 0;
        // Only the first configuration is checked, the one glXChooseFBConfig ranks best for these
        // attributes.
        GLXFBConfig* configs = choose(screen, DefaultScreen(screen), kAcceleratedProbeAttributes, &count);
        int caveat = 0;
        if (configs && count > 0 && describe(screen, configs[0], GLX_CONFIG_CAVEAT, &caveat) == GLX_SUCCESS) {
            // GLX has no "generic but accelerated" class: a slow configuration
            // is the software fallback, anything else is the driver's own.
            result = caveat == GLX_SLOW_CONFIG ? 0 : 1;
        }
        if (configs) XFree(configs);
        XCloseDisplay(screen);
    }
    dlclose(module);
    return result;
}

int LoadGLDriver(int driver) {
    GLDriverState& state = DriverState();
    if (state.loaded) return 1;

    const char* library = nullptr;
    // At most two passes: driver 1 either succeeds or becomes 0, and driver 0 either picks its
    // library or returns 0; any other number is treated as 0.
    while (!library) {
        if (driver == 1) {
            // Both probes must pass: a board found with only a slow configuration still falls back
            // to driver 0.
            if (!ProbeGlideBoards() || !ProbeAcceleratedPixelFormat(DriverLibrary(1))) {
                driver = 0;
                continue;
            }
            library = DriverLibrary(1);
        } else {
            driver = 0;
            if (!ProbeAcceleratedPixelFormat(DriverLibrary(0))) return 0;
            library = DriverLibrary(0);
        }
    }

    // The probes closed their own handles, so the chosen library is opened again here and kept as
    // the driver's module.
    void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!module) return 0;

    FetchCoreEntries(module);
    FetchContextEntries(module);
    // The framebuffer configuration functions live in the same library as
    // the context functions under GLX, for both drivers.
    FetchPixelFormatEntries(module);

    // Records the driver actually loaded, which is 0 after a fallback from 1.
    state.driverInUse = driver;
    MarkDriverLoaded(GLDriverKind::Window, module, library);
    return 1;
}

void UnloadGLDriver() {
    GLDriverState& state = DriverState();
    if (!state.loaded) return;
    // OSMesa shares Mesa's dispatch with libGL and cannot be unmapped safely
    // while it holds a context; the null driver has no library.
    if (state.library && state.kind == GLDriverKind::Window) dlclose(state.library);
    // Reset even when the library stays mapped, so IsGLDriverLoaded turns false and a later
    // LoadGLDriver probes and loads again.
    state.library = nullptr;
    state.loaded = false;
    state.kind = GLDriverKind::NotLoaded;
    state.libraryName.clear();
}

int GetGLDriverCount() { return kDriverCount; }

const char* GetGLDriverName(int index) {
    return (index >= 0 && index < kDriverCount) ? kDriverList[index].name : "";
}

const char* GetGLDriverLibrary(int index) {
    return (index >= 0 && index < kDriverCount) ? DriverLibrary(index) : "";
}

HGLRC CreateGLContext(HDC dc) {
    GLDriverState& state = DriverState();
    if (!state.loaded || !dc) return nullptr;

    // glXMakeCurrent below uses dc->drawable as SetPixelFormat leaves it, so the configuration is
    // chosen and bound first.
    GLXFBConfig config = ChoosePixelFormat(dc);
    if (!config) return nullptr;
    int caveat = 0;
    // The caveat is read only to confirm the configuration can be queried; its value is not
    // checked here.
    if (glXGetFBConfigAttrib(dc->display, config, GLX_CONFIG_CAVEAT, &caveat) != GLX_SUCCESS) return nullptr;
    if (!SetPixelFormat(dc, config)) return nullptr;

    HGLRC rc = glXCreateNewContext(dc->display, config, GLX_RGBA_TYPE, nullptr, 1);
    if (!rc) return nullptr;
    // Kept so that DeleteGLContext can release and destroy the context without a device context.
    state.contextDisplay = dc->display;
    glXMakeCurrent(dc->display, dc->drawable, rc);
    // Extensions are detected only once the context is current, because GL's own strings need a
    // current context.
    DetectGLExtensions(dc, WindowSystemExtensionString(dc));
    return rc;
}

void DeleteGLContext(HGLRC rc) {
    GLDriverState& state = DriverState();
    if (!state.loaded || !rc) return;
    glXMakeCurrent(state.contextDisplay, 0, nullptr);
    glXDestroyContext(state.contextDisplay, rc);
}

const char* WindowSystemExtensionString(HDC dc) {
    GLDriverState& state = DriverState();
    // The extension query is looked up with dlsym on the loaded library, not taken from the table,
    // and only for the window driver.
    if (state.kind != GLDriverKind::Window || !state.library || !dc || !dc->display) return "";
    typedef const char* (*QueryExtensionsStringProc)(Display* display, int screen);
    auto query = reinterpret_cast<QueryExtensionsStringProc>(dlsym(state.library, "glXQueryExtensionsString"));
    const char* extensions = query ? query(dc->display, dc->screen) : nullptr;
    return extensions ? extensions : "";
}

bool IsGLDriverLoaded() { return DriverState().loaded; }
int GetGLDriverInUse() { return DriverState().driverInUse; }
GLDriverKind GetGLDriverKind() { return DriverState().kind; }
const char* GetLoadedGLLibrary() { return DriverState().libraryName.c_str(); }

void SetGLDriverLibraryForTesting(int index, const char* library) {
    // Out-of-range indices are ignored; null clears the override, so DriverLibrary falls back to
    // the list.
    if (index >= 0 && index < kDriverCount) g_driverLibraryOverride[index] = library ? library : "";
}

void SetGlideLibraryForTesting(const char* library) { g_glideLibraryOverride = library ? library : ""; }

}  // namespace gl
