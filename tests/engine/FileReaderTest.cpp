// The one checked open every user-named file goes through: it never blocks,
// and refuses what is not a regular file with a reason; models and motions
// may also come through pipes and standard input, read whole into memory.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileElements.h"
#include "engine/FileReader.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(OpenRegularFile, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    folder.Write("five", {1, 2, 3, 4, 5});
    ASSERT_EQ(mkfifo((folder.Path() + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("pipe", (folder.Path() + "/to-pipe").c_str()), 0);
    struct Row {
        std::string path;
        std::string reason;  // empty: opens
    } rows[] = {
        {folder.Path() + "/five", ""},
        {folder.Path() + "/pipe", "is not a regular file"},  // would block forever in a plain open
        {folder.Path() + "/to-pipe", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {folder.Path() + "/dir", "is a folder"},
        {folder.Path() + "/gone", "cannot be opened (No such file or directory)"},
        {"", "cannot be opened (No such file or directory)"},
    };
    std::vector<ino_t> seen;
    const OpenedFileObserver previous =
        SetOpenedFileObserver([&](dev_t, ino_t inode) { seen.push_back(inode); });
    for (const Row& row : rows) {
        std::int64_t size = -1;
        std::string reason;
        std::FILE* file = OpenRegularFile(row.path.c_str(), &size, &reason);
        EXPECT_EQ(file != nullptr, row.reason.empty()) << row.path;
        EXPECT_EQ(reason, row.reason) << row.path;
        if (file) {
            EXPECT_EQ(size, 5);
            std::fclose(file);
        }
    }
    SetOpenedFileObserver(previous);
    struct stat status;
    ASSERT_EQ(stat((folder.Path() + "/five").c_str(), &status), 0);
    EXPECT_EQ(seen, std::vector<ino_t>{status.st_ino});  // only what was opened

    CFileReader reader;
    EXPECT_FALSE(reader.Open((folder.Path() + "/pipe").c_str()));
    EXPECT_EQ(reader.Reason(), "is not a regular file");
    ASSERT_TRUE(reader.Open((folder.Path() + "/five").c_str()));
    EXPECT_EQ(reader.Remaining(), 5);
}

// Bytes 0, 1, 2, ... wrapping at 251, so that a misplaced block shows.
std::vector<std::uint8_t> Pattern(size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

// Writes bytes into a new pipe and closes its writing end; the reading end
// is returned as the /dev/fd path that names it (closed by the destructor).
struct FilledPipe {
    explicit FilledPipe(const std::vector<std::uint8_t>& bytes) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(ends[1]);
        fd = ends[0];
        path = "/dev/fd/" + std::to_string(fd);
    }
    ~FilledPipe() { close(fd); }
    int fd;
    std::string path;
};

std::vector<std::uint8_t> ReadAll(CFileReader& reader) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(reader.Remaining()));
    EXPECT_TRUE(reader.Read(bytes.data(), bytes.size(), "everything"));
    return bytes;
}

TEST(OpenFileOrStream, PipesAreReadWholeUpToTheLimit) {
    const std::int64_t previous = SetStreamSizeLimit(100);
    {
        FilledPipe exact(Pattern(100));
        CFileReader reader;
        ASSERT_TRUE(reader.OpenFileOrStream(exact.path.c_str())) << reader.Reason();
        EXPECT_TRUE(reader.IsStream());
        EXPECT_EQ(ReadAll(reader), Pattern(100));
        EXPECT_FALSE(reader.Read(nullptr, 1, "one byte more"));
        EXPECT_EQ(reader.Reason(), "file ends inside one byte more (offset 100)");
    }
    {
        FilledPipe longer(Pattern(101));
        CFileReader reader;
        EXPECT_FALSE(reader.OpenFileOrStream(longer.path.c_str()));
        EXPECT_EQ(reader.Reason(), "gives more than 100 bytes, the most a pipe or standard input may hold");
    }
    SetStreamSizeLimit(previous);
    EXPECT_EQ(previous, kStreamSizeLimit);
}

TEST(OpenFileOrStream, AFifoIsReadWhenItHasAWriterAndRefusedAtOnceWithout) {
    TempFolder folder;
    const std::string fifo = folder.Path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    CFileReader reader;
    EXPECT_FALSE(reader.OpenFileOrStream(fifo.c_str()));
    EXPECT_EQ(reader.Reason(), "is a pipe with no writer");

    // A writer that holds the FIFO open and writes later, more than a pipe
    // holds at once: the reader waits for its bytes and its close.
    const std::vector<std::uint8_t> bytes = Pattern(300000);
    const int writer = open(fifo.c_str(), O_RDWR);  // opens at once, with no reader yet
    ASSERT_GE(writer, 0);
    std::thread writing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(writer);
    });
    CFileReader waiting;
    EXPECT_TRUE(waiting.OpenFileOrStream(fifo.c_str())) << waiting.Reason();
    EXPECT_TRUE(waiting.IsStream());
    EXPECT_EQ(ReadAll(waiting), bytes);
    writing.join();
}

