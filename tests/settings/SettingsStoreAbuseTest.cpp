// The settings store under abuse, one row each: a file that is a symbolic
// link (or a chain of them, or a dangling or circular one), folders and
// files that cannot be written, two instances racing to save their texture
// lists, and a key bloated to 40,000 values while another instance saves.
// Each row says whether the dialog's save succeeds, the reason it gives when
// it does not, and what the disk holds afterwards; every row also checks
// that links stay links, that no temporary file is left behind, that a
// failed save leaves every file as it was and that a successful one
// replaced its file by a rename (a new inode), never by rewriting it.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryDisk.h"
#include "settings/FolderSettings.h"
#include "tests/platform/ChildProcess.h"
#include "tests/support/ChildWait.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

typedef std::map<std::string, std::string> Values;

const Values kOld = {{"MBY", "/old"}, {"KEY", "/old"}, {"TGA0", "/old0"}};
const Values kNew = {{"MBY", "/new"}, {"KEY", "/new"}, {"TGA0", "/new0"}, {"TGA1", "/new1"}};

// The two racing instances' lists: of different lengths, so that a mix of
// them shows.
const std::vector<std::string> kListA = {"/a0", "/a1"};
const std::vector<std::string> kListB = {"/b0", "/b1", "/b2", "/b3", "/b4"};

Values Settings(const std::string& folder, const std::vector<std::string>& list) {
    Values values = {{"MBY", folder}, {"KEY", folder}};
    for (std::size_t i = 0; i < list.size(); ++i) values["TGA" + std::to_string(i)] = list[i];
    return values;
}

std::string StoreText(const Values& values) {
    std::string text = "Anvara registry 1\n[HKEY_CURRENT_USER\\Software\\Taldo\\Anvara\\Settings]\n";
    for (const auto& value : values) text += "\"" + value.first + "\" = sz:\"" + value.second + "\"\n";
    return text;
}

// The settings key's values in the file at path (through links), read
// without the store; a marker when there is no such file or key.
Values Holds(const std::string& path) {
    const RegistryDiskRead disk = ReadRegistryFile(path);
    if (disk.state != RegistryDiskRead::Read) return {{"<not a good file>", disk.reason}};
    const auto key = disk.tree.find("hkey_current_user\\software\\taldo\\anvara\\settings");
    if (key == disk.tree.end()) return {{"<no key>", ""}};
    Values values;
    key->second.values.ForEach([&](const RegistryValue& value) {
        values[value.name] = value.data.substr(0, value.data.find('\0'));
    });
    return values;
}

// Everything under a folder, by path relative to it.
struct Entry {
    bool link = false;
    std::string linkText;  // for a link
    ino_t inode = 0;       // for a file
    std::string content;   // for a file
};
typedef std::map<std::string, Entry> Snapshot;

void Take(const std::string& root, const std::string& relative, Snapshot* snapshot) {
    DIR* folder = opendir((root + relative).c_str());
    if (!folder) return;
    while (const dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative + "/" + name;
        struct stat status;
        if (lstat((root + path).c_str(), &status) != 0) continue;
        Entry& entry = (*snapshot)[path];
        if (S_ISLNK(status.st_mode)) {
            char text[4096];
            const ssize_t length = readlink((root + path).c_str(), text, sizeof text);
            entry.link = true;
            entry.linkText.assign(text, length > 0 ? static_cast<std::size_t>(length) : 0);
        } else if (S_ISDIR(status.st_mode)) {
            Take(root, path, snapshot);
        } else {
            entry.inode = status.st_ino;
            entry.content = TempConfig::Read(root + path);
        }
    }
    closedir(folder);
}

Snapshot TakeSnapshot(const std::string& root) {
    Snapshot snapshot;
    Take(root, "", &snapshot);
    return snapshot;
}

void MakeFolder(const std::string& path) { ASSERT_EQ(0, mkdir(path.c_str(), 0700)) << path; }
void MakeLink(const std::string& text, const std::string& path) {
    ASSERT_EQ(0, symlink(text.c_str(), path.c_str())) << path;
}

