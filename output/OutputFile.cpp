#include "OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/ModelFiles.h"

const char* const kOutputIsFolder = "is a folder";
const char* const kOutputNamesFolder = "names a folder";
const char* const kOutputNotRegular = "is not a regular file and is never replaced";

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// A name of its own beside the target: created exclusively (an entry of
// that name, even a dangling link, makes the next name be tried), with the
// permissions the picture ends with. A new file is opened with 0666 and the
// system takes the umask off, so the umask is never read by setting it,
// which would change it for a moment under every other thread. The name is
// short: the target's may already be as long as a name can be.
int CreateTemporary(const std::string& folder, bool keepMode, mode_t mode, std::string* path) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        *path = folder + "/.anvara-";
        for (unsigned char byte : random) *path += kLetters[byte % (sizeof kLetters - 1)];
        const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : 0666);
        if (fd >= 0) {
            if (keepMode && fchmod(fd, mode) != 0) {
                const int error = errno;
                close(fd);
                unlink(path->c_str());
                errno = error;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// The picture in a temporary file in folder, flushed to the disk; false with
// the temporary file gone.
bool WriteTemporary(const std::string& folder, bool keepMode, mode_t mode, const OutputWriter& write,
                    std::string* temporary, std::string* reason) {
    const int fd = CreateTemporary(folder, keepMode, mode, temporary);
    if (fd < 0) {
        *reason = ErrnoText("cannot be written");
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        *reason = ErrnoText("cannot be written");
        close(fd);
        unlink(temporary->c_str());
        return false;
    }
    bool written = write(file, reason);
    if (written && (std::fflush(file) != 0 || fsync(fd) != 0)) {
        *reason = ErrnoText("cannot be written");
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        *reason = ErrnoText("cannot be written");
        written = false;
    }
    if (!written) unlink(temporary->c_str());
    return written;
}

// Gives from the name to, unless to names an entry already: 0, or the errno
// of the failure (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing can still link,
    // which never replaces either.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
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
    if (lstat(output.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            *reason = ErrnoText("cannot be written");
            return false;
        }
        if (output.back() == '/') {
            *reason = kOutputNamesFolder;
            return false;
        }
        target->path = output;
        target->folder = FolderOf(output);
        if (target->folder.empty()) target->folder = ".";
        return true;
    }

    struct stat status = link;
    if (S_ISLNK(link.st_mode) && stat(output.c_str(), &status) != 0) {
        *reason = errno == ENOENT ? "is a symbolic link to a file that does not exist"
                                  : ErrnoText("cannot be written");
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *reason = kOutputIsFolder;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = kOutputNotRegular;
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
    target->mode = status.st_mode & 07777;
    return true;
}

bool CheckNotRead(const OutputTarget& target, const FileIdentities& read, std::string* reason) {
    if (!target.exists) return true;
    for (const auto& file : read)
        if (file.first == target.device && file.second == target.inode) {
            *reason = "is a file this render reads (the model, the motion or a texture); it is never written";
            return false;
        }
    return true;
}

bool WriteOutput(const std::string& output, const FileIdentities& read, const OutputWriter& write,
                 std::string* reason) {
    OutputTarget target;
    if (!ResolveOutput(output, &target, reason) || !CheckNotRead(target, read, reason)) return false;
    if (target.standardOutput) {
        if (!write(stdout, reason)) return false;
        if (std::fflush(stdout) != 0) {
            *reason = ErrnoText("cannot be written");
            return false;
        }
        return true;
    }

    std::string temporary;
    if (!WriteTemporary(target.folder, target.exists, target.mode, write, &temporary, reason)) return false;
    if (rename(temporary.c_str(), target.path.c_str()) != 0) {
        *reason = ErrnoText("cannot be written");
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteNewOutput(const std::string& folder, const std::function<std::string(int number)>& nameFor,
                    int maxNumber, const OutputWriter& write, std::string* written, std::string* reason) {
    struct stat status;
    if (stat(folder.c_str(), &status) != 0) {
        *reason = ErrnoText("cannot be written");
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        *reason = "is not a folder";
        return false;
    }
    std::string temporary;
    if (!WriteTemporary(folder, false, 0, write, &temporary, reason)) return false;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (int number = 1; number <= maxNumber; ++number) {
        const std::string path = prefix + nameFor(number);
        const int error = RenameNoReplace(temporary, path);
        if (error == 0) {
            *written = path;
            return true;
        }
        if (error != EEXIST) {
            errno = error;
            *reason = ErrnoText("cannot be written");
            unlink(temporary.c_str());
            return false;
        }
    }
    unlink(temporary.c_str());
    *reason = "has no free name left for the picture";
    return false;
}
