// `anvara --info FILE [--motion KEY] [--frame F] [--json]`: loads a model (or
// a motion alone) through the engine, with the null GL driver, and describes
// it: a readable summary, or one JSON object.
#pragma once

#include <cstdio>

#include "CommandLine.h"

// Returns the exit status: 0, or 1 when a file is refused (one line on err).
int RunInfo(const CommandLine& line, std::FILE* out, std::FILE* err);
