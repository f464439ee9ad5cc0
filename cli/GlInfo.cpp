/*
 * Reports on the GL driver for `--gl-info`: RunGlInfo takes either the offscreen path, which loads
 * the offscreen driver and makes a context on a 16x16 surface, or the X path, which opens the
 * display, probes and loads the window driver and makes a context on an unmapped 16x16 window.
 * Both paths call Describe only between a successful Create and Destroy, because the GL strings
 * and extension flags it prints are read from the current context. Each failure prints one
 * "anvara:" line to err and returns 1; the X path closes every X resource it opened before
 * returning.
 */
#include "GlInfo.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TerminalText.h"
#include "gl/GLDriver.h"
#include "gl/GLExtensions.h"
#include "gl/GLTable.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"

using namespace gl;

namespace {

// glGetString can return null, for example with no current context; "(none)" keeps a null pointer
// out of fprintf's %s.
const char* GLText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "(none)";
}

// Whether the renderer runs on graphics hardware: the driver's own answer
// where GLX_MESA_query_renderer offers one, else judged by its name.
std::string HardwareVerdict(HDC dc) {
    // Both checks are needed: the display must list the extension and the loader entry point must
    // exist, since the query function is looked up by name at run time.
    if (std::strstr(WindowSystemExtensionString(dc), "GLX_MESA_query_renderer") && glXGetProcAddressARB) {
        typedef XBool (*QueryRendererProc)(int attribute, unsigned int* value);
        auto query = reinterpret_cast<QueryRendererProc>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
        unsigned int accelerated = 0;
        // A query that fails, or a function that cannot be found, falls through to the name test
        // below instead of returning a verdict.
        if (query && query(GLX_RENDERER_ACCELERATED_MESA, &accelerated))
            return accelerated ? "yes (GLX_MESA_query_renderer)" : "no (GLX_MESA_query_renderer)";
    }
    // Substring match on known software rasterizer names: a renderer string containing "llvmpipe"
    // gives "no (software renderer)", any other gives "yes".
    const char* renderer = GLText(GL_RENDERER);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, software)) return "no (software renderer)";
    return "yes (by renderer name)";
}

// Prints the fixed-width description lines in a set order; verdict is the caller's answer about
// the pixel format, while the hardware line is worked out here.
void Describe(HDC dc, const char* library, const char* verdict, std::FILE* out) {
    std::fprintf(out, "library:            %s\n", library);
    std::fprintf(out, "vendor:             %s\n", GLText(GL_VENDOR));
    std::fprintf(out, "renderer:           %s\n", GLText(GL_RENDERER));
    std::fprintf(out, "version:            %s\n", GLText(GL_VERSION));
    std::fprintf(out, "accelerated format: %s\n", verdict);
    std::fprintf(out, "hardware renderer:  %s\n", HardwareVerdict(dc).c_str());
    std::fprintf(out, "extensions:\n");
    PrintGLExtensionRows(out, WindowSystemExtensionString(dc));
    const GLExtensionFlags& flags = GetGLExtensions();
    std::fprintf(out, "max texture units:  %d\n", flags.maxTextureUnits);
    std::fprintf(out, "max texture size:   %d\n", flags.maxTextureSize);
}

int DescribeOffscreen(std::FILE* out, std::FILE* err) {
    std::string error;
    if (!LoadOffscreenGLDriver(&error)) {
        std::fprintf(err, "anvara: %s\n", error.c_str());
        return 1;
    }
    OffscreenSurface surface;
    // Only the surface's size is set here; it just has to be large enough to create a context on.
    surface.width = surface.height = 16;
    GLDeviceContext dc = MakeOffscreenDeviceContext(&surface);
    CRenderContext context;
    if (!context.Create(&dc)) {
        std::fprintf(err, "anvara: %s cannot create an offscreen context\n", kOffscreenLibrary);
        return 1;
    }
    // The offscreen path never probes a pixel format, so that line says so instead of giving a
    // verdict.
    Describe(&dc, kOffscreenLibrary, "not probed (offscreen)", out);
    context.Destroy();
    return 0;
}

int DescribeWindowDriver(std::FILE* out, std::FILE* err) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        // When DISPLAY is set its name is passed through Shown before printing; both messages
        // point to the offscreen path, which needs no display.
        const char* name = std::getenv("DISPLAY");
        if (name)
            std::fprintf(err, "anvara: cannot open the X display '%s' (DISPLAY); try --gl-info --offscreen\n",
                         Shown(name).c_str());
        else
            std::fprintf(err, "anvara: no X display to open (DISPLAY is not set); try --gl-info --offscreen\n");
        return 1;
    }
    const char* library = GetGLDriverLibrary(0);
    // The probe runs first; when it finds no accelerated configuration the driver is never loaded,
    // and the message names whichever of the two steps failed.
    const bool accelerated = ProbeAcceleratedPixelFormat(library) != 0;
    if (!accelerated || !LoadGLDriver(0)) {
        std::fprintf(err, "anvara: %s: %s\n", library,
                     accelerated ? "cannot be loaded" : "offers no accelerated window configuration");
        XCloseDisplay(display);
        return 1;
    }

    // A small window that is never mapped: GLX accepts it as a drawable.
    XWindow window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    GLDeviceContext dc = MakeWindowDeviceContext(display, window);
    CRenderContext context;
    int status = 0;
    if (context.Create(&dc)) {
        // The description names the library actually loaded together with the name of the driver
        // in use, which can differ from the library that was probed.
        std::string libraryLine = std::string(GetLoadedGLLibrary()) + " (" + GetGLDriverName(GetGLDriverInUse()) + ")";
        Describe(&dc, libraryLine.c_str(), "accepted", out);
        context.Destroy();
    } else {
        std::fprintf(err, "anvara: %s cannot create a context on this display\n", library);
        status = 1;
    }
    // Teardown runs in the reverse order of setup: device context, then window, then display.
    ReleaseDeviceContext(dc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    // The driver stays loaded until the process ends: unloading it here would
    // only unmap Mesa's libraries before their memory is accounted for.
    return status;
}

}  // namespace

// Rows come from the shared table; GLX rows are looked up in the given extension string, and all
// other rows read the detected flag through the row's pointer to member.
void PrintGLExtensionRows(std::FILE* out, const char* windowSystemExtensions) {
    const GLExtensionFlags& flags = GetGLExtensions();
    int rowCount = 0;
    const GLExtensionRow* rows = GetGLExtensionRows(&rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // The swap-control names share one flag: each shows its own presence.
        const bool present = rows[i].windowSystem ? GLExtensionRowListed(rows[i], nullptr, windowSystemExtensions)
                                                  : flags.*(rows[i].flag) != 0;
        std::fprintf(out, "  %-34s %s\n", rows[i].label, present ? "yes" : "no");
    }
}

// Chooses the path only; all output and the exit status come from that path.
int RunGlInfo(bool offscreen, std::FILE* out, std::FILE* err) {
    return offscreen ? DescribeOffscreen(out, err) : DescribeWindowDriver(out, err);
}
