// The registry calls: their result codes, buffers, enumeration, handles,
// and what reaches the file and when.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/Registry.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

// Each test gets its own TempConfig, and the tests read config.File() and config.Folder() as the
// file and folder that the saves reach.
class RegistryCalls : public ::testing::Test {
protected:
    // A failed create is only recorded by EXPECT_EQ, so the test goes on with whatever handle the
    // call left: nullptr if it set none.
    HKEY CreateKey(const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "", REG_OPTION_NON_VOLATILE,
                                                KEY_ALL_ACCESS, nullptr, &key, disposition));
        return key;
    }
    static LONG SetText(HKEY key, const char* name, const std::string& text) {
        // The size passed counts the terminating zero, so "/home/me" is stored as 9 bytes, which
        // QueryReportsSizeTypeAndTooSmallBuffers checks.
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }
    // Returns an empty string on any failure, so a caller that must tell a missing value from an
    // empty one passes result and checks the code.
    static std::string QueryText(HKEY key, const char* name, LONG* result = nullptr) {
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        const LONG code = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
        if (result) *result = code;
        // std::string(buffer) stops at the first zero byte, so an inner zero and anything after it
        // are dropped.
        return code == ERROR_SUCCESS ? std::string(buffer) : std::string();
    }
    // Any successful stat counts, whether the path is a file or a folder.
    static bool Exists(const std::string& path) {
        struct stat status;
        return stat(path.c_str(), &status) == 0;
    }

    TempConfig config;
};

TEST_F(RegistryCalls, OpeningAMissingKeyFailsUntilItIsCreated) {
    HKEY key = nullptr;
    // The key does not exist yet, so opening it fails before anything has been created.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_READ, &key));
    DWORD disposition = 0;
    // Creating two levels at once reports REG_CREATED_NEW_KEY for the deepest one.
    HKEY created = CreateKey("Software\\Taldo\\Anvara", &disposition);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    // Parents come into being with the key; names compare without case.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\taldo", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // The same path in other cases reopens the key that already exists, and the disposition tells
    // that apart from a new one.
    HKEY again = CreateKey("software\\TALDO\\anvara", &disposition);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(again));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(created));
}

TEST_F(RegistryCalls, BadPathsAndHandlesAreRefused) {
    HKEY key = nullptr;
    // A doubled separator makes an empty name part and gives ERROR_BAD_PATHNAME, while a newline
    // inside a name gives ERROR_BADKEY.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Taldo", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_BADKEY, RegCreateKeyEx(HKEY_CURRENT_USER, "Bad\nName", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                           nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(nullptr));
    // 12345 was never returned by an open or a create, so the handle is refused even though the
    // data pointer is null with size 0.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueEx(reinterpret_cast<HKEY>(std::uintptr_t{12345}), "x", 0, REG_SZ,
                                                  nullptr, 0));
    HKEY open = CreateKey("Software\\Taldo");
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(open));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(open));  // closed handles are gone
}

TEST_F(RegistryCalls, QueryReportsSizeTypeAndTooSmallBuffers) {
    HKEY key = CreateKey("Software\\Taldo");
    ASSERT_EQ(ERROR_SUCCESS, SetText(key, "Path", "/home/me"));
    const DWORD number = 0x2A;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4));

    DWORD type = 0, size = 0;
    // With no data buffer the call reports only the type and the size: 9 is the 8 bytes of
    // "/home/me" plus its zero. The name is matched without case.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "path", nullptr, &type, nullptr, &size));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(9u, size);

    char small[4] = {'x', 'x', 'x', 'x'};
    size = sizeof small;
    // A 4-byte buffer for 9 bytes gives ERROR_MORE_DATA and writes back the size that is needed.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size));
    EXPECT_EQ(9u, size);
    EXPECT_EQ('x', small[0]);  // nothing copied

    DWORD read = 0;
    size = sizeof read;
    // A REG_DWORD reads back as its 4 raw bytes into a DWORD.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size));
    EXPECT_EQ(REG_DWORD, type);
    EXPECT_EQ(0x2Au, read);

    LONG result = 0;
    QueryText(key, "Missing", &result);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, result);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(key, "Missing"));
    // "PATH" deletes the value set as "Path", because names are matched without case.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "PATH"));
    QueryText(key, "Path", &result);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, result);
    RegCloseKey(key);
}

