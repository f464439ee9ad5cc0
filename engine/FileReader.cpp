#include "FileReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "FileImage.h"

namespace {

OpenedFileObserver& Observer() {
    static OpenedFileObserver observer;
    return observer;
}

std::int64_t& StreamSizeLimit() {
    static std::int64_t limit = kStreamSizeLimit;
    return limit;
}

std::string Errno(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// What a user-named path turned out to be, opened without blocking.
struct Opened {
    int fd = -1;
    struct stat status;
};

// Opens path read-only and non-blocking and judges its type on what was
// opened, not on a name that could change meanwhile. False with a reason for
// a folder or a file that cannot be opened.
bool OpenNonBlocking(const char* path, Opened* opened, std::string* reason) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer forever, and a device's open may wait too.
    opened->fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened->fd < 0) {
        *reason = errno == EISDIR ? std::string("is a folder") : Errno("cannot be opened");
        return false;
    }
    if (fstat(opened->fd, &opened->status) != 0) {
        *reason = Errno("cannot be opened");
        close(opened->fd);
        return false;
    }
    if (S_ISDIR(opened->status.st_mode)) {
        *reason = "is a folder";
        close(opened->fd);
        return false;
    }
    return true;
}

// Regular files never block: once one is opened, its reads go back to their
// ordinary behaviour.
void ReadBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A regular file as a FILE ("rb"), reading from the descriptor's position.
std::FILE* RegularFile(int fd, std::string* reason) {
    ReadBlocking(fd);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        *reason = Errno("cannot be opened");
        close(fd);
    }
    return file;
}

// Reads fd to its end into a malloc'ed buffer of at most the stream size
// limit. fifo: fd is a FIFO or pipe opened non-blocking, whose first read
// tells whether anyone writes to it: end of file at once means no writer (or
// one gone without a word), and nothing is waited for. Otherwise waits for
// the writer as long as it keeps its end open.
bool ReadStream(int fd, bool fifo, std::uint8_t** bytes, std::int64_t* size, std::string* reason) {
    const std::int64_t limit = StreamSizeLimit();
    std::uint8_t* buffer = nullptr;
    std::int64_t capacity = 0, received = 0;
    bool waited = false;
    for (;;) {
        if (received == capacity) {
            // One byte past the limit tells a stream of exactly the limit
            // from a longer one.
            if (capacity > limit) {
                std::free(buffer);
                *reason = "gives more than " + std::to_string(limit) +
                          " bytes, the most a pipe or standard input may hold";
                return false;
            }
            const std::int64_t grown = capacity == 0 ? 1 << 16 : capacity * 2;
            const std::int64_t next = grown < limit + 1 ? grown : limit + 1;
            auto* larger = static_cast<std::uint8_t*>(std::realloc(buffer, static_cast<size_t>(next)));
            if (!larger) {
                std::free(buffer);
                *reason = "is too large for memory";
                return false;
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
            if (fifo && received == 0 && !waited) {
                std::free(buffer);
                *reason = "is a pipe with no writer";
                return false;
            }
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A writer holds the other end: wait for its bytes or its close.
            waited = true;
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
            continue;
        }
        std::free(buffer);
        *reason = Errno("cannot be read");
        return false;
    }
    *bytes = buffer;
    *size = received;
    return true;
}

}  // namespace

