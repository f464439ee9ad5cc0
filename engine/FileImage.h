// A model or motion file brought whole into memory before it is parsed: a
// file image (FileArrays.h), which its reader parses in place and whose
// arrays are handed out where they lie.
//
// A regular file is read with one pread loop into one fresh image, huge
// pages advised when it is large. Nothing is mapped from the file and no
// descriptor is kept, so once the image is read nothing another process
// does to the file can change or break it, and the program never holds up
// or refuses another program's writes. A pipe or standard input is received
// whole the same way, up to a limit.
#pragma once

#include <cstdint>
#include <string>

// Reads the first size bytes of the regular file fd (the size fstat gave)
// into a new image with one hold; fd stays the caller's, its position
// untouched. A file that grows meanwhile is read as it was measured: what
// was added past size is not read. One that shrinks is refused. Null with
// a reason: "became shorter while it was read (it ends at offset N, not M)",
// "cannot be read at offset N (<errno text>)", "is too large for memory".
std::uint8_t* ReadFileImage(int fd, std::int64_t size, std::string* reason);

// Receives fd (a pipe, FIFO, socket or standard input) to its end into a new
// image with one hold, *size bytes long. fifo: fd is a FIFO opened
// non-blocking, whose first read tells whether anyone writes to it: end of
// file at once means no writer, and nothing is waited for. Otherwise waits
// for the writer as long as it keeps its end open. Null with a reason: "is a
// pipe with no writer", "gives more than N bytes, the most a pipe or
// standard input may hold" (N is limit), "cannot be read (<errno text>)",
// "is too large for memory".
std::uint8_t* ReceiveStreamImage(int fd, bool fifo, std::int64_t limit, std::int64_t* size, std::string* reason);
