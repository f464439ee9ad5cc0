/*
 * Reads a file whole into a freshly mapped anonymous region, starting on a 2 MiB boundary with
 * huge pages advised, and then unmaps it. Only whether every byte arrived is reported.
 */
#include "BareRead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// 2 << 20 is 2,097,152 bytes, one 2 MiB huge page.
const std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

bool BareReadIntoHugePages(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    if (fstat(fd, &status) != 0) {
        close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // Huge-page aligned, as the engine's large images are: reserve one huge
    // page more and start on the first boundary.
    const std::size_t reserved = (size + 2 * kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(mapped) + kHugePage - 1) / kHugePage * kHugePage);
    // After the start is rounded up, reserved minus one page is the span certain to lie inside the
    // mapping.
    madvise(bytes, reserved - kHugePage, MADV_HUGEPAGE);
    std::size_t done = 0;
    bool read = true;
    // Short reads continue from where they stopped, and EINTR retries. A 0 before size is reached,
    // or any other error, ends the loop with false.
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            read = false;
            break;
        }
    }
    close(fd);
    // The memory is released whether or not the read succeeded.
    munmap(mapped, reserved);
    return read;
}
