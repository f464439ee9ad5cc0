/*
 * Writes a rendered picture to the name given by --output. ResolveOutput classifies the name as
 * standard output, a new file, an existing regular file, or the regular file behind a symbolic
 * link; CheckNotRead refuses an existing target that is one of the files the render reads,
 * comparing device and inode; WriteOutput runs both and then writes. A file is written to a
 * temporary in the target's folder and renamed over the target only after writing, flushing,
 * setting the mode and syncing all succeed. Each reason is a phrase meant to follow the output's
 * name.
 */
#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/ModelFiles.h"

namespace {

// errno is read when this runs, so it is called right after the failing call.
std::string ErrnoText(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

mode_t CreationMode() {
    // umask can only be read by setting it; the command line is one thread.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool ResolveOutput(const std::string& output, OutputTarget* target, std::string* reason) {
    *target = OutputTarget();
    if (output == "-") {
        // PNG bytes on a terminal would only garble it.
        if (isatty(STDOUT_FILENO)) {
            *reason = "standard output is a terminal; send it to a file or a pipe";
            return false;
        }
        target->standardOutput = true;
        return true;
    }
    if (output.empty()) {
        *reason = "is not a file name";
        return false;
    }
    struct stat link;
    // lstat rather than stat so that a symbolic link is seen as a link and handled below.
    if (lstat(output.c_str(), &link) != 0) {
        // Only ENOENT means a new file; any other lstat error is refused.
        if (errno != ENOENT) {
            *reason = ErrnoText("cannot be written");
            return false;
        }
        if (output.back() == '/') {
            *reason = "names a folder; --output needs a file name";
            return false;
        }
        target->path = output;
        target->folder = FolderOf(output);
        // A bare name such as "out.png" writes its temporary file in the current folder.
        if (target->folder.empty()) target->folder = ".";
        target->mode = CreationMode();
        return true;
    }

    struct stat status = link;
    // stat follows the link; ENOENT there means the link leads nowhere.
    if (S_ISLNK(link.st_mode) && stat(output.c_str(), &status) != 0) {
        *reason = errno == ENOENT ? "is a symbolic link to a file that does not exist"
                                  : ErrnoText("cannot be written");
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *reason = "is a folder; --output needs a file name";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = "is not a regular file and is never replaced (use --output - for standard output)";
        return false;
    }
    // Root may write anything; a file nobody may write is still left alone.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(output.c_str(), W_OK) != 0) {
        *reason = "is not writable";
        return false;
    }
    target->path = output;
    if (S_ISLNK(link.st_mode)) {
        // The link stays; the file it leads to is replaced, beside itself.
        char* resolved = realpath(output.c_str(), nullptr);
        if (!resolved) {
            *reason = ErrnoText("cannot be written");
            return false;
        }
        target->path = resolved;
        std::free(resolved);
    }
    target->folder = FolderOf(target->path);
    if (target->folder.empty()) target->folder = ".";
    target->exists = true;
    target->device = status.st_dev;
    target->inode = status.st_ino;
    // The existing permission bits are kept so the replaced file keeps its mode.
    target->mode = status.st_mode & 07777;
    return true;
}

bool CheckNotRead(const OutputTarget& target, const FileIdentities& read, std::string* reason) {
    // A file that does not exist yet cannot be one of the inputs.
    if (!target.exists) return true;
    for (const auto& file : read)
        if (file.first == target.device && file.second == target.inode) {
            *reason = "is a file this render reads (the model, the motion or a texture); it is never written";
            return false;
        }
    return true;
}

bool WriteOutput(const std::string& output, const FileIdentities& read,
                 const std::function<bool(std::FILE* file, std::string* reason)>& write, std::string* reason) {
    OutputTarget target;
    if (!ResolveOutput(output, &target, reason) || !CheckNotRead(target, read, reason)) return false;
    if (target.standardOutput) {
        if (!write(stdout, reason)) return false;
        // A write error to standard output may only show when the stream is flushed, so flushing
        // is part of success.
        if (std::fflush(stdout) != 0) {
            *reason = ErrnoText("cannot be written");
            return false;
        }
        return true;
    }

    // A short name of its own: the output's name may already be as long as
    // a name can be, and parallel renders each get their own file.
    std::string temporary = target.folder + "/.anvara-XXXXXX";
    // mkstemp fills in the X characters and creates the file with mode 0600; the folder matches
    // the target's so that the rename stays on one file system.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *reason = ErrnoText("cannot be written");
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        *reason = ErrnoText("cannot be written");
        // fdopen failed, so the descriptor is closed directly and the empty temporary file is
        // removed.
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool written = write(file, reason);
    // The flush comes first so all buffered bytes reach the descriptor before the mode is set and
    // the data is synced.
    if (written && (std::fflush(file) != 0 || fchmod(fd, target.mode) != 0 || fsync(fd) != 0)) {
        *reason = ErrnoText("cannot be written");
        written = false;
    }
    // fclose runs in every case; its failure is reported only when nothing failed earlier, so the
    // first reason stands.
    if (std::fclose(file) != 0 && written) {
        *reason = ErrnoText("cannot be written");
        written = false;
    }
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (written && rename(temporary.c_str(), target.path.c_str()) != 0) {
        *reason = ErrnoText("cannot be written");
        written = false;
    }
    // Any failure removes the temporary file and leaves the target untouched.
    if (!written) unlink(temporary.c_str());
    return written;
}
