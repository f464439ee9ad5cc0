// The registry file: malformed files are refused with a reason, a damaged
// file is set aside and never lost, and a save keeps what other programs
// saved in the meantime.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryDisk.h"
#include "platform/RegistryFormat.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

// The first line the parser demands. Tests put it before the text under test.
const std::string kHeader = "Anvara registry 1\n";

// Names in folder that begin with prefix. Used to find the set-aside copies named
// "registry.damaged-...".
std::vector<std::string> FilesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            if (std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(entry->d_name);
        }
        closedir(directory);
    }
    return names;
}

// Creates or opens the key under HKEY_CURRENT_USER and stores text as REG_SZ including its
// terminating zero, hence size + 1. It closes the key unless close is false. The set's error comes
// before the close's.
LONG SetText(const char* keyPath, const char* name, const std::string& text, bool close = true) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
    const LONG closed = close ? RegCloseKey(key) : ERROR_SUCCESS;
    return result != ERROR_SUCCESS ? result : closed;
}

// Returns "<no key>" when the key cannot be opened and "<no value>" when the query fails. The
// zeroed buffer of 256 bytes ends a short string.
std::string QueryText(const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? buffer : "<no value>";
}

// Each row must be refused, and its reason must contain the expected text. Matching a substring
// lets a row give only part of the message.
TEST(RegistryText, MalformedFilesAreRefusedWithTheLineAndReason) {
    const struct {
        std::string text;
        const char* reason;
    } rows[] = {
        {"", "the file is empty"},
        {"; only a comment\n", "the file has no header line"},
        {"Anvara registry 2\n", "line 1: \"Anvara registry 1\" was expected"},
        {kHeader + "\"a\" = sz:\"b\"\n", "line 2: a value before any key"},
        {kHeader + "[HKEY_CURRENT_USER\\A\n", "line 2: a key line must end with ']'"},
        {kHeader + "[HKEY_LOCAL_MACHINE\\A]\n", "line 2: \"HKEY_LOCAL_MACHINE\\A\" is not a key path"},
        {kHeader + "[HKEY_CURRENT_USER\\\\A]\n", "is not a key path"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sx:\"b\"\n", "line 3: unknown type \"sx\""},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"b\n", "line 3: the quotes are not closed"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"\\q\"\n", "line 3: unknown escape \\q"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"\\x4\"\n", "line 3: \\x needs two hex digits"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = dword:123\n", "line 3: the dword data is malformed"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = binary:01,2\n", "line 3: the binary data is malformed"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = hex(x):01\n", "line 3: unknown type \"hex(x)\""},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"b\" trailing\n", "line 3: unexpected text after the value"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" \"b\"\n", "line 3: '=' was expected"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"\tb\"\n", "line 3: a control character inside quotes"},
        {kHeader + "[HKEY_CURRENT_USER]\nstray\n", "line 3: not a key, a value or a comment"},
        {kHeader + "[HKEY_CURRENT_USER]\n\"a\" = sz:\"\xb8\xf0\"\n", "the file is not UTF-8 text"},
    };
    for (const auto& row : rows) {
        RegistryTree tree;
        std::string reason;
        // Reason matches as a substring, so "is not a key path" fits without its line prefix.
        EXPECT_FALSE(ParseRegistryText(row.text, &tree, &reason)) << row.text;
        EXPECT_NE(std::string::npos, reason.find(row.reason)) << row.text << "\ngave: " << reason;
    }
}

// The parser must accept CRLF line ends, blank lines, a comment before the header, spaces around
// the header and values, a root written in lower case and '=' with no spaces around it.
TEST(RegistryText, HandWrittenFilesAreRead) {
    const std::string text = "; settings\r\n\r\n  Anvara registry 1  \r\n"
                             "[hkey_current_user\\Software\\Taldo]\r\n"
                             "  \"MBY\"=sz:\"/m\"  \r\n"
                             "\"n\" = dword:0000002A\n"
                             "\"e\" = binary:\n";
    RegistryTree tree;
    std::string reason;
    ASSERT_TRUE(ParseRegistryText(text, &tree, &reason)) << reason;
    // The path was written in mixed case but is found in lower case, so the tree keys are
    // case-folded.
    const RegistryKeyData& key = tree.at("hkey_current_user\\software\\taldo");
    ASSERT_EQ(3u, key.values.Size());
    // An sz value keeps its terminating zero, so "/m" is stored as 3 bytes.
    EXPECT_EQ(std::string("/m\0", 3), key.values.At(0).data);
    // The dword 0000002A is stored as the 4 bytes 2A 00 00 00, low byte first.
    EXPECT_EQ(std::string("\x2a\0\0\0", 4), key.values.At(1).data);
    // "binary:" with nothing after it is an empty value.
    EXPECT_EQ("", key.values.At(2).data);
    EXPECT_EQ(1u, tree.count("hkey_current_user\\software"));  // parents are implied
}

