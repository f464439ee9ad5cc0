// CRegistry and CRegistryException: what throws, what does not, the error
// texts and the message box.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "settings/Registry.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

// The settings key used by every test; inside a fresh TempConfig it does not exist yet, so Open
// fails until Create makes it.
const char kKey[] = "Software\\Taldo\\Anvara\\Settings";

// Runs call, expecting it to throw; returns the exception's code and value
// name, and releases it.
template <typename Call>
std::pair<LONG, std::string> Thrown(Call call) {
    try {
        call();
    } catch (CRegistryException* e) {
        // A null value name becomes "<null>" so the pair can be compared, and both fields are
        // copied out before Delete releases the exception.
        std::pair<LONG, std::string> got(e->m_lError, e->m_pszValueName ? e->m_pszValueName : "<null>");
        e->Delete();
        return got;
    }
    // Code 0 with a marker text makes a call that did not throw fail the comparison visibly
    // instead of passing.
    return {0, "<nothing thrown>"};
}

TEST(RegistryWrapper, FailuresThrowWithTheCodeAndQueriesWithTheValueName) {
    TempConfig config;
    CRegistry registry;
    EXPECT_FALSE(registry.m_bOpen);
    EXPECT_EQ(std::make_pair(ERROR_FILE_NOT_FOUND, std::string("<null>")),
              Thrown([&] { registry.Open(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS); }));
    EXPECT_FALSE(registry.m_bOpen);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, registry.GetLastResult());
    // The constructor that takes a key opens it and throws just as Open does when the key is
    // absent.
    EXPECT_EQ(std::make_pair(ERROR_FILE_NOT_FOUND, std::string("<null>")),
              Thrown([] { CRegistry opened(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS); }));

    DWORD disposition = 0;
    // Create makes the missing key and reports REG_CREATED_NEW_KEY through disposition; later
    // tests pass nullptr for disposition instead.
    registry.Create(&disposition, HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, nullptr);
    EXPECT_TRUE(registry.m_bOpen);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    char buffer[16];
    DWORD size = sizeof buffer, type = 0;
    // Only QueryValue puts the value name in its exception; DeleteValue and SaveKey below leave it
    // null, as their expected pairs show.
    EXPECT_EQ(std::make_pair(ERROR_FILE_NOT_FOUND, std::string("MBY")),
              Thrown([&] { registry.QueryValue(buffer, &size, &type, "MBY"); }));
    EXPECT_EQ(std::make_pair(ERROR_FILE_NOT_FOUND, std::string("<null>")),
              Thrown([&] { registry.DeleteValue("MBY"); }));
    EXPECT_EQ(std::make_pair(ERROR_NOT_SUPPORTED, std::string("<null>")),
              Thrown([&] { registry.SaveKey("/tmp/hive", nullptr); }));
    // The length 3 covers "/m" plus its terminating NUL.
    registry.SetValue("MBY", "/m", 3, REG_SZ);
    EXPECT_EQ(ERROR_SUCCESS, registry.GetLastResult());
    size = 2;
    // With size set to 2, the buffer is too small for the 3 stored bytes, so the query throws
    // ERROR_MORE_DATA and names the value.
    EXPECT_EQ(std::make_pair(ERROR_MORE_DATA, std::string("MBY")),
              Thrown([&] { registry.QueryValue(buffer, &size, &type, "MBY"); }));
    registry.Close();
    EXPECT_FALSE(registry.m_bOpen);
    EXPECT_EQ(ERROR_SUCCESS, registry.GetLastResult());
    registry.Close();  // closing a closed key is no error
    EXPECT_EQ(ERROR_SUCCESS, registry.GetLastResult());
    // Calls on a closed key fail as an invalid handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, Thrown([&] { registry.SetValue("MBY", "/m", 3, REG_SZ); }).first);
    EXPECT_EQ(ERROR_INVALID_HANDLE, Thrown([&] { registry.DeleteAllValues(); }).first);
}

