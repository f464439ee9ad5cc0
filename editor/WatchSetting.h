// Whether the window watches its files for changes: the DWORD value
// "WatchFiles" (1 on, 0 off) of Software\Taldo\Anvara\Window in the settings
// store, the key that holds the window's own state.
#pragma once

// The stored choice; on when the value is missing or is not a DWORD.
bool ReadWatchFilesSetting();
// Stores the choice and saves the store; false when it cannot be saved.
bool WriteWatchFilesSetting(bool on);