// Parameterised by the kind of damage. Each test gets its own TempConfig.
class DamagedRegistryFile : public ::testing::TestWithParam<const char*> {
protected:
    TempConfig config;
};

// Each kind of damage: the file (or what stands in its place) is renamed
// aside untouched, the store starts empty and says so once, and the next
// save writes a good file.
TEST_P(DamagedRegistryFile, IsSetAsideAndTheStoreStartsEmpty) {
    const std::string kind = GetParam();
    // The result is ignored because the folder may already exist.
    mkdir(config.Folder().c_str(), 0700);
    std::string content;
    if (kind == "folder") {
        mkdir(config.File().c_str(), 0700);
    } else if (kind == "fifo") {
        ASSERT_EQ(0, mkfifo(config.File().c_str(), 0600));
    } else {
        // "truncated" ends inside an open quote. "empty" is a zero-length file.
        content = kind == "garbage" ? std::string("\x89PNG\r\n\x1a\n\0\0", 10)
                : kind == "truncated" ? kHeader + "[HKEY_CURRENT_USER\\Software]\n\"MBY\" = sz:\"/mod"
                                      : "";
        TempConfig::Write(config.File(), content);
    }

    // Stderr is captured to count how often the store reports the damage.
    testing::internal::CaptureStderr();
    EXPECT_EQ("<no key>", QueryText("Software", "MBY"));
    // The second query must neither set the file aside again nor report it again.
    EXPECT_EQ("<no key>", QueryText("Software", "MBY"));
    const std::string said = testing::internal::GetCapturedStderr();

    const std::vector<std::string> aside = FilesIn(config.Folder(), "registry.damaged-");
    // Exactly one copy is set aside.
    ASSERT_EQ(1u, aside.size()) << kind;
    if (kind != "folder" && kind != "fifo") {
        // Copies of a folder or a fifo have no bytes to compare, so only file kinds are checked
        // byte for byte.
        EXPECT_EQ(content, TempConfig::Read(config.Folder() + "/" + aside[0]));
    }
    // find and rfind agree only when "set aside" occurs at most once. The next check shows that it
    // occurs at least once.
    EXPECT_EQ(said.find("set aside"), said.rfind("set aside")) << "said more than once: " << said;
    EXPECT_NE(std::string::npos, said.find(aside[0])) << said;
    EXPECT_NE(std::string::npos, RegistryNotice().find(aside[0]));

    // The first save after the damage must write a good file.
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software", "MBY", "/fresh"));
    // Pointing the store at the same file makes it read the file afresh, so the query below sees
    // what the save wrote to disk, and the notice is cleared.
    SetRegistryFile(config.File());
    EXPECT_EQ("/fresh", QueryText("Software", "MBY"));
    EXPECT_EQ("", RegistryNotice());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedRegistryFile,
                         ::testing::Values("garbage", "truncated", "empty", "folder", "fifo"));

