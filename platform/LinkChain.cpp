#include "LinkChain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// at with its folder as realpath gives it, when the folder exists: a
// relative link leaves names like "a/../b/registry", which say little in a
// message.
std::string Tidied(const std::string& at) {
    const std::string::size_type slash = at.rfind('/');
    if (slash == std::string::npos || slash == 0) return at;
    char* folder = realpath(at.substr(0, slash).c_str(), nullptr);
    if (!folder) return at;
    std::string tidied = std::string(folder) + at.substr(slash);
    std::free(folder);
    return tidied;
}

}  // namespace

int ResolveLinkChain(const std::string& path, std::string* target) {
    // The kernel's own bound on links followed while resolving one path.
    constexpr int kMostLinks = 40;
    std::string at = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat status;
        const bool found = lstat(at.c_str(), &status) == 0;
        if (!found && errno != ENOENT) return errno;
        if (!found || !S_ISLNK(status.st_mode)) {
            *target = followed ? Tidied(at) : at;
            return 0;
        }
        // st_size is only a hint for links on some file systems: grow until it fits.
        std::vector<char> buffer(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        ssize_t length;
        while ((length = readlink(at.c_str(), buffer.data(), buffer.size())) >= 0 &&
               static_cast<std::size_t>(length) == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        if (length < 0) return errno;
        const std::string next(buffer.data(), static_cast<std::size_t>(length));
        if (next.empty()) return ENOENT;
        if (next[0] == '/') {
            at = next;
        } else {
            const std::string::size_type slash = at.rfind('/');
            at = slash == std::string::npos ? next : at.substr(0, slash + 1) + next;
        }
    }
    return ELOOP;
}

}  // namespace platform
