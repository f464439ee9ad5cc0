// `anvara --gl-info [--offscreen]`: loads the GL driver as the window would
// (or the offscreen driver), creates a context, and describes it.
#pragma once

#include <cstdio>

// Writes the description to out; reasons for failure go to err. Returns the
// exit status: 0, or 1 when no display, driver or context is available.
int RunGlInfo(bool offscreen, std::FILE* out, std::FILE* err);

// The extension rows of the description, one "  NAME yes|no" line each: a GL
// name as detection flagged it, a GLX name as it stands in
// windowSystemExtensions (null or "" offscreen), each on its own.
void PrintGLExtensionRows(std::FILE* out, const char* windowSystemExtensions);
