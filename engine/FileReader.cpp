/*
 * Opens model and motion files and reads their fields with bounds checks, recording the first
 * failure as a message that names the context and the offset. Open reads a regular file through a
 * FILE; OpenBytes copies caller bytes into a file image; OpenFileOrStream reads a regular file,
 * pipe or standard input whole into an image. Adopt is where the reader's source changes: it
 * closes a FILE the reader owns and drops its hold on any previous image. Once failed, Read,
 * ReadArrayBytes, Skip and CheckCount return false or null without touching the source, so a
 * caller can check once at the end.
 */
#include "FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "FileImage.h"

namespace {

// Function-local statics are built on first use, whatever order static initialization runs in.
OpenedFileObserver& Observer() {
    static OpenedFileObserver observer;
    return observer;
}

// Starts at kStreamSizeLimit until SetStreamSizeLimit replaces it.
std::int64_t& StreamSizeLimit() {
    static std::int64_t limit = kStreamSizeLimit;
    return limit;
}

std::string Errno(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// What a user-named path turned out to be, opened without blocking.
struct Opened {
    // Stays -1 until the open succeeds; status is valid only once fstat has filled it.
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
    // A folder opens read-only without error, so it is caught by its type.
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
    // If F_GETFL fails, the flags are left as they are.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A regular file as a FILE ("rb"), reading from the descriptor's position.
std::FILE* RegularFile(int fd, std::string* reason) {
    ReadBlocking(fd);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        *reason = Errno("cannot be opened");
        // The descriptor is closed here, so a caller given null has nothing to close.
        close(fd);
    }
    return file;
}

}  // namespace

OpenedFileObserver SetOpenedFileObserver(OpenedFileObserver observer) {
    // Returns the previous observer so that a caller can put it back.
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
    // The observer is given the device and inode of the descriptor actually opened, not of a path
    // looked up again.
    if (Observer()) Observer()(opened.status.st_dev, opened.status.st_ino);
    return file;
}

CFileReader::CFileReader(std::FILE* file, std::int64_t size)
    : m_file(file),
      m_image(nullptr),
      m_isStream(false),
      m_ownsFile(false),
      m_size(size),
      m_offset(0),
      m_failed(false) {
    // A FILE already past its start makes offsets count from the file's start: ftell 128 gives
    // m_offset 128. A failing ftell (-1) leaves 0. The FILE is not owned, so it stays the
    // caller's.
    if (file) {
        const long position = std::ftell(file);
        if (position > 0) m_offset = position;
    }
}

CFileReader::CFileReader() : CFileReader(nullptr, 0) {}

// Adopting nothing closes an owned FILE and drops the reader's hold on its image.
CFileReader::~CFileReader() { Adopt(nullptr, nullptr, 0, 0, false); }

void CFileReader::Adopt(std::FILE* file, std::uint8_t* image, std::int64_t size, std::int64_t offset,
                        bool isStream) {
    // Only a FILE the reader opened itself is closed here.
    if (m_ownsFile && m_file) std::fclose(m_file);
    // Arrays handed out of the image hold it still.
    ReleaseFileArrayMemory(m_image);
    m_file = file;
    m_image = image;
    m_isStream = isStream;
    m_ownsFile = file != nullptr;
    m_size = size;
    m_offset = offset;
    // Adopt clears any earlier failure, so a reader can be reused for another file.
    m_failed = false;
    m_reason.clear();
}

bool CFileReader::Open(const char* path) {
    std::int64_t size = 0;
    std::string reason;
    std::FILE* file = OpenRegularFile(path, &size, &reason);
    // A failed open keeps the previous source and only records the failure.
    if (!file) {
        m_failed = true;
        m_reason = reason;
        return false;
    }
    Adopt(file, nullptr, size, 0, false);
    return true;
}

bool CFileReader::OpenBytes(const void* bytes, std::size_t size) {
    std::uint8_t* image = AllocateFileImage(size);
    if (!image) {
        m_failed = true;
        m_reason = "is too large for memory";
        return false;
    }
    // memcpy is skipped for zero bytes, where bytes may be null.
    if (size) std::memcpy(image, bytes, size);
    Adopt(nullptr, image, static_cast<std::int64_t>(size), 0, false);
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
    if (!reason.empty()) {
        m_failed = true;
        m_reason = reason;
        return false;
    }
    const mode_t type = opened.status.st_mode;
    // A socket is received the same way as a pipe.
    const bool pipe = S_ISFIFO(type) || S_ISSOCK(type);
    std::uint8_t* image = nullptr;
    std::int64_t size = 0, position = 0;
    if (S_ISREG(type)) {
        // The whole file, at the size it was measured at; a file on standard
        // input is parsed from where it stands.
        size = opened.status.st_size;
        // Only a descriptor of our own: standard input's flags are its owner's.
        if (!standardInput) ReadBlocking(opened.fd);
        image = ReadFileImage(opened.fd, size, &reason);
        if (standardInput) {
            // Standard input's position, kept within the file: at 4096 of an 8192-byte file
            // parsing starts at 4096; a failing lseek gives 0, and a position past the end gives
            // size.
            const off_t at = lseek(opened.fd, 0, SEEK_CUR);
            position = at < 0 ? 0 : at > size ? size : at;
        }
    } else if (pipe || standardInput) {
        // Only a FIFO or socket opened by path gets the no-writer test; standard input that ends
        // at once is accepted as empty.
        image = ReceiveStreamImage(opened.fd, pipe && !standardInput, StreamSizeLimit(), &size, &reason);
    } else {
        reason = "is not a regular file or a pipe";
    }
    // The image now holds the contents, so the descriptor is closed whether or not reading worked.
    close(opened.fd);
    if (!image) {
        m_failed = true;
        m_reason = reason;
        return false;
    }
    if (Observer()) Observer()(opened.status.st_dev, opened.status.st_ino);
    // Marked as a stream for anything not a regular file, and for standard input even when it is
    // one.
    Adopt(nullptr, image, size, position, standardInput || !S_ISREG(type));
    return true;
}

// Only the first reason is kept. With a record name set, context becomes, for instance,
// "model.pmd, bone 3: " (by Narrowed); a negative offset means the current one.
bool CFileReader::Fail(const std::string& reason, std::int64_t offset) {
    if (!m_failed) {
        m_failed = true;
        const std::string where =
            m_recordName ? Narrowed(m_recordName + (" " + std::to_string(m_recordIndex)), ", ") : context;
        m_reason = where + reason + " (offset " + std::to_string(offset < 0 ? m_offset : offset) + ")";
    }
    return false;
}

bool CFileReader::Read(void* destination, std::size_t size, const char* what) {
    if (m_failed) return false;
    // Checked before any byte is copied, so a short file fails without a partial read.
    if (static_cast<std::uint64_t>(Remaining()) < size) return Fail(std::string("file ends inside ") + what);
    if (m_image) {
        if (size > 0) std::memcpy(destination, m_image + m_offset, size);
    } else if (size > 0 && std::fread(destination, 1, size, m_file) != size) {
        return Fail(std::string("cannot read ") + what);
    }
    m_offset += static_cast<std::int64_t>(size);
    return true;
}

void* CFileReader::ReadArrayBytes(std::size_t count, std::size_t bytesEach, const char* what) {
    if (m_failed) return nullptr;
    // Division instead of count * bytesEach, which could overflow: a count of 2^62 with 8-byte
    // elements is refused without multiplying. A bytesEach of 0 skips the check and reads nothing.
    if (bytesEach != 0 && count > static_cast<std::uint64_t>(Remaining()) / bytesEach) {
        Fail(std::string("file ends inside ") + what);
        return nullptr;
    }
    const std::size_t bytes = count * bytesEach;
    if (m_image) {
        // The array is the image's bytes in place, at whatever alignment the offset gives; its own
        // hold keeps the image alive after the reader lets go, until it is released with
        // ReleaseFileArrayMemory.
        std::uint8_t* at = m_image + m_offset;
        HoldFileImage(at);
        m_offset += static_cast<std::int64_t>(bytes);
        return at;
    }
    // One element more than count, zero-filled, gives the same spare element after the array that
    // an image's slack gives.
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
    // The stored length is at most 255, so the terminator written at buffer[stored] stays inside
    // the 256-byte buffer.
    if (!ReadByte(&stored, what) || !Read(buffer, stored, what)) return false;
    buffer[stored] = '\0';
    if (length) *length = stored;
    return true;
}

bool CFileReader::Skip(std::int64_t size, const char* what) {
    if (m_failed) return false;
    // A negative size is refused with the same message as a file that ends too soon.
    if (size < 0 || Remaining() < size) return Fail(std::string("file ends inside ") + what);
    if (size > 0 && !m_image && std::fseek(m_file, static_cast<long>(size), SEEK_CUR) != 0)
        return Fail(std::string("cannot read ") + what);
    m_offset += size;
    return true;
}

bool CFileReader::CheckCount(std::int64_t count, std::int64_t leastRecordBytes, const char* what,
                             std::int64_t countOffset) {
    if (m_failed) return false;
    // The message points at countOffset, where the count was read, not at the current offset.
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
    // Drops a trailing ": " so that separator can join the detail: context "model.pmd: " with
    // detail "bone 3" gives "model.pmd, bone 3: ", and an empty context gives "bone 3: ".
    if (narrowed.size() >= 2 && narrowed.compare(narrowed.size() - 2, 2, ": ") == 0) narrowed.resize(narrowed.size() - 2);
    return narrowed + (narrowed.empty() ? "" : separator) + detail + ": ";
}