TEST(RegistryFileAside, AnEarlierDamagedCopyIsNeverReplaced) {
    TempConfig config;
    mkdir(config.Folder().c_str(), 0700);
    // Each round writes new damage and makes the store read it again.
    for (const char* text : {"first damage", "second damage"}) {
        TempConfig::Write(config.File(), text);
        SetRegistryFile(config.File());
        testing::internal::CaptureStderr();
        QueryText("Software", "MBY");
        // The report is captured only to keep it out of the test output.
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> aside = FilesIn(config.Folder(), "registry.damaged-");
    // Both damaged files must survive as separate copies.
    ASSERT_EQ(2u, aside.size());
    std::vector<std::string> contents;
    for (const std::string& name : aside) contents.push_back(TempConfig::Read(config.Folder() + "/" + name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ((std::vector<std::string>{"first damage", "second damage"}), contents);
}

TEST(RegistryMerge, ASaveReplaysOnlyThisProgramsChangesOnTheNewestFile) {
    TempConfig config;
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Old", "kept"));
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Doomed", "there"));
    // This program has read the file; another one now saves its own values.
    EXPECT_EQ("kept", QueryText("Software\\Taldo", "Old"));
    // The child's store reads the file on its own. 0 means both of its sets succeeded.
    ASSERT_EQ(0, InChild([] {
        return SetText("Software\\Taldo", "Other", "theirs") == ERROR_SUCCESS &&
               SetText("Software\\Taldo", "Old", "changed by them") == ERROR_SUCCESS;
    }));

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_ALL_ACCESS, &key));
    // This program's only changes are deleting Doomed and adding Mine. It never touches Old.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "Doomed"));
    const std::string mine = "mine";
    // Length 5 is "mine" plus its terminating zero.
    RegSetValueEx(key, "Mine", 0, REG_SZ, reinterpret_cast<const BYTE*>(mine.c_str()), 5);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    // After the save this program sees the other's values too.
    EXPECT_EQ("theirs", QueryText("Software\\Taldo", "Other"));
    // The child's value of Old stands, because this program replays only its own changes on the
    // child's newer file.
    EXPECT_EQ("changed by them", QueryText("Software\\Taldo", "Old"));
    // Reread from disk to check what the save actually wrote.
    SetRegistryFile(config.File());
    EXPECT_EQ("theirs", QueryText("Software\\Taldo", "Other"));
    EXPECT_EQ("changed by them", QueryText("Software\\Taldo", "Old"));
    EXPECT_EQ("mine", QueryText("Software\\Taldo", "Mine"));
    // Doomed was still in the child's file, yet this program's delete is replayed over it.
    EXPECT_EQ("<no value>", QueryText("Software\\Taldo", "Doomed"));
}

// Deleting all of a key's values is replayed like any change: what another
// program saved to the key meanwhile goes too, its subkeys stay.
TEST(RegistryMerge, DeletingAllValuesLeavesTheKeyHoldingOnlyWhatFollowed) {
    TempConfig config;
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Before", "known"));
    HKEY key = nullptr;
    // The key is opened before the child saves, so the child's Theirs is unknown here.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_ALL_ACCESS, &key));
    ASSERT_EQ(0, InChild([] {
        return SetText("Software\\Taldo", "Theirs", "unknown here") == ERROR_SUCCESS &&
               SetText("Software\\Taldo\\Sub", "Kept", "below") == ERROR_SUCCESS;
    }));
    // Deleting all values is recorded as one change, so it also removes Theirs, which this program
    // never saw. The subkey Sub is untouched.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteAllValues(key));
    // Length 4 is "set" plus its terminating zero.
    RegSetValueEx(key, "After", 0, REG_SZ, reinterpret_cast<const BYTE*>("set"), 4);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    SetRegistryFile(config.File());
    EXPECT_EQ("<no value>", QueryText("Software\\Taldo", "Before"));
    EXPECT_EQ("<no value>", QueryText("Software\\Taldo", "Theirs"));
    EXPECT_EQ("set", QueryText("Software\\Taldo", "After"));
    EXPECT_EQ("below", QueryText("Software\\Taldo\\Sub", "Kept"));

    HKEY reader = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_READ, &reader));
    // A handle opened only for reading cannot delete values.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteAllValues(reader));
    RegCloseKey(reader);
}

// Like QueryText, but on a handle that is already open.
std::string QueryHeld(HKEY key, const char* name) {
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    return RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS
               ? buffer
               : "<no value>";
}

