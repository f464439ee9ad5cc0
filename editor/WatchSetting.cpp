/*
 * Keeps the file-watching choice as one DWORD value in CWindowState's key, read and written on its
 * own. CWindowState::Save empties that key and puts this value back only from its captured
 * watchFiles.
 */
#include "WatchSetting.h"

#include "WindowState.h"
#include "platform/Registry.h"

using namespace platform;

namespace {

constexpr const char* kValueName = "WatchFiles";

}  // namespace

bool ReadWatchFilesSetting() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CWindowState::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    DWORD value = 1;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    const LONG result = RegQueryValueEx(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing key, a failed query, or a value of another type or size all read as on; only a
    // stored 4-byte DWORD 0 reads as off.
    return result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value != 0;
}

bool WriteWatchFilesSetting(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, CWindowState::kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD value = on ? 1 : 0;
    const bool set = RegSetValueEx(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                     ERROR_SUCCESS;
    // A failed close fails the write too.
    return RegCloseKey(key) == ERROR_SUCCESS && set;
}