TEST(OpenFileOrStream, StandardInputFilesAndWhatIsNeither) {
    TempFolder folder;
    const std::string five = folder.Write("five", {1, 2, 3, 4, 5});
    CFileReader file;
    ASSERT_TRUE(file.OpenFileOrStream(five.c_str()));
    EXPECT_FALSE(file.IsStream());
    EXPECT_EQ(file.Remaining(), 5);

    CFileReader device;
    EXPECT_FALSE(device.OpenFileOrStream("/dev/null"));
    EXPECT_EQ(device.Reason(), "is not a regular file or a pipe");
    CFileReader dir;
    EXPECT_FALSE(dir.OpenFileOrStream(folder.Path().c_str()));
    EXPECT_EQ(dir.Reason(), "is a folder");

    // "-" reads standard input, which stays open afterwards.
    const int savedInput = dup(STDIN_FILENO);
    {
        FilledPipe input(Pattern(7));
        ASSERT_EQ(dup2(input.fd, STDIN_FILENO), STDIN_FILENO);
        CFileReader reader;
        ASSERT_TRUE(reader.OpenFileOrStream("-")) << reader.Reason();
        EXPECT_TRUE(reader.IsStream());
        EXPECT_EQ(ReadAll(reader), Pattern(7));
    }
    {
        // A file on standard input is read from where it stands.
        const int fd = open(five.c_str(), O_RDONLY);
        ASSERT_EQ(lseek(fd, 2, SEEK_SET), 2);
        ASSERT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
        close(fd);
        CFileReader reader;
        ASSERT_TRUE(reader.OpenFileOrStream("-")) << reader.Reason();
        EXPECT_TRUE(reader.IsStream());
        EXPECT_EQ(reader.Offset(), 2);
        EXPECT_EQ(ReadAll(reader), (std::vector<std::uint8_t>{3, 4, 5}));
    }
    {
        // A terminal would wait for someone to type a model: refused.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(dup2(terminal, STDIN_FILENO), STDIN_FILENO);
        close(terminal);
        CFileReader reader;
        EXPECT_FALSE(reader.OpenFileOrStream("-"));
        EXPECT_EQ(reader.Reason(), "is a terminal");
        close(master);
    }
    EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
}

}  // namespace

namespace {

// A model or motion in memory hands its arrays out in place, wherever they
// lie; one read through a C file gets copies. Either way the elements and
// the bytes that follow read the same. Each row puts the arrays at another
// offset from a 4-byte boundary.
TEST(ReadArray, InPlaceOrCopiedTheArraysAndWhatFollowsReadTheSame) {
    const std::size_t imagesBefore = LiveFileImages();
    for (std::size_t prefix = 0; prefix < 4; ++prefix) {
        // prefix bytes, count 3, three ints, three bytes, two ints right
        // after them, then a trailing count of 7.
        std::vector<std::uint8_t> bytes(prefix, 0xEE);
        auto put32 = [&](std::int32_t value) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + 4);
        };
        put32(3);
        for (std::int32_t value : {10, -20, 30}) put32(value);
        bytes.insert(bytes.end(), {0xA1, 0xA2, 0xA3});
        for (std::int32_t value : {40, 50}) put32(value);
        put32(7);

        SCOPED_TRACE("prefix " + std::to_string(prefix));
        CFileReader memory;
        ASSERT_TRUE(memory.OpenBytes(bytes.data(), bytes.size()));
        const TempFolder folder;
        CFileReader file;
        ASSERT_TRUE(file.Open(folder.Write("arrays", bytes).c_str()));
        for (CFileReader* reader : {&memory, &file}) {
            std::int32_t count = 0, trailing = 0;
            ASSERT_TRUE(reader->Skip(static_cast<std::int64_t>(prefix), "the prefix"));
            ASSERT_TRUE(reader->ReadInt32(&count, "the count"));
            FileInt* ints = reader->ReadArray<FileInt>(static_cast<std::size_t>(count), "the ints");
            auto* small = reader->ReadArray<std::uint8_t>(3, "the bytes");
            FileInt* more = reader->ReadArray<FileInt>(2, "more ints");
            ASSERT_TRUE(ints && small && more) << reader->Reason();
            ASSERT_TRUE(reader->ReadInt32(&trailing, "the trailing count"));
            if (reader == &memory) {
                // In place: each array starts where the one before it ends.
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ints) % 4, prefix);
                EXPECT_EQ(small, reinterpret_cast<std::uint8_t*>(ints) + 12);
                EXPECT_EQ(reinterpret_cast<std::uint8_t*>(more), small + 3);
            }
            EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{10, -20, 30}));
            EXPECT_EQ(std::vector<int>(small, small + 3), (std::vector<int>{0xA1, 0xA2, 0xA3}));
            EXPECT_EQ(std::vector<int>(more, more + 2), (std::vector<int>{40, 50}));
            EXPECT_EQ(trailing, 7);
            // Beyond what remains: refused, nothing handed out.
            EXPECT_EQ(reader->ReadArray<FileInt>(1, "one more"), nullptr);
            EXPECT_EQ(reader->Reason(), "file ends inside one more (offset " + std::to_string(bytes.size()) + ")");
            ReleaseFileArray(ints);
            ReleaseFileArray(small);
            ReleaseFileArray(more);
        }
    }
    EXPECT_EQ(LiveFileImages(), imagesBefore);
}

