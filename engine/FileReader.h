// Reads the engine's binary files with every read checked against the bytes
// that remain, and keeps the first reason a file was refused.
//
// Reasons name what was wrong and where: "node 3: parent 7 is not an earlier
// node (offset 212)". A model or motion is read into memory whole before it
// is parsed, and its file closed (a file image, see FileImage.h); the
// parsing then reads from that memory and hands its large arrays out in
// place. Other files (a texture) are read through the C library's FILE.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "FileArrays.h"

// Opens a file a user named for reading, without ever blocking: a FIFO, a
// device, a socket or a folder is refused before anything is read from it,
// so a named pipe where a model should be can never hang the program. On
// success returns the open file ("rb", close-on-exec) and its size in *size
// (when size is not null). Null with a one-line reason otherwise:
// "is a folder", "is not a regular file", "cannot be opened (<errno text>)".
// Every path that reads a file named by a user or by a model goes through it.
std::FILE* OpenRegularFile(const char* path, std::int64_t* size, std::string* reason);

// Called with the device and inode of every file OpenRegularFile opens, for as
// long as it is set; the command line uses it to never write over a file it
// read. Replaces the observer and returns the previous one; empty drops them.
typedef std::function<void(dev_t device, ino_t inode)> OpenedFileObserver;
OpenedFileObserver SetOpenedFileObserver(OpenedFileObserver observer);

// The most bytes a pipe or standard input may make the program hold: 1 GiB.
// A longer stream is refused once it passes the limit.
const std::int64_t kStreamSizeLimit = std::int64_t(1) << 30;
// Replaces the limit (tests make it small) and returns the previous one.
std::int64_t SetStreamSizeLimit(std::int64_t bytes);

class CFileReader {
public:
    // Reads file from its current position; size is the file's whole size.
    CFileReader(std::FILE* file, std::int64_t size);

    // Opens path through OpenRegularFile and measures it; false (with its
    // reason) when it is refused. The reader closes the file when destroyed.
    bool Open(const char* path);
    // Open for a model or a motion: the file is read whole into memory and
    // closed before this returns, so the reader holds no descriptor of it
    // and what others do to the file later changes nothing read. path may
    // also be "-" (standard input: a file, a pipe or a socket, never a
    // terminal) or a pipe or FIFO that has a writer: such a stream is read
    // whole, up to the stream size limit. It never blocks on a FIFO without
    // a writer: the first read finds nothing to wait for and the file is
    // refused at once. Reasons beyond Open's are ReadFileImage's and
    // ReceiveStreamImage's (FileImage.h), "is a terminal" and "is not a
    // regular file or a pipe".
    bool OpenFileOrStream(const char* path);
    // Whether the bytes came from standard input or a pipe: they have no
    // folder of their own.
    bool IsStream() const { return m_isStream; }
    // Reads from a copy of size bytes held in memory, as a model or motion
    // file is read; false when memory runs out.
    bool OpenBytes(const void* bytes, std::size_t size);
    CFileReader();
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // Reads size bytes into destination. When fewer remain, nothing is read
    // and the file is refused: "file ends inside <what>".
    bool Read(void* destination, std::size_t size, const char* what);
    bool ReadInt32(std::int32_t* value, const char* what);
    bool ReadByte(std::uint8_t* value, const char* what);
    // A length byte and that many bytes of text, zero-terminated in buffer;
    // *length (when not null) is the length byte, which alone tells an empty
    // string from one whose first byte is zero.
    bool ReadString(char (&buffer)[256], const char* what, std::size_t* length = nullptr);
    // Reads count elements into an array of count + 1 (the last a spare whose
    // contents are not defined), to be released with ReleaseFileArray. When
    // the file is held in memory the array is handed out of it in place,
    // wherever it lies: its elements ask for no alignment (FileElements.h).
    // Null when the file is refused, or when memory runs out (Failed() is
    // false then).
    template <typename T>
    T* ReadArray(std::size_t count, const char* what) {
        static_assert(std::is_trivial<T>::value && sizeof(T) <= kFileImageSlack,
                      "file arrays hold plain elements; the spare fits the image's slack");
        static_assert(alignof(T) == 1, "arrays used in place may lie at any address in the file");
        return static_cast<T*>(ReadArrayBytes(count, sizeof(T), what));
    }
    // Moves past size bytes, refusing the file when fewer remain.
    bool Skip(std::int64_t size, const char* what);

    // Checks a count read from the file before anything is allocated for it:
    // refuses a negative count, and one whose records, each at least
    // leastRecordBytes long, need more bytes than remain. countOffset is
    // where the count was read.
    bool CheckCount(std::int64_t count, std::int64_t leastRecordBytes, const char* what, std::int64_t countOffset);

    // Refuses the file with reason at offset (default: the current one).
    // Only the first reason is kept. Always returns false.
    bool Fail(const std::string& reason, std::int64_t offset = -1);

    std::int64_t Offset() const { return m_offset; }
    std::int64_t Remaining() const { return m_size - m_offset; }
    bool Failed() const { return m_failed; }
    const std::string& Reason() const { return m_reason; }

    // Text put before every reason, e.g. "mesh 2 \"body\": ".
    std::string context;
    // Names one of many numbered records within the context, e.g. "strip"
    // and 3 after "mesh 0: group 1: " give reasons that start "mesh 0:
    // group 1, strip 3: ". The name is written only into a reason, so this
    // costs nothing per record, where setting the context would build a
    // string for each. Null stops naming records.
    void SetRecord(const char* name, int index) {
        m_recordName = name;
        m_recordIndex = index;
    }
    // The context narrowed by detail: with context "mesh 2: ", detail
    // "\"body\"" and separator " " gives "mesh 2 \"body\": ".
    std::string Narrowed(const std::string& detail, const char* separator) const;

private:
    void* ReadArrayBytes(std::size_t count, std::size_t bytesEach, const char* what);
    // Takes over a file the reader owns, or an image and its hold; lets the
    // old ones go.
    void Adopt(std::FILE* file, std::uint8_t* image, std::int64_t size, std::int64_t offset, bool isStream);

    std::FILE* m_file;
    std::uint8_t* m_image;  // the file in memory, one hold on it; null when reading m_file
    bool m_isStream;
    bool m_ownsFile;
    std::int64_t m_size;
    std::int64_t m_offset;
    bool m_failed;
    std::string m_reason;
    const char* m_recordName = nullptr;
    int m_recordIndex = 0;
};
