// Large generated models for the benchmarks: square grids of vertices drawn
// as one triangle strip per row, spread over a chain of nodes.
#pragma once

#include <string>

// Writes (once per process) a grid model of side x side vertices, one normal
// per vertex, on nodeCount nodes, with a motion of keyCount keys when
// keyCount > 0, and returns the model's path. The motion is beside it, with
// the same name and ".key".
std::string GridModel(int side, int nodeCount, int keyCount = 0);

// The motion written with GridModel's model.
std::string GridMotion(int side, int nodeCount, int keyCount);

// Bytes of a file.
long long FileSize(const std::string& path);
