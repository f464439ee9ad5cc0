// `anvara --check FILE...`: loads every model and motion named through the
// window's own loading code, in parallel worker processes, and prints one
// verdict per file in the order given.
#pragma once

#include <cstdio>

#include "CommandLine.h"

// Readable lines, on out, for each file in order:
//   FILE: ok                       (loaded)
//   FILE: refused: REASON          (refused; with --strict also "N warning(s) (--strict)")
//   FILE: warning: TEXT            (after the verdict, one per warning)
// or, with --json, one object per line:
//   {"file": F, "kind": "model"|"motion", ["model": M|null,] "ok": B, "reason": R|null, "warnings": [...]}
// A motion is loaded into the nearest model named before it ("model"), or
// read alone (null) when there is none or that model is refused. Returns 0
// when every file loaded (with --strict: and had no warning), 1 otherwise
// (also when no worker process could be started, with a line on err).
int RunCheck(const CommandLine& line, std::FILE* out, std::FILE* err);
