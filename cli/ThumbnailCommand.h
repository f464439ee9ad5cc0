// `anvara --thumbnail SIZE MODEL PNG`: the desktop's thumbnailer. Draws
// every mesh of MODEL at its rest pose as the window's framing command
// frames it (the camera at its reset angles, moved so that the meshes fill
// 80 % of the view, centred), through the offscreen driver, into a
// SIZE x SIZE RGBA PNG whose background is transparent, written by the
// --output rules. Needs no display.
//
// It runs on files nobody chose to open (every model in a folder a file
// manager shows), so before anything is read it caps its own memory and
// time (ProcessCaps.h) and keeps the renderer from writing a cache of its
// own: PNG is the only file it ever writes.
#pragma once

#include <cstdio>

#include "CommandLine.h"

// The caps the thumbnailer sets on its process.
constexpr unsigned kThumbnailProcessorSeconds = 10;
constexpr unsigned kThumbnailWallSeconds = 20;
constexpr unsigned long long kThumbnailAddressSpace = 1ull << 30;

// Returns the exit status: 0, or 1 with one line on err when MODEL is
// refused (damaged, not a regular file, nothing to draw), when PNG may not
// be written, or when a cap is reached. A missing texture is a warning on
// err, and the thumbnail is made without it.
int RunThumbnail(const CommandLine& line, std::FILE* err);
