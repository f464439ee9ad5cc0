/*
 * Keeps the registry file on disk. ReadRegistryFile opens it without blocking, refuses anything
 * but a regular file, reads it whole and parses it, and records a stat stamp so callers can later
 * tell whether the file was replaced. A save first takes a RegistryLock, which creates the folder
 * chain and holds an exclusive flock on a sibling .lock file. It then calls ReplaceRegistryFile,
 * which follows symbolic links, writes and syncs a temporary file beside the target and renames it
 * over. A damaged file is renamed aside without ever overwriting an earlier copy, and errno values
 * from saves map to registry result codes.
 */
#include "RegistryDisk.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/LinkChain.h"

namespace platform {

namespace {

// Examples: "/a/b" gives "/a", "/b" gives "/" and "b" gives ".", so the result is always a usable
// folder name.
std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p; returns 0, or the errno of the first folder that could not be
// made, with that folder in *failed.
int MakeFolders(const std::string& folder, std::string* failed) {
    struct stat status;
    *failed = folder;
    // An existing path ends the recursion: a folder succeeds, and anything else is ENOTDIR with
    // *failed naming it.
    if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const std::string parent = FolderOf(folder);
    // Recursion stops when FolderOf returns its input, as for "/" or ".". *failed is reset after
    // the parent succeeds, so an error from this folder's own mkdir names this folder.
    if (parent != folder) {
        if (const int error = MakeFolders(parent, failed)) return error;
        *failed = folder;
    }
    // EEXIST is accepted because another process may make the same folder between the stat and the
    // mkdir.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop advances by what was written, and
        // EINTR retries without progress.
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = BaseName(path) + ".tmp-";
    DIR* directory = opendir(folder.c_str());
    if (!directory) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) stale.push_back(entry->d_name);
    }
    closedir(directory);
    for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

RegistryFileStamp StampOf(const struct stat& status) {
    RegistryFileStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    // Both times are kept to the nanosecond, so a rewrite within the same second still changes the
    // stamp.
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool RegistryFileStamp::operator==(const RegistryFileStamp& other) const {
    if (exists != other.exists) return false;
    // Two missing files are equal whatever their other fields hold. Otherwise every field must
    // match, so a rename over the file (new inode) or an in-place write (new times) is seen.
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       SameTime(modified, other.modified) && SameTime(changed, other.changed));
}

RegistryFileStamp StampRegistryFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? StampOf(status) : RegistryFileStamp();
}

RegistryDiskRead ReadRegistryFile(const std::string& path) {
    RegistryDiskRead result;
    // Non-blocking, so that a FIFO put where the file belongs cannot hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a non-folder on the way to it, is Absent with an empty tree and a
        // default stamp.
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.state = RegistryDiskRead::Damaged;
        result.reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
        result.stamp = StampRegistryFile(path);
        return result;
    }
    struct stat status;
    const bool known = fstat(fd, &status) == 0;
    // The stamp of what is read, not of what may have replaced it since.
    if (known) result.stamp = StampOf(status);
    // A failed fstat is refused like a non-regular file, so a FIFO or folder opened here is never
    // read.
    if (!known || !S_ISREG(status.st_mode)) {
        close(fd);
        result.state = RegistryDiskRead::Damaged;
        result.reason = "it is not a regular file";
        return result;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            result.state = RegistryDiskRead::Damaged;
            result.reason = std::string("it cannot be read (") + std::strerror(errno) + ")";
            close(fd);
            return result;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    // A parse failure keeps the reason ParseRegistryText wrote and clears any partial tree, so
    // Damaged always comes with an empty tree.
    if (!ParseRegistryText(text, &result.tree, &result.reason)) {
        result.state = RegistryDiskRead::Damaged;
        result.tree.clear();
        return result;
    }
    result.state = RegistryDiskRead::Read;
    return result;
}

bool SetRegistryFileAside(const std::string& path, std::string* asideName, std::string* reason) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    // The first try uses the bare stamped name, and later ones append -2, -3 and so on up to -999.
    // lstat tests the name itself, so even a dangling link there counts as taken.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        struct stat status;
        // rename replaces an existing file: an earlier damaged copy must never be lost.
        if (lstat(name.c_str(), &status) == 0) continue;
        // A rename failure ends the call instead of trying the next name.
        if (rename(path.c_str(), name.c_str()) != 0) {
            *reason = std::strerror(errno);
            return false;
        }
        *asideName = name;
        return true;
    }
    *reason = "too many damaged copies";
    return false;
}

RegistryLock::RegistryLock(const std::string& path) {
    // On a folder failure m_failed already names the folder that could not be made; from here on
    // it names the lock file.
    m_error = MakeFolders(FolderOf(path), &m_failed);
    if (m_error) return;
    m_failed = path + ".lock";
    m_fd = open(m_failed.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    // flock waits for any other holder to let go. EINTR retries, and any other failure closes the
    // descriptor, so the destructor then does nothing.
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        m_error = errno;
        close(m_fd);
        m_fd = -1;
        return;
    }
}

RegistryLock::~RegistryLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
}

int ReplaceRegistryFile(const std::string& path, const std::string& text, std::string* replaced) {
    // A symbolic link stays a link: the file it leads to is replaced, from
    // a temporary file beside that file (a rename never crosses folders).
    std::string& target = *replaced;
    target = path;
    // target starts as path and is turned into the final file of the link chain; an errno from
    // that is returned as is.
    if (const int error = ResolveLinkChain(path, &target)) return error;
    RemoveStaleTemporaries(target);
    std::string name = target + ".tmp-XXXXXX";
    // mkostemp fills in the six X's in place, which is why name is passed as a writable buffer,
    // and creates the file exclusively with mode 0600.
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat old;
    // The new file takes the old file's permission bits; with no old file it keeps the 0600 from
    // mkostemp.
    if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    int error = 0;
    // The fsync before the rename puts the contents on disk before the name points at them. errno
    // is read right after the failing call.
    if (!WriteAll(fd, text) || fsync(fd) != 0) error = errno;
    // A close error is kept only when no earlier step failed, so the first error is the one
    // returned.
    if (close(fd) != 0 && !error) error = errno;
    if (!error && rename(name.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        unlink(name.c_str());
        return error;
    }
    // The rename itself must reach the disk before the save counts as done.
    const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

// Examples: EROFS gives ERROR_ACCESS_DENIED and EDQUOT gives ERROR_DISK_FULL. Any errno not listed
// becomes ERROR_CANTWRITE.
LONG RegistryWriteResult(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_CANTWRITE;
    }
}

std::string DefaultRegistryFile() {
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the XDG rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/anvara/registry";
    const char* home = std::getenv("HOME");
    // HOME counts only when set and non-empty. Otherwise the password entry of the real user id is
    // tried, and "." is the last resort, which gives a path relative to the working directory.
    std::string folder = home && home[0] ? home : "";
    if (folder.empty()) {
        if (const passwd* user = getpwuid(getuid())) folder = user->pw_dir ? user->pw_dir : "";
    }
    if (folder.empty()) folder = ".";
    return folder + "/.config/anvara/registry";
}

}  // namespace platform