// How the save is made.
enum class Act {
    ThisProcess,          // the dialog's save, here
    ObeyingPermissions,   // the same in a child that, even as root, obeys file permissions
    FileSizeLimited,      // the same in a child that may write no more than 16 bytes to a file
    TwoWriters,           // two instances loading and saving their own lists, over and over
    BloatedThenAnother,   // this instance loads 40,000 folders, another saves, this one loads again
};

struct AbuseCase {
    const char* name;
    // Lays out the files under the temporary root: the settings folder is
    // "/anvara", the store's file "/anvara/registry".
    std::function<void(const std::string& root)> arrange;
    Act act;
    bool saved;
    const char* reason;    // "" when saved; "<root>" stands for the temporary root
    const char* settings;  // the file that holds the settings afterwards, under the root
    std::vector<Values> holds;  // what it may hold (one of them)
    bool linksStay = true;
};

void PrintTo(const AbuseCase& row, std::ostream* out) { *out << row.name; }

struct Outcome {
    bool saved = false;
    std::string reason;
    std::string skip;  // why the case cannot run here
};

Outcome SaveNew() {
    std::string model, motion;
    std::vector<std::string> textures;
    Outcome outcome;
    outcome.saved = SaveFolderSettings("/new", "/new", {"/new0", "/new1"}, {&model, &motion, &textures},
                                       &outcome.reason);
    return outcome;
}

