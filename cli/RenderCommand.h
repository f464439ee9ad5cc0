// `anvara --render MODEL [--motion KEY] [--frame F] [--size WxH]
// [--camera AX,AY,X,Y,Z] --output PNG`: draws one frame as the window would,
// through the offscreen driver, and writes it as an RGB PNG. Needs no X
// server. With `--output-dir DIR` instead of --output, each of several
// models is drawn the same way into DIR/NAME.png (BatchPictureName), all
// through one offscreen context: the context is made once, not per model.
#pragma once

#include <cstdio>

#include "CommandLine.h"

// Returns the exit status: 0, or 1 when a file is refused or the frame
// cannot be rendered or written (one line on err). Warnings of the load go to
// err too, each on a line of its own. A batch goes on past a refused model
// (it gets no picture) and returns 1 when any was refused; a folder that is
// missing or not a folder refuses the whole batch. No picture replaces a
// model or motion of the batch.
int RunRender(const CommandLine& line, std::FILE* err);
