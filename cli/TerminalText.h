// Text for a terminal. Names read from files, and file names a user typed,
// are shown in readable lines (standard error, the readable --info); a
// control character in them could clear, recolour or retitle the terminal,
// so it is shown as an escape instead.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// bytes as a line shows them: decoded as names are (UTF-8, else code page
// 949), then every C0 control character and DEL written as "\xNN" and every
// C1 control (U+0080 to U+009F) as "\u00NN". Everything else is unchanged.
std::string Shown(const std::string& bytes);

// "anvara: <file>: <reason>" on out, both parts Shown.
void PrintRefusal(std::FILE* out, const std::string& file, const std::string& reason);

// PrintRefusal, then 1: the exit status of a verb that refuses.
int Refuse(std::FILE* out, const std::string& file, const std::string& reason);

// "anvara: <file>: warning: <warning>" on out for each of warnings, both
// parts Shown.
void PrintWarnings(std::FILE* out, const std::string& file, const std::vector<std::string>& warnings);
