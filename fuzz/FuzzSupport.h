// What the harnesses share: the engine set up as the window has it (null GL
// driver, global lists, message boxes silenced) and a file over fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CModel;

// Loads the null driver and silences message boxes; call once.
void PrepareEngine();

// A read-only C file over data, or null.
std::FILE* OpenBytes(const std::uint8_t* data, size_t size);

// Poses, lights and draws model at a few frames, as the window would, so
// that every index the readers let through is used.
void Exercise(CModel& model);