TEST_F(RegistryCalls, EnumerationEndsWithNoMoreItems) {
    HKEY key = CreateKey("Software\\Taldo");
    SetText(key, "Zeta", "z");
    SetText(key, "Alpha", "a");
    SetText(key, "Zeta", "z2");  // setting again keeps the first place
    CreateKey("Software\\Taldo\\b");
    CreateKey("Software\\Taldo\\A\\Deeper");

    // Values come back in the order they were first set, not in name order.
    const char* valueOrder[] = {"Zeta", "Alpha"};
    DWORD index = 0;
    for (; index < 2; ++index) {
        char name[16];
        DWORD nameSize = sizeof name;
        char data[16];
        DWORD dataSize = sizeof data, type = 0;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegEnumValue(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize));
        EXPECT_STREQ(valueOrder[index], name);
        // nameSize comes back as the name's length without its zero: 4 for "Zeta".
        EXPECT_EQ(std::strlen(valueOrder[index]), nameSize);
    }
    char name[16];
    DWORD nameSize = sizeof name;
    // Index 2 is one past the last value.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr));
    nameSize = 3;  // "Zeta" and its zero need 5
    // With only 3 chars of room, the call refuses the name instead of cutting it short.
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr));

    // Immediate subkeys only, in name order.
    const char* keyOrder[] = {"A", "b"};
    // "Deeper" lies under "A" and must not be listed here.
    for (index = 0; index < 2; ++index) {
        nameSize = sizeof name;
        // The last-write time is passed only to show that the call accepts it; its contents are
        // not checked.
        FILETIME written{1, 1};
        ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, &written));
        EXPECT_STREQ(keyOrder[index], name);
    }
    nameSize = sizeof name;
    // The end is reported with a null last-write pointer too.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryCalls, DeletingKeysAndWhatHandlesThenSee) {
    HKEY parent = CreateKey("Software\\Taldo");
    HKEY child = CreateKey("Software\\Taldo\\Child");
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, "Software\\Taldo"));  // has a subkey
    // A subkey can be deleted through an open parent handle, with its name matched without case.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(parent, "child"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKey(parent, "Child"));
    // The child's handle outlives the key: writes through it get ERROR_KEY_DELETED, but closing it
    // still succeeds.
    EXPECT_EQ(ERROR_KEY_DELETED, SetText(child, "x", "y"));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(child));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(parent));
}

TEST_F(RegistryCalls, AccessRightsAreKept) {
    RegCloseKey(CreateKey("Software\\Taldo"));
    HKEY reader = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_READ, &reader));
    // A KEY_READ handle can neither set nor delete.
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetText(reader, "x", "y"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValue(reader, "x"));
    LONG result = 0;
    // Querying through the same handle gets ERROR_FILE_NOT_FOUND rather than ERROR_ACCESS_DENIED,
    // which shows that reading is allowed.
    QueryText(reader, "x", &result);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, result);
    HKEY writer = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo", 0, KEY_SET_VALUE, &writer));
    EXPECT_EQ(ERROR_SUCCESS, SetText(writer, "x", "y"));
    QueryText(writer, "x", &result);
    // A KEY_SET_VALUE handle may write but not read, even the value it has just set.
    EXPECT_EQ(ERROR_ACCESS_DENIED, result);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(RegistryCalls, HiveFilesAreNotSupported) {
    HKEY key = CreateKey("Software");
    // A valid handle gets ERROR_NOT_SUPPORTED from every hive call.
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegSaveKey(key, "/tmp/x", nullptr));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegRestoreKey(key, "/tmp/x", 0));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegLoadKey(key, "Sub", "/tmp/x"));
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegUnLoadKey(key, "Sub"));
    // A null handle gets ERROR_INVALID_HANDLE instead, so the handle is checked before the call is
    // turned away.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegSaveKey(nullptr, "/tmp/x", nullptr));
    RegCloseKey(key);
}

