// Files as the suites look at them: the sample character's files, a file's
// whole contents, and what kind of entry a path names.
#pragma once

#include <sys/types.h>

#include <string>

// The folder the build writes the sample character into, and a file in it
// ("hero.mby", "walk.key", "hero_skin.tga", ...).
std::string SamplesFolder();
std::string SamplePath(const std::string& name);

// Every byte of the file at path; empty when it cannot be read.
std::string Slurp(const std::string& path);

// True when path names anything, a dangling link included (lstat).
bool Exists(const std::string& path);

// The type bits of what path names itself (S_IFREG, S_IFLNK, S_IFIFO, ...),
// the link and not its target; 0 when there is nothing there.
mode_t TypeOf(const std::string& path);
