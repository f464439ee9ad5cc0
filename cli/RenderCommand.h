// `anvara --render MODEL [--motion KEY] [--frame F] [--size WxH]
// [--camera AX,AY,X,Y,Z] --output PNG`: draws one frame as the window would,
// through the offscreen driver, and writes it as an RGB PNG. Needs no X
// server.
#pragma once

#include <cstdio>

#include "CommandLine.h"

// Returns the exit status: 0, or 1 when a file is refused or the frame
// cannot be rendered or written (one line on err). Warnings of the load go to
// err too, each on a line of its own.
int RunRender(const CommandLine& line, std::FILE* err);
