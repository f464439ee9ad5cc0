// Where a picture is written, and the rules that keep the write from
// destroying anything else: `anvara --render --output` and the window's
// saved pictures both go through here.
//
// A picture appears whole or not at all: it is written to a temporary file
// of its own (created exclusively, so a file or symbolic link already there
// under any name is never touched) in the folder of the file it replaces,
// then renamed over it. What is never replaced: a folder; anything that is
// not a regular file (a device, a FIFO, a socket, directly or through a
// symbolic link); a file without write permission; and any file the caller
// names as read (the model, the motion, a texture). A symbolic link to a
// regular file stays: the file it leads to gets the picture. "-" is
// standard output (refused when that is a terminal). A new file gets the
// permissions 0666 less the umask, as the system gives any new file; a
// replaced file keeps its own.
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
    mode_t mode = 0;             // permission bits of the file replaced; unused for a new file
};

// The reasons that say a target is the wrong kind of thing, so that a
// caller can add what to give instead.
extern const char* const kOutputIsFolder;     // "is a folder"
extern const char* const kOutputNamesFolder;  // "names a folder" (a missing path ending in "/")
extern const char* const kOutputNotRegular;   // "is not a regular file and is never replaced"

// Decides where the picture for output goes; false with a one-line reason
// for a target that must not be replaced. Touches no file.
bool ResolveOutput(const std::string& output, OutputTarget* target, std::string* reason);

// The device and inode of every file a load read.
typedef std::vector<std::pair<dev_t, ino_t>> FileIdentities;

// False with a reason when target is one of the files in read.
bool CheckNotRead(const OutputTarget& target, const FileIdentities& read, std::string* reason);

// What writes the picture's bytes into an open file; it reports its own
// failure in *reason.
typedef std::function<bool(std::FILE* file, std::string* reason)> OutputWriter;

// Writes through write into a temporary file beside target.path and renames
// it into place, or straight to standard output for "-". The target is
// resolved again first, so a device or FIFO put there meanwhile is still
// refused. On failure the temporary file is removed and the target is as it
// was.
bool WriteOutput(const std::string& output, const FileIdentities& read, const OutputWriter& write,
                 std::string* reason);

// Writes through write into a new file in folder that replaces nothing: the
// picture is written once, to a temporary file, and then given the first of
// nameFor(1), nameFor(2), ... that no entry of the folder has (of any kind:
// a file, a folder, a link), up to nameFor(maxNumber). The name is taken in
// the same step as it is checked, so another program taking it meanwhile
// only moves this picture on to the next number. *written is the path the
// picture got. False with a one-line reason when folder is not a folder
// that can be written, when every name is taken, or when the write fails;
// nothing is left behind then.
bool WriteNewOutput(const std::string& folder, const std::function<std::string(int number)>& nameFor,
                    int maxNumber, const OutputWriter& write, std::string* written, std::string* reason);
