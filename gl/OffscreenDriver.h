// The offscreen driver: fills the GL function table from Mesa's OSMesa so
// that the engine can draw into memory with no X server (the headless
// command line and the drawing tests).
//
// One driver per process: OSMesa and libGL share Mesa's dispatch, so once an
// OSMesa context is current, libGL's calls would land in its buffer. OSMesa
// is never unloaded.
#pragma once

#include <string>

namespace gl {

// The library the offscreen driver loads.
extern const char* const kOffscreenLibrary;

// Loads OSMesa into the table (its context and configuration entries become
// the driver's own functions). True when loaded, also when it already was;
// false, with a one-line reason in *error, when the library is missing or
// another driver holds the table.
bool LoadOffscreenGLDriver(std::string* error = nullptr);

}  // namespace gl
