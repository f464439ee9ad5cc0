// The registry calls the settings wrapper makes, on a store of our own: keys
// and values under HKEY_CURRENT_USER (and HKEY_CLASSES_ROOT), kept in one
// text file, $XDG_CONFIG_HOME/anvara/registry (~/.config/anvara/registry by
// default; the format is in RegistryFormat.h).
//
// Every call returns a result code with the meaning the registry gives it:
// ERROR_SUCCESS (0), ERROR_FILE_NOT_FOUND (2) for a missing key or value,
// ERROR_INVALID_HANDLE (6), ERROR_MORE_DATA (234) when a buffer is too
// small, ERROR_NO_MORE_ITEMS (259) past the last item, ERROR_KEY_DELETED
// (1018) for a handle whose key is gone, and a write error (5, 112, 3 or
// 1013) when the file cannot be saved.
//
// There is one store per process. It reads the file at its first call, and
// again whenever a key is opened or created after the file changed (its
// device, inode, size, modification or change time as stat sees them), so
// that what another running program saved shows; this process's unsaved
// changes are replayed on what it reads, and open handles stay open. A
// file that cannot be read or understood, at the first read or a later
// one, is renamed aside (never deleted) to "registry.damaged-<time>", the
// store starts from nothing but this process's unsaved changes, and one
// line saying so goes to standard error (RegistryNotice keeps it for the
// window).
//
// Changes live in memory until RegFlushKey or RegCloseKey saves them. A
// save takes a lock on "registry.lock" beside the file, reads the file
// again, replays this process's changes since its last save on what it
// finds, and replaces the file atomically (a temporary file, fsync,
// rename): two programs never erase each other's values, and a crash at
// any moment leaves the old file or the new one. A file that is a symbolic
// link stays one: the file it leads to is replaced beside itself (a
// dangling link's file is created when its folder exists), while the lock
// stays beside the link. When the save fails the old file stays whole and
// the changes stay pending for the next save.
#pragma once

#include <string>

#include "platform/RegistryTypes.h"

namespace platform {

// Opens the existing key subKey of parent (null or "" opens parent again).
LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD options, REGSAM access, HKEY* result);

// Opens subKey of parent, creating it and its missing parents first.
// disposition (may be null) tells REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY. className and security are ignored.
LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD reserved, const char* className, DWORD options,
                    REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);

// Saves pending changes; a closed handle is gone even when the save fails.
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);

// Deletes subKey of parent, which must have no subkeys (else ERROR_ACCESS_DENIED).
LONG RegDeleteKey(HKEY parent, const char* subKey);
// name null or "" is the key's default value.
LONG RegDeleteValue(HKEY key, const char* name);
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Deletes every value of key; its subkeys stay. Like every change it is
// replayed on the file's newest contents when saved, so values that other
// programs saved to the key meanwhile go too: the key then holds exactly
// what this program set after the call. Needs KEY_SET_VALUE.
LONG RegDeleteAllValues(HKEY key);

// type, data and size may each be null. With data, *size is the buffer's
// size; a value that does not fit gives ERROR_MORE_DATA and its size in
// *size, and nothing is copied.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

// The index-th value (in the order values were first set) or subkey (in
// name order). *nameSize and *classSize count characters with the
// terminating zero on the way in and without it on the way out. Subkeys
// have no class and a zero last-write time.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* dataSize);
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                  DWORD* classSize, FILETIME* lastWrite);

// Hive files are not kept apart from the store: these return ERROR_NOT_SUPPORTED.
LONG RegSaveKey(HKEY key, const char* file, const SECURITY_ATTRIBUTES* security);
LONG RegRestoreKey(HKEY key, const char* file, DWORD flags);
LONG RegLoadKey(HKEY key, const char* subKey, const char* file);
LONG RegUnLoadKey(HKEY key, const char* subKey);

// The system's English text for a result code, with the line break the
// system ends it with ("The system cannot find the file specified.\r\n");
// false, and text empty, for a code it has no text for.
bool GetRegistryErrorText(LONG code, std::string* text);

// Points this process's store at path (empty: the default place) and forgets
// everything in memory: unsaved changes, open handles (which become invalid),
// the notice and the last save's error. The file is read again at the next call. For tests, and
// for a fresh read of what other programs saved.
void SetRegistryFile(const std::string& path);
// The file the store uses now.
std::string RegistryFile();
// What the store said on standard error about a damaged file; empty when it
// said nothing.
std::string RegistryNotice();
// Why this process's last save (RegFlushKey, RegCloseKey) failed, in one
// line naming the file and the system's error text, e.g.
// "/home/me/.config/anvara/registry: Permission denied"; empty when it
// succeeded or had nothing to save, and before any save.
std::string RegistrySaveError();

}  // namespace platform
