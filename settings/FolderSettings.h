// The folder settings: the model folder, the motion folder and the texture
// folders, kept as string values under
// HKEY_CURRENT_USER\Software\Taldo\Anvara\Settings:
//   "MBY"                model folder
//   "KEY"                motion folder
//   "TGA0", "TGA1", ...  texture folders, numbered from 0 without gaps; the
//                        first missing number ends the list.
// Texts are UTF-8. A failure ends the load or the save where it happens; the
// load's stay silent (a missing value is how the list ends), a save that
// could not write the store says why.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Each value is read back into a buffer of 2048 bytes with its terminating
// zero: a longer folder would be stored, then stop the next load at itself.
constexpr std::size_t kLongestFolderSetting = 2047;

// The bridge's folder fields the settings load into and save from.
struct CFolderTargets {
    std::string* modelFolder;                  // theEngine.m_modelFolder
    std::string* motionFolder;                 // theEngine.m_motionFolder
    std::vector<std::string>* textureFolders;  // theEngine.m_textureFolders
};

// The dialog's fields, when there is a dialog; appendRow is empty when its list has no window.
struct CFolderDialogFields {
    std::string* mbyPath;
    std::string* keyPath;
    std::function<void(const std::string&)> appendRow;
};

// Reads "MBY" into the dialog's mbyPath (when there is a dialog) and the
// model folder, "KEY" likewise, then empties the texture folders and reads
// "TGA0", "TGA1", ... into them (and into the dialog's rows when appendRow
// is set). Stops at the first value that is missing or longer than 2048
// bytes; what was read before stays. A missing key loads nothing.
void LoadFolderSettings(const CFolderTargets& engine, const CFolderDialogFields* dialog);

// Replaces the settings key whole: deletes every value it holds (whatever
// wrote them) and empties the texture folders; copies the two paths into
// the model and motion folders; writes "MBY", "KEY" and the rows as "TGA0",
// "TGA1", ... (appending each row to the texture folders); saves, in one
// write under the store's lock, so the key never holds a list nobody saved.
// Creates the key when it is missing. When the key can be neither opened
// nor created, only the two folders are copied and the texture folders stay
// empty. The bridge's fields are filled in either case.
//
// True when the store holds the settings (nothing to write included);
// false when it could not be written (a read-only folder, a full disk, a
// lock that cannot be taken, ...), with one line in *reason (when reason is
// not null) naming the file and the system's error text, e.g.
// "/home/me/.config/anvara/registry: Permission denied".
bool SaveFolderSettings(const std::string& mbyPath, const std::string& keyPath,
                        const std::vector<std::string>& rows, const CFolderTargets& engine, std::string* reason);