// Every expected text ends in "\r\n", including the one for success.
TEST(RegistryErrorText, EveryCodeTheCallsReturnHasTheSystemsText) {
    const struct {
        LONG code;
        const char* text;
    } rows[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
        {ERROR_MORE_DATA, "More data is available.\r\n"},
        {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
        {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
        {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
        {ERROR_BADKEY, "The configuration registry key is invalid.\r\n"},
        {ERROR_CANTWRITE, "The configuration registry key could not be written.\r\n"},
        {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    };
    for (const auto& row : rows) {
        std::string text;
        EXPECT_TRUE(GetRegistryErrorText(row.code, &text)) << row.code;
        EXPECT_EQ(row.text, text);
    }
    // The "stale" text shows that a code with no text empties the output rather than leaving it as
    // it was.
    std::string text = "stale";
    EXPECT_FALSE(GetRegistryErrorText(31337, &text));
    EXPECT_EQ("", text);
}

TEST_F(RegistryCalls, ChangesReachTheFileOnlyWhenFlushedOrClosed) {
    HKEY key = CreateKey("Software\\Taldo");
    SetText(key, "MBY", "/models");
    // Setting a value alone creates no file.
    EXPECT_FALSE(Exists(config.File()));
    ASSERT_EQ(ERROR_SUCCESS, RegFlushKey(key));
    // A saved text value appears in the file as its quoted name, " = sz:", and its quoted data.
    EXPECT_NE(std::string::npos, TempConfig::Read(config.File()).find("\"MBY\" = sz:\"/models\""));
    SetText(key, "KEY", "/motions");
    // Closing saves whatever is pending, just as flushing does.
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_NE(std::string::npos, TempConfig::Read(config.File()).find("\"KEY\" = sz:\"/motions\""));
}

TEST_F(RegistryCalls, ReadingAloneWritesNoFile) {
    HKEY key = nullptr;
    // This result is not checked, because Software may not exist in a fresh configuration.
    RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
    // A null subkey opens HKEY_CURRENT_USER itself.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // Opening and closing with read rights alone must not even create the folder.
    EXPECT_FALSE(Exists(config.Folder()));
}

// A literal's bytes, zeros included.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

// Every kind of value survives the file and a fresh store reading it.
TEST_F(RegistryCalls, EveryValueReadsBackFromTheFileUnchanged) {
    // The rows cover escapes, bytes that are not UTF-8, REG_SZ data with no terminator or with
    // inner zeros, the default name "", empty and short data, and an unknown type 7. Each must
    // come back byte for byte.
    const struct {
        const char* name;
        DWORD type;
        std::string data;
    } rows[] = {
        {"plain", REG_SZ, BYTES("/home/me/모델\0")},
        {"escapes", REG_SZ, BYTES("a\\b \"q\" \n\r\t\x01\x7f end\0")},
        {"not utf-8", REG_SZ, BYTES("\xb8\xf0\xb5\xa8\0")},  // code page 949 bytes
        {"no terminator", REG_SZ, "abc"},
        {"inner zero", REG_EXPAND_SZ, BYTES("a\0b\0")},
        {"", REG_SZ, BYTES("default\0")},
        {"binary", REG_BINARY, BYTES("\x00\xff\x10")},
        {"empty binary", REG_BINARY, ""},
        {"number", REG_DWORD, BYTES("\x78\x56\x34\x12")},
        {"short number", REG_DWORD, BYTES("\x01")},
        {"big", REG_QWORD, BYTES("\x01\x02\x03\x04\x05\x06\x07\x08")},
        {"other type", 7, BYTES("x\0\0")},
        {"name \"quoted\" \\ \t", REG_NONE, ""},
    };
    HKEY key = CreateKey("Software\\Taldo\\Values");
    for (const auto& row : rows) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, row.name, 0, row.type,
                                               reinterpret_cast<const BYTE*>(row.data.data()),
                                               static_cast<DWORD>(row.data.size())));
    }
    // A key with no values must still be in the file after the reload.
    RegCloseKey(CreateKey("Software\\Empty Key"));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    // Pointing the store at the same file makes it read that file again, so the queries below see
    // only what was saved.
    SetRegistryFile(config.File());
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Taldo\\Values", 0, KEY_READ, &key));
    for (const auto& row : rows) {
        char buffer[64];
        // Type starts at 99, so a call that left the type untouched would fail the check.
        DWORD size = sizeof buffer, type = 99;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, row.name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size))
            << row.name;
        EXPECT_EQ(row.type, type) << row.name;
        // The comparison uses the returned size, so inner zeros and a missing terminator both
        // count.
        EXPECT_EQ(row.data, std::string(buffer, size)) << row.name;
    }
    RegCloseKey(key);
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Empty Key", 0, KEY_READ, &key));
    RegCloseKey(key);
    // The reload is expected to leave an empty notice.
    EXPECT_EQ("", RegistryNotice());
}

}  // namespace
