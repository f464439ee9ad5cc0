// Loading a GL driver into the GL function table, probing it, and creating
// and deleting rendering contexts on device contexts.
//
// Three drivers can fill the table, one per process:
//   - the window driver (LoadGLDriver): libGL with GLX, for X windows;
//   - the offscreen driver (OffscreenDriver.h): Mesa's OSMesa, into memory;
//   - the null driver (NullDriver.h): draws nothing, needs no library.
#pragma once

#include "GLDeviceContext.h"

namespace gl {

enum class GLDriverKind { NotLoaded, Window, Offscreen, Null };

// Loads driver 0 ("Default OpenGL Driver") or 1 ("3dfx Standalone OpenGL
// Driver") and fills the table. Returns 1 when the table is loaded, also when
// a driver already was (nothing is loaded twice); 0 when driver 0's library
// offers no accelerated configuration or cannot be loaded. Driver 1 falls
// back to driver 0 silently when no board or no accelerated configuration
// is found. Each entry point the library lacks shows one "ERROR" box and
// stays null; loading goes on.
int LoadGLDriver(int driver);

// Frees the driver library when a driver is loaded; the table keeps its
// pointers. The offscreen library stays mapped (see OffscreenDriver.h).
void UnloadGLDriver();

// The entry point name in module, or null after a "GetProcAddress(\"%s\")
// failed!" box with caption "ERROR".
void* GetGLProc(void* module, const char* name);

// 1 when the 3dfx Glide library is present and reports at least one board.
int ProbeGlideBoards();

// 1 when library's double-buffered RGBA window configuration on the default
// X screen is not a slow (software fallback) configuration; 0 when the
// library, its configuration functions or the X display are missing.
int ProbeAcceleratedPixelFormat(const char* library);

int GetGLDriverCount();
// The driver's name, or "" for an index outside the list.
const char* GetGLDriverName(int index);
// The library the driver loads, or "" for an index outside the list.
const char* GetGLDriverLibrary(int index);

// Chooses a configuration for dc, binds it (SetPixelFormat), creates a
// context, makes it current and detects its extensions. Null on the first
// failing step, with no message. For a window, dc.drawable is then the
// window or a child window made for the configuration.
HGLRC CreateGLContext(HDC dc);

// Releases the current context and deletes rc; does nothing while no driver
// is loaded or for a null rc.
void DeleteGLContext(HGLRC rc);

// The window system's (GLX) extension string for dc; "" offscreen, with the
// null driver, or without a display.
const char* WindowSystemExtensionString(HDC dc);

// Driver state.
bool IsGLDriverLoaded();
int GetGLDriverInUse();          // 0 or 1 after a window driver load
GLDriverKind GetGLDriverKind();
const char* GetLoadedGLLibrary();  // the library in use, "" for none

// For tests: points a driver of the list, or the Glide probe, at another
// library (null restores the original).
void SetGLDriverLibraryForTesting(int index, const char* library);
void SetGlideLibraryForTesting(const char* library);

}  // namespace gl
