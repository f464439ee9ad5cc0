#include "FileImage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "FileArrays.h"

namespace {

// A huge page: each piece is read, and its fresh pages faulted, by one thread.
const std::int64_t kPieceBytes = std::int64_t(2) << 20;
// Files smaller than this are read by the parser alone; from this size on
// they are mapped in place where they can be leased, else read ahead.
const std::int64_t kLeastReadAhead = std::int64_t(8) << 20;

}  // namespace

CFileImage::CFileImage()
    : m_bytes(nullptr),
      m_size(0),
      m_fd(-1),
      m_pieceCount(0),
      m_nextPiece(0),
      m_error(0),
      m_stop(false),
      m_presentPieces(0),
      m_present(0) {}

CFileImage::~CFileImage() { Release(); }

void CFileImage::Finish(std::int64_t used) {
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_bytes && used >= 0 && used < m_size) DiscardFileImageTail(m_bytes, static_cast<std::size_t>(used));
}

void CFileImage::Release() {
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    ReleaseFileArrayMemory(m_bytes);
    m_bytes = nullptr;
}

bool CFileImage::ReadFile(int fd, std::int64_t size, std::string* reason) {
    Release();
    m_size = size;
    if (size >= kLeastReadAhead) {
        m_bytes = MapFileImage(fd, static_cast<std::size_t>(size));
        if (m_bytes) {
            m_present = size;
            m_pieceCount = m_presentPieces = 0;
            return true;
        }
    }
    m_fd = fd;
    m_pieceCount = (size + kPieceBytes - 1) / kPieceBytes;
    m_done.reset(new (std::nothrow) std::atomic<bool>[static_cast<std::size_t>(m_pieceCount)]);
    m_bytes = m_done ? AllocateFileImage(static_cast<std::size_t>(size)) : nullptr;
    if (!m_bytes) {
        *reason = "is too large for memory";
        return false;
    }
    for (std::int64_t i = 0; i < m_pieceCount; ++i) m_done[i] = false;
    m_nextPiece = 0;
    m_error = 0;
    m_stop = false;
    m_presentPieces = 0;
    m_present = 0;
    if (size >= kLeastReadAhead) {
        try {
            m_reader = std::thread(&CFileImage::ReadAhead, this);
        } catch (...) {
            // No thread: the parser reads every piece itself.
        }
    }
    return true;
}

bool CFileImage::AdoptBytes(std::uint8_t* bytes, std::int64_t size, std::string* reason) {
    Release();
    m_bytes = AdoptFileImage(bytes, static_cast<std::size_t>(size));
    if (!m_bytes) {
        *reason = "is too large for memory";
        return false;
    }
    m_size = m_present = size;
    m_pieceCount = m_presentPieces = 0;
    return true;
}

void CFileImage::ReadPiece(std::int64_t index) {
    const std::int64_t start = index * kPieceBytes;
    const std::int64_t length = m_size - start < kPieceBytes ? m_size - start : kPieceBytes;
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t n = pread(m_fd, m_bytes + start + done, static_cast<std::size_t>(length - done), start + done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            int expected = 0;
            m_error.compare_exchange_strong(expected, n == 0 ? -1 : errno);
            break;
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (done == length) m_done[index].store(true, std::memory_order_release);
    }
    m_pieceDone.notify_all();
}

void CFileImage::ReadAhead() {
    while (!m_stop.load(std::memory_order_relaxed) && m_error.load(std::memory_order_relaxed) == 0) {
        const std::int64_t index = m_nextPiece.fetch_add(1);
        if (index >= m_pieceCount) return;
        ReadPiece(index);
    }
}

bool CFileImage::Fill(std::int64_t end, std::string* reason) {
    if (end > m_size) {
        *reason = "ends before its size";
        return false;
    }
    const std::int64_t lastPiece = (end - 1) / kPieceBytes;
    while (m_presentPieces <= lastPiece) {
        if (m_done[m_presentPieces].load(std::memory_order_acquire)) {
            ++m_presentPieces;
            continue;
        }
        if (const int error = m_error.load()) {
            *reason = error < 0 ? std::string("became shorter while it was read")
                                : std::string("cannot be read (") + std::strerror(error) + ")";
            return false;
        }
        // Rather than wait for the piece the other thread is reading, read
        // the next piece nobody has taken, even one further on: the two then
        // share the reading. Wait only when every piece is taken.
        if (m_nextPiece.load() < m_pieceCount) {
            const std::int64_t index = m_nextPiece.fetch_add(1);
            if (index < m_pieceCount) {
                ReadPiece(index);
                continue;
            }
        }
        std::unique_lock<std::mutex> hold(m_lock);
        m_pieceDone.wait(hold, [&] { return m_done[m_presentPieces].load() || m_error.load() != 0; });
    }
    const std::int64_t present = m_presentPieces * kPieceBytes;
    m_present = present < m_size ? present : m_size;
    return true;
}