OpenedFileObserver SetOpenedFileObserver(OpenedFileObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

std::int64_t SetStreamSizeLimit(std::int64_t bytes) { return std::exchange(StreamSizeLimit(), bytes); }

std::FILE* OpenRegularFile(const char* path, std::int64_t* size, std::string* reason) {
    Opened opened;
    if (!OpenNonBlocking(path, &opened, reason)) return nullptr;
    if (!S_ISREG(opened.status.st_mode)) {
        *reason = "is not a regular file";
        close(opened.fd);
        return nullptr;
    }
    std::FILE* file = RegularFile(opened.fd, reason);
    if (!file) return nullptr;
    if (size) *size = opened.status.st_size;
    if (Observer()) Observer()(opened.status.st_dev, opened.status.st_ino);
    return file;
}

CFileReader::CFileReader(std::FILE* file, std::int64_t size)
    : m_file(file),
      m_isStream(false),
      m_ownsFile(false),
      m_size(size),
      m_offset(0),
      m_failed(false) {
    if (file) {
        const long position = std::ftell(file);
        if (position > 0) m_offset = position;
    }
}

CFileReader::CFileReader() : CFileReader(nullptr, 0) {}

CFileReader::~CFileReader() { Adopt(nullptr, nullptr, 0, 0, false); }

void CFileReader::Adopt(std::FILE* file, std::unique_ptr<CFileImage> image, std::int64_t size, std::int64_t offset,
                        bool isStream) {
    if (m_ownsFile && m_file) std::fclose(m_file);
    // Arrays handed out keep the image; what lies past the parsing, read
    // ahead (or trailing bytes the format ignores), is let go.
    if (m_image) m_image->Finish(m_offset);
    m_file = file;
    m_image = std::move(image);
    m_isStream = isStream;
    m_ownsFile = file != nullptr;
    m_size = size;
    m_offset = offset;
    m_failed = false;
    m_reason.clear();
}

bool CFileReader::Open(const char* path) {
    std::int64_t size = 0;
    std::string reason;
    std::FILE* file = OpenRegularFile(path, &size, &reason);
    if (!file) {
        m_failed = true;
        m_reason = reason;
        return false;
    }
    Adopt(file, nullptr, size, 0, false);
    return true;
}

bool CFileReader::OpenBytes(const void* bytes, std::size_t size) {
    std::unique_ptr<CFileImage> image(new (std::nothrow) CFileImage);
    auto* copy = image ? static_cast<std::uint8_t*>(std::malloc(size ? size : 1)) : nullptr;
    std::string reason;
    if (copy && size) std::memcpy(copy, bytes, size);
    // AdoptBytes frees the copy when it fails.
    if (!copy || !image->AdoptBytes(copy, static_cast<std::int64_t>(size), &reason)) {
        m_failed = true;
        m_reason = "is too large for memory";
        return false;
    }
    Adopt(nullptr, std::move(image), static_cast<std::int64_t>(size), 0, false);
    return true;
}

bool CFileReader::OpenFileOrStream(const char* path) {
    std::string reason;
    const bool standardInput = std::strcmp(path, "-") == 0;
    Opened opened;
    if (standardInput) {
        // Standard input stays open for whoever else reads it; a copy of its
        // descriptor is read and closed.
        opened.fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (opened.fd < 0 || fstat(opened.fd, &opened.status) != 0) {
            reason = Errno("cannot be opened");
            if (opened.fd >= 0) close(opened.fd);
            opened.fd = -1;
        } else if (isatty(opened.fd)) {
            reason = "is a terminal";
        } else if (S_ISDIR(opened.status.st_mode)) {
            reason = "is a folder";
        }
        if (!reason.empty() && opened.fd >= 0) close(opened.fd);
    } else if (!OpenNonBlocking(path, &opened, &reason)) {
        opened.fd = -1;
    }
    if (reason.empty()) {
        const mode_t type = opened.status.st_mode;
        const bool pipe = S_ISFIFO(type) || S_ISSOCK(type);
        std::unique_ptr<CFileImage> image(new (std::nothrow) CFileImage);
        if (!image) {
            reason = "is too large for memory";
            close(opened.fd);
        } else if (S_ISREG(type)) {
            // A file on standard input is read from where it stands.
            const std::int64_t size = opened.status.st_size;
            const off_t position = standardInput ? lseek(opened.fd, 0, SEEK_CUR) : 0;
            ReadBlocking(opened.fd);
            if (image->ReadFile(opened.fd, size, &reason)) {
                if (Observer()) Observer()(opened.status.st_dev, opened.status.st_ino);
                Adopt(nullptr, std::move(image), size, position < 0 ? 0 : position > size ? size : position,
                      standardInput);
                return true;
            }
        } else if (pipe || standardInput) {
            std::uint8_t* bytes = nullptr;
            std::int64_t size = 0;
            const bool read = ReadStream(opened.fd, pipe && !standardInput, &bytes, &size, &reason);
            close(opened.fd);
            if (read && image->AdoptBytes(bytes, size, &reason)) {
                if (Observer()) Observer()(opened.status.st_dev, opened.status.st_ino);
                Adopt(nullptr, std::move(image), size, 0, true);
                return true;
            }
        } else {
            reason = "is not a regular file or a pipe";
            close(opened.fd);
        }
    }
    m_failed = true;
    m_reason = reason;
    return false;
}

bool CFileReader::Fail(const std::string& reason, std::int64_t offset) {
    if (!m_failed) {
        m_failed = true;
        m_reason = context + reason + " (offset " + std::to_string(offset < 0 ? m_offset : offset) + ")";
    }
    return false;
}

bool CFileReader::Ensure(std::size_t size, const char* what) {
    std::string reason;
    if (m_image->Ensure(m_offset + static_cast<std::int64_t>(size), &reason)) return true;
    return Fail(std::string("cannot read ") + what + ": the file " + reason);
}

bool CFileReader::Read(void* destination, std::size_t size, const char* what) {
    if (m_failed) return false;
    if (static_cast<std::uint64_t>(Remaining()) < size) return Fail(std::string("file ends inside ") + what);
    if (m_image) {
        if (!Ensure(size, what)) return false;
        if (size > 0) std::memcpy(destination, m_image->Bytes() + m_offset, size);
    } else if (size > 0 && std::fread(destination, 1, size, m_file) != size) {
        return Fail(std::string("cannot read ") + what);
    }
    m_offset += static_cast<std::int64_t>(size);
    return true;
}

void* CFileReader::ReadArrayBytes(std::size_t count, std::size_t bytesEach, const char* what) {
    if (m_failed) return nullptr;
    if (bytesEach != 0 && count > static_cast<std::uint64_t>(Remaining()) / bytesEach) {
        Fail(std::string("file ends inside ") + what);
        return nullptr;
    }
    const std::size_t bytes = count * bytesEach;
    if (m_image) {
        if (!Ensure(bytes, what)) return nullptr;
        std::uint8_t* at = m_image->Bytes() + m_offset;
        HoldFileImage(at);
        m_offset += static_cast<std::int64_t>(bytes);
        return at;
    }
    void* array = AllocateFileArrayMemory(count + 1, bytesEach);
    if (array && !Read(array, bytes, what)) {
        ReleaseFileArrayMemory(array);
        return nullptr;
    }
    return array;
}

bool CFileReader::ReadInt32(std::int32_t* value, const char* what) { return Read(value, sizeof *value, what); }

bool CFileReader::ReadByte(std::uint8_t* value, const char* what) { return Read(value, 1, what); }

bool CFileReader::ReadString(char (&buffer)[256], const char* what, std::size_t* length) {
    std::uint8_t stored = 0;
    if (!ReadByte(&stored, what) || !Read(buffer, stored, what)) return false;
    buffer[stored] = '\0';
    if (length) *length = stored;
    return true;
}

bool CFileReader::Skip(std::int64_t size, const char* what) {
    if (m_failed) return false;
    if (size < 0 || Remaining() < size) return Fail(std::string("file ends inside ") + what);
    if (size > 0 && !m_image && std::fseek(m_file, static_cast<long>(size), SEEK_CUR) != 0)
        return Fail(std::string("cannot read ") + what);
    m_offset += size;
    return true;
}

bool CFileReader::CheckCount(std::int64_t count, std::int64_t leastRecordBytes, const char* what,
                             std::int64_t countOffset) {
    if (m_failed) return false;
    if (count < 0) return Fail(std::string(what) + " " + std::to_string(count) + " is negative", countOffset);
    // By division: count * leastRecordBytes could overflow.
    if (leastRecordBytes > 0 && count > Remaining() / leastRecordBytes)
        return Fail(std::string(what) + " " + std::to_string(count) + " needs more than the " +
                        std::to_string(Remaining()) + " bytes that remain",
                    countOffset);
    return true;
}

std::string CFileReader::Narrowed(const std::string& detail, const char* separator) const {
    std::string narrowed = context;
    if (narrowed.size() >= 2 && narrowed.compare(narrowed.size() - 2, 2, ": ") == 0) narrowed.resize(narrowed.size() - 2);
    return narrowed + (narrowed.empty() ? "" : separator) + detail + ": ";
}
