// The registry file under stress: programs killed while saving, two
// programs saving at once, and folders that cannot be written.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/Registry.h"
#include "platform/RegistryDisk.h"
#include "tests/platform/ChildProcess.h"
#include "tests/support/ChildWait.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

constexpr int kValuesPerSave = 20;

// Sets every value of Software\Stress to generation and saves.
LONG SaveGeneration(HKEY key, long generation) {
    const std::string text = std::to_string(generation);
    for (int i = 0; i < kValuesPerSave; ++i) {
        const std::string name = "v" + std::to_string(i);
        RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1));
    }
    return RegFlushKey(key);
}

// The generation the file holds, checking that every value agrees on it:
// -1 when there is no file yet, -2 when the file is not whole.
long GenerationOnDisk(const std::string& file) {
    const RegistryDiskRead disk = ReadRegistryFile(file);
    if (disk.state == RegistryDiskRead::Absent) return -1;
    if (disk.state != RegistryDiskRead::Read) return -2;
    const auto key = disk.tree.find("hkey_current_user\\software\\stress");
    if (key == disk.tree.end() || key->second.values.Size() != kValuesPerSave) return -2;
    const std::string first = key->second.values.At(0).data;
    bool agree = true;
    key->second.values.ForEach([&](const RegistryValue& value) { agree = agree && value.data == first; });
    return agree ? std::stol(first) : -2;
}

int CountTemporaries(const std::string& folder) {
    int count = 0;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            if (std::string(entry->d_name).find(".tmp-") != std::string::npos) ++count;
        }
        closedir(directory);
    }
    return count;
}

TEST(RegistrySafety, AProgramKilledWhileSavingLeavesTheOldOrTheNewFileWhole) {
    TempConfig config;
    std::mt19937 random(20261212);
    long last = -1;
    for (int round = 0; round < 300; ++round) {
        // The child says when its first save of the round is done; the kill
        // then lands at a random point of the saves that follow.
        int saved[2];
        ASSERT_EQ(0, pipe(saved));
        const double firstSaveLimit = 30;
        const pid_t child = fork();
        if (child == 0) {
            alarm(ChildAlarm(firstSaveLimit));
            close(saved[0]);
            SetRegistryFile("");
            HKEY key = nullptr;
            RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Stress", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            long generation = GenerationOnDisk(config.File()) + 1;
            if (SaveGeneration(key, generation) != ERROR_SUCCESS || write(saved[1], "s", 1) != 1) _exit(1);
            for (;;) SaveGeneration(key, ++generation);
        }
        close(saved[1]);
        // A child that hangs before its first save fails the round.
        char byte;
        const bool firstSaveDone = WaitReadable(saved[0], firstSaveLimit) && read(saved[0], &byte, 1) == 1;
        close(saved[0]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_TRUE(WaitForChild(child, 10, "a killed saving program", &status)) << "round " << round;
        ASSERT_TRUE(firstSaveDone) << "round " << round << ": the first save failed or never came";
        const long now = GenerationOnDisk(config.File());
        ASSERT_NE(-2, now) << "round " << round << ": the file is not whole";
        ASSERT_GT(now, last) << "round " << round << ": the round's first save is missing";
        last = now;
    }
    // Temporaries of killed programs are cleared by the next save.
    EXPECT_LE(CountTemporaries(config.Folder()), 1);
}

TEST(RegistrySafety, TwoProgramsSavingAtOnceKeepEachOthersValues) {
    TempConfig config(TempConfig::MemoryFolder());
    const int kSaves = 1000;
    // Both programs wait at the gate, so that their saves overlap.
    int gate[2];
    ASSERT_EQ(0, pipe(gate));
    const double limit = 60;
    pid_t children[2];
    for (int program = 0; program < 2; ++program) {
        children[program] = fork();
        if (children[program] == 0) {
            alarm(ChildAlarm(limit));
            close(gate[1]);
            char go;
            if (read(gate[0], &go, 1) != 0) _exit(4);
            SetRegistryFile("");
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Both", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) != ERROR_SUCCESS) {
                _exit(1);
            }
            const char* name = program == 0 ? "first" : "second";
            for (int save = 1; save <= kSaves; ++save) {
                const std::string text = std::to_string(save);
                RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
                if (RegFlushKey(key) != ERROR_SUCCESS) _exit(2);
            }
            _exit(RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3);
        }
    }
    close(gate[0]);
    close(gate[1]);  // opens the gate
    for (pid_t child : children) {
        int status = 0;
        ASSERT_TRUE(WaitForChild(child, limit, "a saving program", &status));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    const RegistryDiskRead disk = ReadRegistryFile(config.File());
    ASSERT_EQ(RegistryDiskRead::Read, disk.state) << disk.reason;
    const RegistryKeyData& key = disk.tree.at("hkey_current_user\\software\\both");
    ASSERT_EQ(2u, key.values.Size());
    key.values.ForEach(
        [](const RegistryValue& value) { EXPECT_EQ(std::string("1000\0", 5), value.data) << value.name; });
}

class UnwritableRegistry : public ::testing::Test {
protected:
    // Saves "MBY" = "/old", then asks save to change it with the store
    // pointed at the same file, and checks the old file is still whole.
    void SaveOld() {
        SetRegistryFile(config.File());
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                                nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "MBY", 0, REG_SZ, reinterpret_cast<const BYTE*>("/old"), 5));
        ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
        m_old = TempConfig::Read(config.File());
    }
    static LONG ChangeAndClose() {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return -1;
        RegSetValueEx(key, "MBY", 0, REG_SZ, reinterpret_cast<const BYTE*>("/new"), 5);
        const LONG flushed = RegFlushKey(key);
        const LONG closed = RegCloseKey(key);
        return flushed == closed ? closed : -2;
    }
    void ExpectOldFileWhole() {
        EXPECT_EQ(m_old, TempConfig::Read(config.File()));
        EXPECT_EQ(0, CountTemporaries(config.Folder()));
    }

    TempConfig config;
    std::string m_old;
};

