// Pictures written without a dialog: a new file under the first free
// numbered name, never replacing anything and never left half written, also
// with others taking names at the same moment; and the permissions a
// written picture gets.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "output/OutputFile.h"
#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"

namespace {

// Writer that writes text and reports success only when every byte was written. It never sets the
// reason.
OutputWriter Writes(const std::string& text) {
    return [text](std::FILE* file, std::string*) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); };
}

// Names number 1 "hero-0.png" and any other number N "hero-0-N.png", so 3 gives "hero-0-3.png".
std::string Numbered(int number) { return number == 1 ? "hero-0.png" : "hero-0-" + std::to_string(number) + ".png"; }

// Skips "." and ".." and other dot entries, but keeps names that start with ".anvara-". A
// temporary file with that prefix left behind would therefore be counted.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.' || std::string(entry->d_name).rfind(".anvara-", 0) == 0)
                names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

// Numbers 1 to 5 are each held by a different kind of entry: a regular file, a folder, a dangling
// link, a fifo and a link to an existing file. The writer must pass over all of them and take
// number 6.
TEST(NewOutput, TakesTheFirstNameNothingHasAndTouchesNothingElse) {
    TempFolder folder;
    const std::string p = folder.Path() + "/";
    folder.Write(Numbered(1), {'o', 'l', 'd'});
    ASSERT_EQ(mkdir((p + Numbered(2)).c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere", (p + Numbered(3)).c_str()), 0);  // dangling: renaming over it would replace it
    ASSERT_EQ(mkfifo((p + Numbered(4)).c_str(), 0644), 0);
    folder.Write("victim", {'v'});
    // Writing through this link would change victim, which the test checks is left as "v".
    ASSERT_EQ(symlink("victim", (p + Numbered(5)).c_str()), 0);

    std::string written, reason;
    ASSERT_TRUE(WriteNewOutput(folder.Path(), Numbered, 100, Writes("picture"), &written, &reason)) << reason;
    EXPECT_EQ(written, p + Numbered(6));
    EXPECT_EQ(Slurp(written), "picture");
    EXPECT_EQ(Slurp(p + Numbered(1)), "old");
    EXPECT_EQ(TypeOf(p + Numbered(2)), static_cast<mode_t>(S_IFDIR));
    EXPECT_EQ(TypeOf(p + Numbered(3)), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(TypeOf(p + Numbered(4)), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(Slurp(p + "victim"), "v");
    // The expected 7 entries are the five held names, victim and the new picture.
    EXPECT_EQ(Entries(folder.Path()).size(), 7u) << "no temporary file is left";
}

TEST(NewOutput, RefusalsLeaveNothingBehind) {
    TempFolder folder;
    folder.Write("plain", {'x'});
    folder.Write(Numbered(1), {'1'});
    folder.Write(Numbered(2), {'2'});
    // Fails the way a full disk would, leaving a reason.
    const OutputWriter failing = [](std::FILE*, std::string* reason) {
        *reason = "cannot be written (No space left on device)";
        return false;
    };
    const struct {
        const char* what;
        std::string folder;
        int maxNumber;
        OutputWriter write;
        std::string reason;
    } rows[] = {
        {"every name taken", folder.Path(), 2, Writes("p"), "has no free name left for the picture"},
        {"the writer fails", folder.Path(), 100, failing, "cannot be written (No space left on device)"},
        {"a file for a folder", folder.Path() + "/plain", 100, Writes("p"), "is not a folder"},
        {"no folder", folder.Path() + "/missing", 100, Writes("p"), "cannot be written (No such file or directory)"},
    };
    for (const auto& row : rows) {
        // written is preset so the test can tell that a refused call leaves the path untouched.
        std::string written = "unchanged", reason;
        EXPECT_FALSE(WriteNewOutput(row.folder, Numbered, row.maxNumber, row.write, &written, &reason)) << row.what;
        EXPECT_EQ(reason, row.reason) << row.what;
        EXPECT_EQ(written, "unchanged") << row.what;
        // The folder must still hold only its 3 files: plain and the two numbered ones.
        EXPECT_EQ(Entries(folder.Path()).size(), 3u) << row.what;
        EXPECT_EQ(Slurp(folder.Path() + "/" + Numbered(2)), "2") << row.what;
    }
}

// Four writers saving at once into one folder: every picture gets a name of
// its own, whole, and none replaces another.
TEST(NewOutput, WritersRacingForNamesEachGetTheirOwn) {
    TempFolder folder;
    // Four writers each save 15 pictures, 60 in all, to the same folder.
    constexpr int kWriters = 4, kEach = 15;
    std::vector<std::vector<std::string>> written(kWriters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                std::string path, reason;
                const std::string text = "writer " + std::to_string(w) + " picture " + std::to_string(i);
                // The limit of 1000 is far above the 60 names needed, so running out of names is
                // never what makes a call fail.
                if (WriteNewOutput(folder.Path(), Numbered, 1000, Writes(text), &path, &reason))
                    written[w].push_back(path);
            }
        });
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> names;
    for (int w = 0; w < kWriters; ++w) {
        // Each writer must succeed every time. Losing a name to another writer must lead on to
        // another name, not to a failure.
        ASSERT_EQ(written[w].size(), static_cast<size_t>(kEach)) << "writer " << w;
        for (int i = 0; i < kEach; ++i) {
            names.insert(written[w][i]);
            // Each file must hold its writer's whole text, so no writer overwrote another's
            // picture.
            EXPECT_EQ(Slurp(written[w][i]), "writer " + std::to_string(w) + " picture " + std::to_string(i));
        }
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kWriters * kEach));
    // The folder must hold exactly the 60 pictures, with no temporary files left.
    EXPECT_EQ(Entries(folder.Path()).size(), static_cast<size_t>(kWriters * kEach));
    // Names are taken from the lowest free number, so numbers 1 to 60 must all be used, with no
    // gaps.
    for (int number = 1; number <= kWriters * kEach; ++number)
        EXPECT_TRUE(names.count(folder.Path() + "/" + Numbered(number))) << "no gap at " << number;
}

// A new picture gets what the system gives any new file (0666 less the
// umask); a replaced one keeps its permissions.
TEST(NewOutput, PermissionsOfNewAndReplacedPictures) {
    TempFolder folder;
    // With umask 027, the mode 0666 becomes 0640 for a new file.
    const mode_t saved = umask(027);
    std::string written, reason;
    ASSERT_TRUE(WriteNewOutput(folder.Path(), Numbered, 10, Writes("p"), &written, &reason)) << reason;
    ASSERT_TRUE(WriteOutput(folder.Path() + "/new.png", {}, Writes("n"), &reason)) << reason;
    // The saved mask is restored as soon as both files are written.
    umask(saved);
    struct stat status;
    ASSERT_EQ(stat(written.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(stat((folder.Path() + "/new.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // Mode 0604 differs from the 0640 a new file got, so finding it after the rewrite shows the
    // replaced file kept its own mode.
    ASSERT_EQ(chmod(written.c_str(), 0604), 0);
    ASSERT_TRUE(WriteOutput(written, {}, Writes("again"), &reason)) << reason;
    ASSERT_EQ(stat(written.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(Slurp(written), "again");
}

}  // namespace
