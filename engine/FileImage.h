// A model or motion file held whole in memory (a file image, see
// FileArrays.h). A large file that can be leased is mapped in place, all of
// it present at once. Any other is read as the parser reaches it: the bytes
// arrive in 2 MiB pieces, each read straight into its place. For a large
// file a second thread reads the pieces ahead of the parser, so that the
// system's filling of fresh pages and its copying of the file are shared
// between two cores while the parser checks what has arrived. A parser that
// stops early (a damaged file) stops the reading with it: only the pieces
// under way are finished.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CFileImage {
public:
    CFileImage();
    // Stops the reading ahead and drops the image's first hold: arrays handed
    // out of it keep it alive.
    ~CFileImage();
    CFileImage(const CFileImage&) = delete;
    CFileImage& operator=(const CFileImage&) = delete;

    // Maps the regular file fd (size bytes, from its start), or reads it on
    // demand; the image closes fd. False with a reason when memory runs out.
    bool ReadFile(int fd, std::int64_t size, std::string* reason);
    // Takes a stream's malloc'ed bytes, all present at once. False with a
    // reason when memory runs out (bytes are freed then).
    bool AdoptBytes(std::uint8_t* bytes, std::int64_t size, std::string* reason);

    std::uint8_t* Bytes() const { return m_bytes; }
    // Makes the first end bytes present. False with a reason when the file
    // cannot be read that far: a read error, or a file that shrank since it
    // was opened.
    bool Ensure(std::int64_t end, std::string* reason) { return end <= m_present || Fill(end, reason); }
    // The parsing ended at used bytes: stops the reading ahead and lets go of
    // what it read past that.
    void Finish(std::int64_t used);

private:
    bool Fill(std::int64_t end, std::string* reason);
    // Reads piece index into its place and marks it done (or the image failed).
    void ReadPiece(std::int64_t index);
    void ReadAhead();
    void Release();

    std::uint8_t* m_bytes;
    std::int64_t m_size;
    int m_fd;
    std::int64_t m_pieceCount;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::atomic<std::int64_t> m_nextPiece;  // the first piece nobody has taken
    std::atomic<int> m_error;              // errno of the first failed read; -1: the file shrank
    std::atomic<bool> m_stop;
    std::int64_t m_presentPieces;  // the parser's: pieces 0 .. this - 1 are done
    std::int64_t m_present;        // bytes present from the start
    std::mutex m_lock;
    std::condition_variable m_pieceDone;
    std::thread m_reader;
};