// As root, chmod alone does not keep anyone from writing: the change is
// made in a child that gives up the capabilities that override it.
TEST_F(UnwritableRegistry, AReadOnlyFolderKeepsTheOldFileAndFailsTheSave) {
    SaveOld();
    ASSERT_EQ(0, chmod(config.Folder().c_str(), 0555));
    int said[2];
    ASSERT_EQ(0, pipe(said));
    const int status = InChild([&] {
        // access() would still answer for root's permitted capabilities.
        if (!ObeyFilePermissions() || faccessat(AT_FDCWD, config.Folder().c_str(), W_OK, AT_EACCESS) == 0) {
            return false;
        }
        const LONG result = ChangeAndClose();
        const std::string reason = std::to_string(result) + " " + RegistrySaveError();
        return write(said[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
    });
    close(said[1]);
    char buffer[512] = {};
    const ssize_t got = read(said[0], buffer, sizeof buffer - 1);
    close(said[0]);
    chmod(config.Folder().c_str(), 0755);
    ASSERT_EQ(0, status) << "the folder could not be made read-only for the child";
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::to_string(ERROR_ACCESS_DENIED) + " " + config.File() + ": Permission denied", std::string(buffer));
    ExpectOldFileWhole();
}

// A file-size limit makes every write past it fail, as a full disk would,
// for root too. It runs in a child so the limit stays there.
TEST_F(UnwritableRegistry, AFullDiskKeepsTheOldFileAndFailsTheSave) {
    SaveOld();
    const std::string file = config.File();
    const int status = InChild([&file] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        return ChangeAndClose() == ERROR_DISK_FULL && RegistrySaveError() == file + ": File too large";
    });
    EXPECT_EQ(0, status) << "the save did not fail with ERROR_DISK_FULL and the file's name";
    ExpectOldFileWhole();
    // The change was not lost with the failure: it stays pending in the
    // program, and a store that reads the file again sees the old value.
    SetRegistryFile(config.File());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key));
    char buffer[16] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "MBY", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    EXPECT_STREQ("/old", buffer);
    RegCloseKey(key);
}

TEST_F(UnwritableRegistry, AFolderThatCannotBeMadeFailsTheSave) {
    // The configuration folder's place is taken by a regular file.
    TempConfig::Write(config.Folder(), "not a folder");
    SetRegistryFile("");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                            nullptr));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, RegFlushKey(key));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, RegCloseKey(key));
    EXPECT_EQ(config.Folder() + ": Not a directory", RegistrySaveError());
    EXPECT_EQ("not a folder", TempConfig::Read(config.Folder()));
    // The next save that succeeds clears the reason.
    std::remove(config.Folder().c_str());
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                            nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ("", RegistrySaveError());
}

}  // namespace
