#include "FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

OpenedFileObserver& Observer() {
    static OpenedFileObserver observer;
    return observer;
}

}  // namespace

OpenedFileObserver SetOpenedFileObserver(OpenedFileObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

std::FILE* OpenRegularFile(const char* path, std::int64_t* size, std::string* reason) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer forever, and a device's open may wait too. The type is then
    // judged on what was opened, not on a name that could change meanwhile.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *reason = errno == EISDIR ? std::string("is a folder")
                                  : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        *reason = std::string("cannot be opened (") + std::strerror(errno) + ")";
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file";
        close(fd);
        return nullptr;
    }
    // Regular files never block; reads go back to their ordinary behaviour.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        *reason = std::string("cannot be opened (") + std::strerror(errno) + ")";
        close(fd);
        return nullptr;
    }
    if (size) *size = status.st_size;
    if (Observer()) Observer()(status.st_dev, status.st_ino);
    return file;
}

CFileReader::CFileReader(std::FILE* file, std::int64_t size)
    : m_file(file), m_ownsFile(false), m_size(size), m_offset(0), m_failed(false) {
    if (file) {
        const long position = std::ftell(file);
        if (position > 0) m_offset = position;
    }
}

CFileReader::CFileReader() : CFileReader(nullptr, 0) {}

CFileReader::~CFileReader() {
    if (m_ownsFile && m_file) std::fclose(m_file);
}

bool CFileReader::Open(const char* path) {
    std::int64_t size = 0;
    std::FILE* file = OpenRegularFile(path, &size, &m_reason);
    if (!file) {
        m_failed = true;
        return false;
    }
    if (m_ownsFile && m_file) std::fclose(m_file);
    m_file = file;
    m_ownsFile = true;
    m_size = size;
    m_offset = 0;
    m_failed = false;
    m_reason.clear();
    return true;
}

bool CFileReader::Fail(const std::string& reason, std::int64_t offset) {
    if (!m_failed) {
        m_failed = true;
        m_reason = context + reason + " (offset " + std::to_string(offset < 0 ? m_offset : offset) + ")";
    }
    return false;
}

bool CFileReader::Read(void* destination, std::size_t size, const char* what) {
    if (m_failed) return false;
    if (static_cast<std::uint64_t>(Remaining()) < size) return Fail(std::string("file ends inside ") + what);
    if (size > 0 && std::fread(destination, 1, size, m_file) != size) return Fail(std::string("cannot read ") + what);
    m_offset += static_cast<std::int64_t>(size);
    return true;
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
    if (size > 0 && std::fseek(m_file, static_cast<long>(size), SEEK_CUR) != 0)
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
