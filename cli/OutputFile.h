// Where `--render --output` puts its picture, and the rules that keep it from
// destroying anything else.
//
// The picture appears whole or not at all: it is written to a temporary file
// of its own (created exclusively, so a file or symbolic link already there
// under any name is never touched) in the folder of the file it replaces,
// then renamed over it. What is never replaced: a folder; anything that is
// not a regular file (a device, a FIFO, a socket, directly or through a
// symbolic link); a file without write permission; and any file the render
// read (the model, the motion, a texture). A symbolic link to a regular file
// stays: the file it leads to gets the picture. "-" is standard output
// (refused when that is a terminal).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct OutputTarget {
    bool standardOutput = false; // "-"
    std::string path;            // the file replaced: given, or the file a symbolic link leads to
    std::string folder;          // path's folder, where the temporary file goes
    bool exists = false;         // path exists (then a regular file)
    dev_t device = 0;            // path's identity when it exists
    ino_t inode = 0;
    mode_t mode = 0;             // permission bits the written file gets
};

// Decides where the picture for output goes; false with a one-line reason
// for a target that must not be replaced. Touches no file.
bool ResolveOutput(const std::string& output, OutputTarget* target, std::string* reason);

// The device and inode of every file a load read.
typedef std::vector<std::pair<dev_t, ino_t>> FileIdentities;

// False with a reason when target is one of the files in read.
bool CheckNotRead(const OutputTarget& target, const FileIdentities& read, std::string* reason);

// Writes through write (which reports its own failure in *reason) into a
// temporary file beside target.path and renames it into place, or straight
// to standard output for "-". The target is resolved again first, so a
// device or FIFO put there meanwhile is still refused. On failure the
// temporary file is removed and the target is as it was.
bool WriteOutput(const std::string& output, const FileIdentities& read,
                 const std::function<bool(std::FILE* file, std::string* reason)>& write, std::string* reason);
