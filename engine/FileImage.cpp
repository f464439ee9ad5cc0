/*
 * Brings a model or motion file whole into memory as a file image, or returns null with a readable
 * reason and leaves the caller nothing to release. ReadFileImage sizes the image from the measured
 * size first, then fills it with positional reads, so the descriptor's position is neither used
 * nor moved. ReceiveStreamImage grows a malloc'ed buffer as bytes arrive and only at the end hands
 * it to AdoptFileImage, which turns it into an image. Both report every failure to get memory with
 * the same kNoMemory text.
 */
#include "FileImage.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FileArrays.h"

namespace {

// The reason for any failure to get memory, including a size that size_t cannot hold.
const char kNoMemory[] = "is too large for memory";

// Reads errno when it is called, so it must run right after the call that failed.
std::string Errno(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

}  // namespace

std::uint8_t* ReadFileImage(int fd, std::int64_t size, std::string* reason) {
    // A negative size, or one past SIZE_MAX where size_t is 32 bits, cannot be allocated and is
    // reported as too large.
    if (size < 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) {
        *reason = kNoMemory;
        return nullptr;
    }
    std::uint8_t* image = AllocateFileImage(static_cast<std::size_t>(size));
    if (!image) {
        *reason = kNoMemory;
        return nullptr;
    }
    // done is both the count of bytes read and the offset of the next pread.
    std::int64_t done = 0;
    while (done < size) {
        // pread may return fewer bytes than asked: if a 10 MiB read yields 4 MiB, the next call
        // asks for the other 6 MiB at offset 4 MiB.
        const ssize_t n = pread(fd, image + done, static_cast<std::size_t>(size - done), done);
        if (n > 0) {
            done += n;
            continue;
        }
        // A signal interrupted the call before any byte arrived, so the same offset is read again.
        if (n < 0 && errno == EINTR) continue;
        // End of file before size bytes means the file shrank after it was measured.
        if (n == 0) {
            *reason = "became shorter while it was read (it ends at offset " + std::to_string(done) + ", not " +
                      std::to_string(size) + ")";
        } else if (errno == EFAULT || errno == ENOMEM) {
            // The image's fresh pages could not be given memory.
            *reason = kNoMemory;
        } else {
            *reason = Errno(("cannot be read at offset " + std::to_string(done)).c_str());
        }
        // Drops the reader's only hold; no array has been handed out of the image yet, so this
        // frees it.
        ReleaseFileArrayMemory(image);
        return nullptr;
    }
    return image;
}

std::uint8_t* ReceiveStreamImage(int fd, bool fifo, std::int64_t limit, std::int64_t* size, std::string* reason) {
    std::uint8_t* buffer = nullptr;
    // capacity is the buffer's size in bytes; received is how much of it is filled.
    std::int64_t capacity = 0, received = 0;
    // Set once poll has waited for a writer, so that an empty FIFO is only refused when its first
    // read found nobody writing.
    bool waited = false;
    for (;;) {
        if (received == capacity) {
            // One byte past the limit tells a stream of exactly the limit
            // from a longer one.
            if (capacity > limit) {
                std::free(buffer);
                *reason = "gives more than " + std::to_string(limit) +
                          " bytes, the most a pipe or standard input may hold";
                return nullptr;
            }
            const std::int64_t grown = capacity == 0 ? 1 << 16 : capacity * 2;
            // Starts at 64 KiB and doubles, capped at limit + 1: with a limit of 100000 the sizes
            // are 65536, then 100001, and filling those 100001 bytes triggers the refusal above.
            const std::int64_t next = grown < limit + 1 ? grown : limit + 1;
            auto* larger = static_cast<std::uint8_t*>(std::realloc(buffer, static_cast<size_t>(next)));
            if (!larger) {
                std::free(buffer);
                *reason = kNoMemory;
                return nullptr;
            }
            buffer = larger;
            capacity = next;
        }
        const ssize_t n = read(fd, buffer + received, static_cast<size_t>(capacity - received));
        if (n > 0) {
            received += n;
            continue;
        }
        if (n == 0) {
            // An empty stream is accepted when it is not a FIFO, or when a writer was waited for
            // and closed without writing.
            if (fifo && received == 0 && !waited) {
                std::free(buffer);
                *reason = "is a pipe with no writer";
                return nullptr;
            }
            // The buffer may be larger than what arrived; only received bytes become the image.
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A writer holds the other end: wait for its bytes or its close.
            waited = true;
            pollfd ready{fd, POLLIN, 0};
            // poll blocks until data or a close arrives; a poll failure other than EINTR stops
            // receiving and keeps what arrived so far.
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
            continue;
        }
        std::free(buffer);
        *reason = Errno("cannot be read");
        return nullptr;
    }
    // AdoptFileImage frees the buffer when it fails.
    std::uint8_t* image = AdoptFileImage(buffer, static_cast<std::size_t>(received));
    if (!image) {
        *reason = kNoMemory;
        return nullptr;
    }
    *size = received;
    return image;
}