TEST(RegistryWrapper, EnumeratingPastTheEndDoesNotThrowAndLeaves259) {
    TempConfig config;
    CRegistry registry;
    registry.Create(nullptr, HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, nullptr);
    registry.SetValue("MBY", "/m", 3, REG_SZ);
    char name[32];
    DWORD nameSize = sizeof name, type = 0;
    registry.EnumValue(0, name, &nameSize, &type, nullptr, nullptr);
    EXPECT_STREQ("MBY", name);
    nameSize = sizeof name;
    registry.EnumValue(1, name, &nameSize, &type, nullptr, nullptr);
    // Past the last value, EnumValue records ERROR_NO_MORE_ITEMS as its result instead of
    // throwing, so a loop can stop on it; EnumKey does the same on a key with no subkeys.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, registry.GetLastResult());
    nameSize = sizeof name;
    registry.EnumKey(0, name, &nameSize, nullptr, nullptr, nullptr);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, registry.GetLastResult());
    // Other enumeration failures still throw.
    nameSize = 2;
    // A 2-character buffer cannot hold "MBY", so this call throws.
    EXPECT_EQ(ERROR_MORE_DATA, Thrown([&] { registry.EnumValue(0, name, &nameSize, &type, nullptr, nullptr); }).first);
}

TEST(RegistryWrapper, OpeningAnotherKeySavesAndClosesTheFirst) {
    TempConfig config;
    CRegistry registry;
    registry.Create(nullptr, HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, nullptr);
    registry.SetValue("KEY", "/k", 3, REG_SZ);
    // Opening another key while the settings key is open writes its pending value to the config
    // file first, as the file text read next shows.
    registry.Open(HKEY_CURRENT_USER, "Software", 0, KEY_READ);
    // Values are stored as lines of the form "name" = sz:"data".
    EXPECT_NE(std::string::npos, TempConfig::Read(config.File()).find("\"KEY\" = sz:\"/k\""));
}

TEST(RegistryWrapper, AFailedSaveShowsInTheCloseResultWithoutThrowing) {
    TempConfig config;
    // A file written at the config folder's path makes the later save fail, because the store file
    // cannot be placed under it.
    TempConfig::Write(config.Folder(), "a file where the folder belongs");
    CRegistry registry;
    registry.Create(nullptr, HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, nullptr);
    registry.SetValue("KEY", "/k", 3, REG_SZ);
    // Close saves, and a failed save shows only in GetLastResult: no exception, and the key is
    // still marked closed.
    registry.Close();
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, registry.GetLastResult());
    EXPECT_FALSE(registry.m_bOpen);
}

TEST(RegistryException, ErrorTextFollowsBothPatterns) {
    const struct {
        LONG code;
        const char* valueName;
        const char* text;
    } rows[] = {
        {2, "MBY", "에러코드: 2, 설명: MBY - The system cannot find the file specified.\r\n"},
        {6, nullptr, "에러코드: 6, 설명: The handle is invalid.\r\n"},
        {234, "TGA0", "에러코드: 234, 설명: TGA0 - More data is available.\r\n"},
        {31337, nullptr, "에러코드: 31337, 설명: "},
    };
    // With a value name, the name and " - " come before the system message; without one, the
    // message follows directly; an unknown code such as 31337 gets an empty description.
    for (const auto& row : rows) {
        // Each exception is created on the heap and released with Delete, as Thrown does.
        CRegistryException* e = new CRegistryException(row.code, row.valueName);
        EXPECT_EQ(row.text, e->GetErrorText());
        e->Delete();
    }
}

TEST(RegistryException, ShowErrorIsAnErrorBoxCaptionedRegistryException) {
    std::vector<std::string> shown;
    unsigned style = 0;
    // The sink records text, caption and style instead of showing a box, and answers as if OK were
    // pressed.
    ScopedMessageBoxSink sink([&](const std::string& text, const std::string& caption, unsigned s) {
        shown = {text, caption};
        style = s;
        return IDOK;
    });
    const std::string name = "KEY";
    CRegistryException* e = new CRegistryException(ERROR_FILE_NOT_FOUND, name.c_str());
    e->ShowError();
    e->Delete();
    EXPECT_EQ((std::vector<std::string>{"에러코드: 2, 설명: KEY - The system cannot find the file specified.\r\n",
                                        "Registry Exception"}),
              shown);
    // 16 is MB_ICONERROR combined with MB_OK (0), the plain error box.
    EXPECT_EQ(16u, style);
}

}  // namespace
