// The registry file on disk: reading it, setting a damaged one aside,
// locking it against other programs, and replacing it atomically. Used by
// the registry store only.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/RegistryFormat.h"

namespace platform {

// What stat says of the file (through symbolic links): enough to tell that
// it changed since, for every program saves it by renaming a new file over
// it. A missing file has the stamp of a default-made one.
struct RegistryFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const RegistryFileStamp& other) const;
    bool operator!=(const RegistryFileStamp& other) const { return !(*this == other); }
};

RegistryFileStamp StampRegistryFile(const std::string& path);

struct RegistryDiskRead {
    enum State { Absent, Read, Damaged } state = Absent;
    RegistryTree tree;        // when Read
    std::string reason;       // when Damaged: why the file cannot be used
    RegistryFileStamp stamp;  // the file that was read (or refused)
};

// Reads and parses the file at path without blocking (a FIFO or a folder in
// its place is Damaged, not a hang). A missing file, or a missing folder on
// its way, is Absent.
RegistryDiskRead ReadRegistryFile(const std::string& path);

// Renames the file at path to "<path>.damaged-<YYYYMMDD-HHMMSS>" (with a
// number added when that name is taken). False with a reason when it
// cannot.
bool SetRegistryFileAside(const std::string& path, std::string* asideName, std::string* reason);

// An exclusive lock on "<path>.lock" held for the lifetime of the object.
// Creates the file's folder when missing. Error() is the errno that kept
// the lock from being taken, 0 when it is held; Failed() is then the
// folder or lock file it concerned.
class RegistryLock {
public:
    explicit RegistryLock(const std::string& path);
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    int Error() const { return m_error; }
    const std::string& Failed() const { return m_failed; }

private:
    int m_fd = -1;
    int m_error = 0;
    std::string m_failed;
};

// Replaces the file at path with text: a temporary file beside it, written,
// flushed to disk and renamed over it; temporaries that killed programs left
// behind are removed first, so call it under the lock. When path is a
// symbolic link (or a chain of them) the file it leads to is replaced the
// same way, beside itself, and the links stay; a dangling link's file is
// created when its folder exists. *replaced is the file replaced (or meant
// to be). Returns 0, or the errno of the step that failed (the old file is
// then untouched).
int ReplaceRegistryFile(const std::string& path, const std::string& text, std::string* replaced);

// The result code a failed save reports for errno.
LONG RegistryWriteResult(int error);

// $XDG_CONFIG_HOME/anvara/registry, or ~/.config/anvara/registry.
std::string DefaultRegistryFile();

}  // namespace platform