// Like SetText, but on a handle that is already open, which it leaves open.
LONG SetHeld(HKEY key, const char* name, const std::string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

// Another program saves while this one holds the key open with changes of
// its own not yet saved: the next open shows the other's values with this
// program's changes on top, through the new handle and the old one alike,
// and the save that follows keeps both.
TEST(RegistryReread, OpeningAKeyShowsAnotherProgramsSaveUnderThisProgramsUnsavedChanges) {
    TempConfig config;
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Shared", "first"));
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Gone", "there"));
    HKEY held = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_ALL_ACCESS, &held));
    // Three unsaved changes made through held before the child saves.
    ASSERT_EQ(ERROR_SUCCESS, SetHeld(held, "Mine", "unsaved"));
    ASSERT_EQ(ERROR_SUCCESS, SetHeld(held, "Shared", "mine"));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValue(held, "Gone"));

    // The child saves values that clash with this program's changes (Shared, Gone) and values that
    // are new (Theirs, the Elsewhere key).
    ASSERT_EQ(0, InChild([] {
        return SetText("Software\\Taldo", "Theirs", "saved") == ERROR_SUCCESS &&
               SetText("Software\\Taldo", "Shared", "theirs") == ERROR_SUCCESS &&
               SetText("Software\\Taldo", "Gone", "back") == ERROR_SUCCESS &&
               SetText("Software\\Elsewhere", "New", "key") == ERROR_SUCCESS;
    }));

    HKEY opened = nullptr;
    // Opening a key reads the child's save afresh and puts this program's unsaved changes on top.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_READ, &opened));
    for (HKEY key : {opened, held}) {
        EXPECT_EQ("saved", QueryHeld(key, "Theirs"));
        EXPECT_EQ("unsaved", QueryHeld(key, "Mine"));
        // Where the two clash, this program's unsaved changes win: its Shared over "theirs", and
        // its deletion of Gone over "back".
        EXPECT_EQ("mine", QueryHeld(key, "Shared"));
        EXPECT_EQ("<no value>", QueryHeld(key, "Gone"));
    }
    // A key created only by the other program is also seen.
    EXPECT_EQ("key", QueryText("Software\\Elsewhere", "New"));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(opened));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(held));

    // Reread from disk: the save kept the child's values and this program's changes.
    SetRegistryFile(config.File());
    EXPECT_EQ("saved", QueryText("Software\\Taldo", "Theirs"));
    EXPECT_EQ("unsaved", QueryText("Software\\Taldo", "Mine"));
    EXPECT_EQ("mine", QueryText("Software\\Taldo", "Shared"));
    EXPECT_EQ("<no value>", QueryText("Software\\Taldo", "Gone"));
}

// A file damaged while this program runs is found at the next open: set
// aside untouched, and the store goes on from this program's unsaved
// changes, which its next save writes.
TEST(RegistryReread, ADamagedFileFoundAtAnOpenIsSetAsideAndUnsavedChangesSurvive) {
    TempConfig config;
    ASSERT_EQ(ERROR_SUCCESS, SetText("Software\\Taldo", "Old", "saved"));
    HKEY held = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_ALL_ACCESS, &held));
    ASSERT_EQ(ERROR_SUCCESS, SetHeld(held, "Mine", "unsaved"));
    const std::string damage = kHeader + "[HKEY_CURRENT_USER\\Software\\Taldo]\n\"Old\" = sz:\"cut sho";
    // The file is damaged while held is open with the unsaved Mine.
    TempConfig::Write(config.File(), damage);

    testing::internal::CaptureStderr();
    // Opening the key finds the damage, sets the file aside and keeps the unsaved change.
    EXPECT_EQ("unsaved", QueryText("Software\\Taldo", "Mine"));
    // The saved Old was only in the damaged file, so it is gone.
    EXPECT_EQ("<no value>", QueryText("Software\\Taldo", "Old"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<std::string> aside = FilesIn(config.Folder(), "registry.damaged-");
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(damage, TempConfig::Read(config.Folder() + "/" + aside[0]));
    EXPECT_EQ(said.find("set aside"), said.rfind("set aside")) << "said more than once: " << said;
    EXPECT_NE(std::string::npos, RegistryNotice().find(aside[0]));

    // After the handle is closed, rereading from disk shows Mine, so the unsaved change reached
    // the new file.
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(held));
    SetRegistryFile(config.File());
    EXPECT_EQ("unsaved", QueryText("Software\\Taldo", "Mine"));
}

}  // namespace
