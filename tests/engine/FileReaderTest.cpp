// The one checked open every user-named file goes through: it never blocks,
// and refuses what is not a regular file with a reason; models and motions
// may also come through pipes and standard input, read whole into memory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