// Runs SaveNew in a child prepared by prepare (false: the case cannot run),
// and brings its outcome back through a pipe.
Outcome SaveNewInChild(const std::function<bool()>& prepare) {
    int pipe_[2];
    if (pipe(pipe_) != 0) return {false, "", "no pipe"};
    const int status = InChild([&] {
        if (!prepare()) return false;
        const Outcome outcome = SaveNew();
        const std::string said = (outcome.saved ? "1" : "0") + outcome.reason;
        return write(pipe_[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    });
    close(pipe_[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_[0]);
    if (status == 1 && said.empty()) return {false, "", "the child could not be set up for this case"};
    if (status != 0 || said.empty()) return {false, "child exited with " + std::to_string(status), ""};
    return {said[0] == '1', said.substr(1), ""};
}

bool IsWhole(const std::vector<std::string>& textures, const std::string& model) {
    return (model == "/a" && textures == kListA) || (model == "/b" && textures == kListB) ||
           (model == "/old" && textures == std::vector<std::string>{"/old0"});
}

// Two instances, each loading (as the dialog does when it opens) and saving
// its own list many times; a load that ever sees a mix fails its child.
Outcome TwoWriters() {
    int gate[2];
    if (pipe(gate) != 0) return {false, "", "no pipe"};
    const double limit = 60;
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = fork();
        if (children[writer] != 0) continue;
        alarm(ChildAlarm(limit));
        close(gate[1]);
        char go;
        if (read(gate[0], &go, 1) != 0) _exit(4);
        SetRegistryFile(RegistryFile());
        const std::string folder = writer == 0 ? "/a" : "/b";
        const std::vector<std::string>& list = writer == 0 ? kListA : kListB;
        for (int round = 0; round < 1000; ++round) {
            std::string model, motion;
            std::vector<std::string> textures;
            LoadFolderSettings({&model, &motion, &textures}, nullptr);
            if (!IsWhole(textures, model)) _exit(2);
            if (!SaveFolderSettings(folder, folder, list, {&model, &motion, &textures}, nullptr)) _exit(3);
        }
        _exit(0);
    }
    close(gate[0]);
    close(gate[1]);  // opens the gate
    Outcome outcome;
    outcome.saved = true;
    for (pid_t child : children) {
        int status = 0;
        if (!WaitForChild(child, limit, "a settings writer", &status)) {
            outcome.saved = false;
            outcome.reason += "a writer hung or could not be waited for; ";
            continue;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            outcome.saved = false;
            outcome.reason += "a writer ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                              " (2: a load saw a mix, 3: a save failed); ";
        }
    }
    return outcome;
}

const int kBloated = 40000;

// This instance loads a key of 40,000 texture folders; another saves a list
// of its own; this one's next load shows it.
Outcome BloatedThenAnother() {
    std::string model, motion;
    std::vector<std::string> textures;
    LoadFolderSettings({&model, &motion, &textures}, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(kBloated), textures.size());
    if (textures.size() == static_cast<std::size_t>(kBloated)) {
        EXPECT_EQ("/t0", textures.front());
        EXPECT_EQ("/t12345", textures[12345]);
        EXPECT_EQ("/t" + std::to_string(kBloated - 1), textures.back());
    }
    EXPECT_EQ("/bloated", model);
    Outcome outcome;
    outcome.saved = InChild([] { return SaveNew().saved; }) == 0;
    LoadFolderSettings({&model, &motion, &textures}, nullptr);
    EXPECT_EQ("/new", model);
    EXPECT_EQ((std::vector<std::string>{"/new0", "/new1"}), textures);
    return outcome;
}

std::string Replaced(std::string text, const std::string& root) {
    const std::string marker = "<root>";
    for (std::string::size_type at; (at = text.find(marker)) != std::string::npos;) {
        text.replace(at, marker.size(), root);
    }
    return text;
}

class SettingsStoreAbuse : public ::testing::TestWithParam<AbuseCase> {};

TEST_P(SettingsStoreAbuse, SavesOrFailsAsTheCaseRequires) {
    const AbuseCase& row = GetParam();
    TempConfig config(TempConfig::MemoryFolder());
    const std::string root = config.Root();
    MakeFolder(config.Folder());
    row.arrange(root);
    // The store reads the file as the program does: afresh, at its first call.
    SetRegistryFile(config.File());
    const Snapshot before = TakeSnapshot(root);

    testing::internal::CaptureStderr();  // a case may set a file aside, which the store says
    Outcome outcome;
    switch (row.act) {
    case Act::ThisProcess:
        outcome = SaveNew();
        break;
    case Act::ObeyingPermissions:
        outcome = SaveNewInChild([] { return ObeyFilePermissions(); });
        break;
    case Act::FileSizeLimited:
        outcome = SaveNewInChild([] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        });
        break;
    case Act::TwoWriters:
        outcome = TwoWriters();
        break;
    case Act::BloatedThenAnother:
        outcome = BloatedThenAnother();
        break;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Writable again, so that the folders can be removed by any user.
    for (const char* folder : {"/anvara", "/dot"}) chmod((root + folder).c_str(), 0700);
    if (!outcome.skip.empty()) GTEST_SKIP() << outcome.skip;

    EXPECT_EQ(row.saved, outcome.saved) << outcome.reason;
    EXPECT_EQ(Replaced(row.reason, root), outcome.reason);
    const Values held = Holds(root + row.settings);
    bool expected = false;
    for (const Values& values : row.holds) expected = expected || held == values;
    EXPECT_TRUE(expected) << "unexpected settings in " << row.settings << ":\n" << StoreText(held) << said;

    const Snapshot after = TakeSnapshot(root);
    for (const auto& item : after) EXPECT_EQ(std::string::npos, item.first.find(".tmp-")) << "left behind";
    for (const auto& item : before) {
        const auto now = after.find(item.first);
        if (item.second.link && row.linksStay) {
            ASSERT_NE(after.end(), now) << item.first << " is gone";
            EXPECT_TRUE(now->second.link) << item.first << " is no longer a link";
            EXPECT_EQ(item.second.linkText, now->second.linkText);
        } else if (item.second.link) {
            // Set aside, never lost: the same link under another name.
            bool kept = false;
            for (const auto& moved : after) {
                kept = kept || (moved.first != item.first && moved.second.link &&
                                moved.second.linkText == item.second.linkText);
            }
            EXPECT_TRUE(kept) << item.first << " was not set aside";
        }
        if (!item.second.link && !row.saved) {
            ASSERT_NE(after.end(), now) << item.first << " is gone";
            EXPECT_EQ(item.second.content, now->second.content) << item.first << " changed";
        }
    }
    // A file that was saved over is a new file renamed into place.
    struct stat status;
    if (row.saved && stat((root + row.settings).c_str(), &status) == 0) {
        EXPECT_TRUE(S_ISREG(status.st_mode));
        for (const auto& item : before) {
            if (!item.second.link && item.second.inode == status.st_ino) {
                ADD_FAILURE() << row.settings << " was written in place of " << item.first;
            }
        }
    }
}

void OldSettingsIn(const std::string& path) { TempConfig::Write(path, StoreText(kOld)); }

Values Bloated() {
    Values values = {{"MBY", "/bloated"}, {"KEY", "/bloated"}};
    for (int i = 0; i < kBloated; ++i) values["TGA" + std::to_string(i)] = "/t" + std::to_string(i);
    return values;
}

const AbuseCase kCases[] = {
    {"link_to_a_file_in_another_folder",
     [](const std::string& root) {
         MakeFolder(root + "/dot");
         OldSettingsIn(root + "/dot/registry");
         MakeLink("../dot/registry", root + "/anvara/registry");
     },
     Act::ThisProcess, true, "", "/dot/registry", {kNew}},
    {"chain_of_links_absolute_then_relative",
     [](const std::string& root) {
         MakeFolder(root + "/dot");
         OldSettingsIn(root + "/dot/registry");
         MakeLink("dot/registry", root + "/hop");
         MakeLink(root + "/hop", root + "/anvara/registry");
     },
     Act::ThisProcess, true, "", "/dot/registry", {kNew}},
    {"dangling_link_whose_folder_exists",
     [](const std::string& root) {
         MakeFolder(root + "/dot");
         MakeLink("../dot/missing", root + "/anvara/registry");
     },
     Act::ThisProcess, true, "", "/dot/missing", {kNew}},
    {"dangling_link_whose_folder_is_missing",
     [](const std::string& root) { MakeLink("../nowhere/registry", root + "/anvara/registry"); },
     Act::ThisProcess, false, "<root>/anvara/../nowhere/registry: No such file or directory", "/anvara/registry",
     {{{"<not a good file>", ""}}}},
    {"circular_link_is_set_aside_and_a_file_written_in_its_place",
     [](const std::string& root) { MakeLink("registry", root + "/anvara/registry"); },
     Act::ThisProcess, true, "", "/anvara/registry", {kNew}, false},
    {"read_only_folder",
     [](const std::string& root) {
         OldSettingsIn(root + "/anvara/registry");
         TempConfig::Write(root + "/anvara/registry.lock", "");
         chmod((root + "/anvara").c_str(), 0555);
     },
     Act::ObeyingPermissions, false, "<root>/anvara/registry: Permission denied", "/anvara/registry", {kOld}},
    {"read_only_folder_of_the_link_target",
     [](const std::string& root) {
         MakeFolder(root + "/dot");
         OldSettingsIn(root + "/dot/registry");
         MakeLink("../dot/registry", root + "/anvara/registry");
         chmod((root + "/dot").c_str(), 0555);
     },
     Act::ObeyingPermissions, false, "<root>/dot/registry: Permission denied", "/dot/registry", {kOld}},
    {"lock_that_cannot_be_taken",
     [](const std::string& root) {
         OldSettingsIn(root + "/anvara/registry");
         MakeFolder(root + "/anvara/registry.lock");
     },
     Act::ThisProcess, false, "<root>/anvara/registry.lock: Is a directory", "/anvara/registry", {kOld}},
    {"full_disk",
     [](const std::string& root) { OldSettingsIn(root + "/anvara/registry"); },
     Act::FileSizeLimited, false, "<root>/anvara/registry: File too large", "/anvara/registry", {kOld}},
    {"two_instances_racing_their_texture_lists",
     [](const std::string& root) { OldSettingsIn(root + "/anvara/registry"); },
     Act::TwoWriters, true, "", "/anvara/registry", {Settings("/a", kListA), Settings("/b", kListB)}},
    {"forty_thousand_values_then_another_instances_save",
     [](const std::string& root) { TempConfig::Write(root + "/anvara/registry", StoreText(Bloated())); },
     Act::BloatedThenAnother, true, "", "/anvara/registry", {kNew}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreAbuse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AbuseCase>& info) { return info.param.name; });

}  // namespace
