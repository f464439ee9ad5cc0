// Loading and saving the folder settings, as the settings dialog and the
// main frame do, against the registry file.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "settings/FolderSettings.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

const char kKey[] = "Software\\Taldo\\Anvara\\Settings";

class FolderSettings : public ::testing::Test {
protected:
    // Writes the settings key's values as another program run would have.
    void Store(const std::map<std::string, std::string>& values) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        for (const auto& value : values) {
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, value.first.c_str(), 0, REG_SZ,
                                                   reinterpret_cast<const BYTE*>(value.second.c_str()),
                                                   static_cast<DWORD>(value.second.size() + 1)));
        }
        ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
        SetRegistryFile(RegistryFile());  // the program starts afresh from the file
    }

    // Every value of the settings key as the file holds it, read by a fresh store.
    std::map<std::string, std::string> Stored() {
        SetRegistryFile(RegistryFile());
        std::map<std::string, std::string> values;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {{"<no key>", ""}};
        for (DWORD i = 0;; ++i) {
            char name[64];
            char data[4096];
            DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
            if (RegEnumValue(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
                ERROR_SUCCESS) {
                break;
            }
            values[name] = std::string(data, dataSize ? dataSize - 1 : 0);
        }
        RegCloseKey(key);
        return values;
    }

    void Load(std::vector<std::string>* rows = nullptr) {
        CFolderDialogFields fields{&mbyPath, &keyPath, {}};
        if (rows) fields.appendRow = [rows](const std::string& row) { rows->push_back(row); };
        LoadFolderSettings(engine, &fields);
    }

    TempConfig config;
    std::string model = "old model", motion = "old motion";
    std::vector<std::string> textures = {"old texture"};
    CFolderTargets engine{&model, &motion, &textures};
    std::string mbyPath = "old mby", keyPath = "old key";
};

// The list ends at its first gap when loaded; a save replaces the key
// whole, so what lay beyond the gap (and any value of another name) is
// gone, and the list is numbered from 0 again.
TEST_F(FolderSettings, TheTextureListEndsAtTheFirstGapAndASaveRemovesWhatLiesBeyond) {
    Store({{"MBY", "/m"}, {"KEY", "/k"}, {"TGA0", "/t0"}, {"TGA1", "/t1"}, {"TGA3", "/t3"}, {"Stray", "/s"}});
    std::vector<std::string> rows;
    Load(&rows);
    EXPECT_EQ("/m", model);
    EXPECT_EQ("/m", mbyPath);
    EXPECT_EQ("/k", motion);
    EXPECT_EQ("/k", keyPath);
    EXPECT_EQ((std::vector<std::string>{"/t0", "/t1"}), textures);
    EXPECT_EQ(textures, rows);

    EXPECT_TRUE(SaveFolderSettings("/m2", "/k2", {"/t0 again", "/t1 again"}, engine, nullptr));
    EXPECT_EQ((std::vector<std::string>{"/t0 again", "/t1 again"}), textures);
    EXPECT_EQ((std::map<std::string, std::string>{
                  {"MBY", "/m2"}, {"KEY", "/k2"}, {"TGA0", "/t0 again"}, {"TGA1", "/t1 again"}}),
              Stored());
}

TEST_F(FolderSettings, AnEmptyListLeavesNoTextureValue) {
    Store({{"MBY", "/m"}, {"KEY", "/k"}, {"TGA0", "/t0"}, {"TGA1", "/t1"}, {"TGA2", "/t2"}, {"TGA4", "/t4"}});
    EXPECT_TRUE(SaveFolderSettings("/m", "/k", {}, engine, nullptr));
    EXPECT_TRUE(textures.empty());
    EXPECT_EQ((std::map<std::string, std::string>{{"MBY", "/m"}, {"KEY", "/k"}}), Stored());
}

// Another instance saved a longer list after this one read the key: this
// save still leaves exactly its own list, never the other's tail after it.
TEST_F(FolderSettings, ASaveLeavesExactlyItsOwnListWhateverAnotherInstanceSavedMeanwhile) {
    Store({{"MBY", "/m"}, {"KEY", "/k"}, {"TGA0", "/t0"}});
    Load();
    ASSERT_EQ(0, InChild([] {
        std::string model, motion;
        std::vector<std::string> textures;
        return SaveFolderSettings("/theirs", "/theirs", {"/a", "/b", "/c"}, {&model, &motion, &textures}, nullptr);
    }));
    EXPECT_TRUE(SaveFolderSettings("/mine", "/mine", {"/only"}, engine, nullptr));
    EXPECT_EQ((std::map<std::string, std::string>{{"MBY", "/mine"}, {"KEY", "/mine"}, {"TGA0", "/only"}}), Stored());
}

