#include "FolderSettings.h"

#include <cstdio>
#include <cstring>

#include "platform/Registry.h"
#include "settings/Registry.h"

using namespace platform;

namespace {

const char kSettingsKey[] = "Software\\Taldo\\Anvara\\Settings";
// Every value is read into a buffer of this size; a longer one fails to load.
constexpr DWORD kValueBufferSize = kLongestFolderSetting + 1;

std::string TextureValueName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "TGA%d", index);
    return name;
}

// Queries name into a zeroed buffer; the text ends at its first zero byte
// (or at the buffer's end, for a value that filled it without one).
std::string QueryText(CRegistry& registry, const char* name) {
    char buffer[kValueBufferSize] = {};
    DWORD size = kValueBufferSize;
    DWORD type = 0;
    registry.QueryValue(buffer, &size, &type, name);
    return std::string(buffer, strnlen(buffer, kValueBufferSize));
}

void SetText(CRegistry& registry, const char* name, const std::string& text) {
    registry.SetValue(name, text.c_str(), static_cast<DWORD>(text.size() + 1), REG_SZ);
}

// One line naming the store's file and what went wrong: the system's own
// words when the file could not be written, else the registry's text for
// the code (without the line break it ends with).
std::string FailureText(LONG code, bool failedToSave) {
    const std::string saved = failedToSave ? RegistrySaveError() : std::string();
    if (!saved.empty()) return saved;
    std::string text;
    if (!GetRegistryErrorText(code, &text)) text = "error " + std::to_string(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return RegistryFile() + ": " + text;
}

}  // namespace

void LoadFolderSettings(const CFolderTargets& engine, const CFolderDialogFields* dialog) {
    CRegistry registry;
    try {
        registry.Open(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS);
        const std::string model = QueryText(registry, "MBY");
        if (dialog && dialog->mbyPath) *dialog->mbyPath = model;
        if (engine.modelFolder) *engine.modelFolder = model;
        const std::string motion = QueryText(registry, "KEY");
        if (dialog && dialog->keyPath) *dialog->keyPath = motion;
        if (engine.motionFolder) *engine.motionFolder = motion;
        if (engine.textureFolders) engine.textureFolders->clear();
        for (int i = 0;; ++i) {
            const std::string name = TextureValueName(i);
            const std::string folder = QueryText(registry, name.c_str());
            if (dialog && dialog->appendRow) dialog->appendRow(folder);
            if (engine.textureFolders) engine.textureFolders->push_back(folder);
        }
    } catch (CRegistryException* e) {
        // The list ends at its first missing number: this is the normal way out.
        e->Delete();
    }
    registry.Close();
}

bool SaveFolderSettings(const std::string& mbyPath, const std::string& keyPath,
                        const std::vector<std::string>& rows, const CFolderTargets& engine, std::string* reason) {
    CRegistry registry;
    LONG failure = ERROR_SUCCESS;
    try {
        // Created when missing: on a first run there is no key yet, and the
        // folders the user just chose must not be dropped.
        DWORD disposition = 0;
        registry.Create(&disposition, HKEY_CURRENT_USER, kSettingsKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr);
        // The key is saved whole: deleting only the values this program
        // knows of would let another instance's list mix with this one,
        // and leave the numbers past a gap behind.
        registry.DeleteAllValues();
    } catch (CRegistryException* e) {
        failure = e->m_lError;
        e->Delete();
    }
    if (engine.textureFolders) engine.textureFolders->clear();
    if (engine.modelFolder) *engine.modelFolder = mbyPath;
    if (engine.motionFolder) *engine.motionFolder = keyPath;
    bool failedToSave = false;  // the file could not be written, rather than a call refused
    try {
        // Without an open key the first write fails and nothing is written.
        SetText(registry, "MBY", mbyPath);
        SetText(registry, "KEY", keyPath);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (engine.textureFolders) engine.textureFolders->push_back(rows[i]);
            SetText(registry, TextureValueName(static_cast<int>(i)).c_str(), rows[i]);
        }
        registry.Close();
        if (failure == ERROR_SUCCESS && registry.GetLastResult() != ERROR_SUCCESS) {
            failure = registry.GetLastResult();
            failedToSave = true;
        }
    } catch (CRegistryException* e) {
        if (failure == ERROR_SUCCESS) failure = e->m_lError;
        e->Delete();
    }
    if (failure == ERROR_SUCCESS) return true;
    if (reason) *reason = FailureText(failure, failedToSave);
    return false;
}