// The arrays outlive their reader, and the image goes with the last of them.
TEST(ReadArray, ArraysOutliveTheirReader) {
    const std::size_t imagesBefore = LiveFileImages();
    const std::vector<std::uint8_t> bytes = Pattern(4001);
    std::uint8_t* tail = nullptr;
    {
        CFileReader reader;
        ASSERT_TRUE(reader.OpenBytes(bytes.data(), bytes.size()));
        ASSERT_TRUE(reader.Skip(1, "the first byte"));
        tail = reader.ReadArray<std::uint8_t>(4000, "the rest");
        ASSERT_NE(tail, nullptr);
    }
    EXPECT_EQ(LiveFileImages(), imagesBefore + 1);
    EXPECT_TRUE(std::equal(tail, tail + 4000, bytes.begin() + 1));
    EXPECT_EQ(tail[4000], 0);  // the spare after the file's last byte
    ReleaseFileArray(tail);
    EXPECT_EQ(LiveFileImages(), imagesBefore);
}

// The descriptors this process has open on path.
int DescriptorsOn(const std::string& path) {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    while (const dirent* entry = readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) ++count;
    }
    closedir(fds);
    return count;
}

// A model or motion file is read whole and closed before its parsing
// begins: small or large, the bytes are the file's, no descriptor of it
// stays open, and what happens to the file afterwards changes nothing that
// was read.
TEST(OpenFileOrStream, FilesAreReadWholeAndClosedBeforeTheParsing) {
    const TempFolder folder;
    for (const std::size_t size : {std::size_t(0), std::size_t(5), std::size_t(5) << 20, (std::size_t(19) << 20) + 3}) {
        SCOPED_TRACE(size);
        const std::string path = folder.Write("whole", Pattern(size));
        CFileReader reader;
        ASSERT_TRUE(reader.OpenFileOrStream(path.c_str())) << reader.Reason();
        EXPECT_FALSE(reader.IsStream());
        EXPECT_EQ(DescriptorsOn(path), 0);
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        EXPECT_EQ(reader.Remaining(), static_cast<std::int64_t>(size));
        EXPECT_EQ(ReadAll(reader), Pattern(size));
    }
}

// A file that is shorter than its size said is refused with both offsets;
// one that grows while it is read is read as it was measured, never past.
TEST(OpenFileOrStream, AFileIsReadAtTheSizeItWasMeasuredAt) {
    // A kernel attribute file says 4096 bytes and holds a few: a file that
    // became shorter between its measuring and its reading, every time.
    const char* attribute = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat status;
    if (stat(attribute, &status) == 0 && status.st_size == 4096) {
        CFileReader shorter;
        EXPECT_FALSE(shorter.OpenFileOrStream(attribute));
        EXPECT_EQ(shorter.Reason().rfind("became shorter while it was read (it ends at offset ", 0), 0u)
            << shorter.Reason();
        EXPECT_NE(shorter.Reason().find(", not 4096)"), std::string::npos) << shorter.Reason();
    }

    // A writer appends the pattern's next bytes for as long as the reader
    // opens the file again and again.
    const TempFolder folder;
    const std::size_t start = std::size_t(9) << 20;
    const std::string path = folder.Write("growing", Pattern(start));
    std::atomic<bool> stop{false};
    std::thread appender([&] {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        std::size_t size = start;
        while (fd >= 0 && !stop && size < (std::size_t(64) << 20)) {
            std::vector<std::uint8_t> more(1 << 16);
            for (std::size_t i = 0; i < more.size(); ++i) more[i] = static_cast<std::uint8_t>((size + i) % 251);
            if (write(fd, more.data(), more.size()) != static_cast<ssize_t>(more.size())) break;
            size += more.size();
        }
        if (fd >= 0) close(fd);
    });
    for (int round = 0; round < 5; ++round) {
        CFileReader reader;
        ASSERT_TRUE(reader.OpenFileOrStream(path.c_str())) << reader.Reason();
        const std::int64_t measured = reader.Remaining();
        EXPECT_GE(measured, static_cast<std::int64_t>(start));
        EXPECT_EQ(ReadAll(reader), Pattern(static_cast<std::size_t>(measured)));
    }
    stop = true;
    appender.join();
}

}  // namespace