TEST_F(FolderSettings, LoadingTwiceKeepsEachFolderOnce) {
    Store({{"MBY", "/m"}, {"KEY", "/k"}, {"TGA0", "/t0"}, {"TGA1", "/t1"}});
    LoadFolderSettings(engine, nullptr);  // start-up, no dialog
    std::vector<std::string> rows;
    Load(&rows);  // the dialog opens
    EXPECT_EQ((std::vector<std::string>{"/t0", "/t1"}), textures);
    EXPECT_EQ(textures, rows);
}

TEST_F(FolderSettings, AMissingKeyLoadsNothingAndASaveCreatesIt) {
    std::vector<std::string> rows;
    Load(&rows);
    EXPECT_EQ("old model", model);
    EXPECT_EQ("old motion", motion);
    EXPECT_EQ((std::vector<std::string>{"old texture"}), textures);
    EXPECT_EQ("old mby", mbyPath);
    EXPECT_TRUE(rows.empty());

    EXPECT_TRUE(SaveFolderSettings("/모델", "/동작", {"/t0", "/t1"}, engine, nullptr));
    EXPECT_EQ("/모델", model);
    EXPECT_EQ("/동작", motion);
    EXPECT_EQ((std::vector<std::string>{"/t0", "/t1"}), textures);
    EXPECT_EQ((std::map<std::string, std::string>{{"MBY", "/모델"}, {"KEY", "/동작"}, {"TGA0", "/t0"}, {"TGA1", "/t1"}}),
              Stored());

    std::string freshModel, freshMotion;
    std::vector<std::string> freshTextures;
    LoadFolderSettings({&freshModel, &freshMotion, &freshTextures}, nullptr);
    EXPECT_EQ("/모델", freshModel);
    EXPECT_EQ("/동작", freshMotion);
    EXPECT_EQ((std::vector<std::string>{"/t0", "/t1"}), freshTextures);
}

// Loading stops at the first value that is missing or does not fit the
// 2048-byte buffer; what was read before stays.
TEST_F(FolderSettings, LoadingStopsAtAMissingOrTooLongValue) {
    const std::string fits(2047, 'f');   // with its zero: exactly 2048 bytes
    const std::string tooLong(2048, 'x');  // 2049 bytes
    const struct {
        std::map<std::string, std::string> values;
        std::string model, motion;
        std::vector<std::string> textures;
    } rows[] = {
        {{{"MBY", fits}, {"KEY", "/k"}, {"TGA0", "/t0"}, {"TGA1", tooLong}, {"TGA2", "/t2"}},
         fits, "/k", {"/t0"}},
        {{{"MBY", "/m"}, {"KEY", tooLong}, {"TGA0", "/t0"}}, "/m", "old motion", {"old texture"}},
        {{{"MBY", tooLong}, {"KEY", "/k"}, {"TGA0", "/t0"}}, "old model", "old motion", {"old texture"}},
        {{{"KEY", "/k"}, {"TGA0", "/t0"}}, "old model", "old motion", {"old texture"}},
        {{{"MBY", "/m"}, {"TGA0", "/t0"}}, "/m", "old motion", {"old texture"}},
    };
    for (const auto& row : rows) {
        TempConfig fresh;
        model = "old model";
        motion = "old motion";
        textures = {"old texture"};
        Store(row.values);
        LoadFolderSettings(engine, nullptr);
        EXPECT_EQ(row.model, model);
        EXPECT_EQ(row.motion, motion);
        EXPECT_EQ(row.textures, textures);
    }
}

TEST_F(FolderSettings, AFileThatCannotBeWrittenFailsWithTheReasonAndStillHandsTheFoldersToTheBridge) {
    TempConfig::Write(config.Folder(), "a file where the folder belongs");
    std::string reason;
    EXPECT_FALSE(SaveFolderSettings("/m", "/k", {"/t0"}, engine, &reason));
    EXPECT_EQ(config.Folder() + ": Not a directory", reason);
    EXPECT_EQ("/m", model);
    EXPECT_EQ("/k", motion);
    // The key was made in memory and the rows were written to it; only the
    // file could not be replaced.
    EXPECT_EQ((std::vector<std::string>{"/t0"}), textures);
    EXPECT_EQ("a file where the folder belongs", TempConfig::Read(config.Folder()));
    // A null reason is allowed.
    EXPECT_FALSE(SaveFolderSettings("/m", "/k", {"/t0"}, engine, nullptr));
}

}  // namespace
