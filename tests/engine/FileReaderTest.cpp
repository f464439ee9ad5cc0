// The one checked open every user-named file goes through: it never blocks,
// and refuses what is not a regular file with a reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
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

}  // namespace
