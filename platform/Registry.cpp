// The process's registry store: the keys in memory, the open handles, the
// changes not yet saved, and the registry calls on them.

#include "Registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/RegistryDisk.h"
#include "platform/RegistryFormat.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

struct OpenKey {
    std::string path;
    REGSAM access;
};

struct Store {
    std::mutex mutex;
    std::string file;  // empty until first used: the default place
    bool loaded = false;
    RegistryTree tree;
    std::vector<RegistryChange> pending;  // this process's changes since its last save
    RegistryFileStamp stamp;              // the file as this process last read or wrote it
    std::map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t nextHandle = 0x100;
    std::string notice;
    std::string saveError;  // why the last save failed; empty when it did not

    void Say(const std::string& reason, bool setAside, const std::string& aside, const std::string& asideError) {
        notice = "The settings file " + file + " cannot be used (" + reason + "); ";
        notice += setAside ? "it was set aside as " + aside + " and the settings start empty."
                           : "it could not be set aside (" + asideError + ") and the settings start empty.";
        std::fprintf(stderr, "anvara: %s\n", notice.c_str());
    }

    // Sets a damaged file aside, under the lock when it can be taken, and
    // only when it is still damaged once the lock is held (another program
    // may just have replaced it). Returns what the file now reads as; a
    // file set aside leaves the stamp of a missing one.
    RegistryDiskRead SetAsideIfStillDamaged(const RegistryDiskRead& first) {
        RegistryLock lock(file);
        RegistryDiskRead disk = lock.Error() ? first : ReadRegistryFile(file);
        if (disk.state != RegistryDiskRead::Damaged) return disk;
        std::string aside, error;
        const bool moved = SetRegistryFileAside(file, &aside, &error);
        Say(disk.reason, moved, aside, error);
        if (moved) disk.stamp = RegistryFileStamp();
        return disk;
    }

    // Reads the file, at the first call and again whenever it changed, and
    // replays this process's unsaved changes on what it holds. A damaged
    // file is set aside each time it is found, and the store starts from
    // nothing but those changes.
    void Read() {
        RegistryDiskRead disk = ReadRegistryFile(file);
        if (disk.state == RegistryDiskRead::Damaged) disk = SetAsideIfStillDamaged(disk);
        tree = disk.state == RegistryDiskRead::Read ? std::move(disk.tree) : RegistryTree();
        stamp = disk.stamp;
        for (const RegistryChange& change : pending) ApplyRegistryChange(&tree, change);
    }

    void EnsureLoaded() {
        if (loaded) return;
        if (file.empty()) file = DefaultRegistryFile();
        loaded = true;
        Read();
    }

    // Opening a key shows what other programs saved since this one last
    // looked; a stat per open is all it costs while nothing changed.
    void ReadAgainIfChanged() {
        if (StampRegistryFile(file) != stamp) Read();
    }

    LONG SaveFailed(LONG code, const std::string& path, const std::string& why) {
        saveError = path + ": " + why;
        return code;
    }
    LONG SaveFailed(int error, const std::string& path) {
        return SaveFailed(RegistryWriteResult(error), path, std::strerror(error));
    }

    LONG Save() {
        saveError.clear();
        if (pending.empty()) return ERROR_SUCCESS;
        RegistryLock lock(file);
        if (lock.Error()) return SaveFailed(lock.Error(), lock.Failed());
        RegistryDiskRead disk = ReadRegistryFile(file);
        RegistryTree merged;
        if (disk.state == RegistryDiskRead::Read) {
            merged = std::move(disk.tree);
        } else if (disk.state == RegistryDiskRead::Damaged) {
            // Nothing on disk can be trusted: what this process knows is the best there is.
            std::string aside, error;
            const bool moved = SetRegistryFileAside(file, &aside, &error);
            Say(disk.reason, moved, aside, error);
            // Never write over the only copy of it.
            if (!moved) {
                return SaveFailed(ERROR_CANTWRITE, file, "it is damaged and cannot be set aside (" + error + ")");
            }
            merged = tree;
        }
        for (const RegistryChange& change : pending) ApplyRegistryChange(&merged, change);
        std::string replaced;
        if (const int error = ReplaceRegistryFile(file, FormatRegistryText(merged), &replaced)) {
            return SaveFailed(error, replaced);
        }
        tree = std::move(merged);
        pending.clear();
        // Still under the lock: the file stamped is the one just written.
        stamp = StampRegistryFile(file);
        return ERROR_SUCCESS;
    }

    bool Exists(const std::string& path) const {
        return IsRegistryRoot(path) || tree.count(FoldRegistryName(path)) != 0;
    }

    // The key a handle stands for, checking that it may do what needed asks.
    LONG Resolve(HKEY key, REGSAM needed, std::string* path) const {
        if (key == HKEY_CURRENT_USER) {
            *path = "HKEY_CURRENT_USER";
            return ERROR_SUCCESS;
        }
        if (key == HKEY_CLASSES_ROOT) {
            *path = "HKEY_CLASSES_ROOT";
            return ERROR_SUCCESS;
        }
        const auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == handles.end()) return ERROR_INVALID_HANDLE;
        if (!Exists(it->second.path)) return ERROR_KEY_DELETED;
        if ((it->second.access & needed) != needed) return ERROR_ACCESS_DENIED;
        *path = it->second.path;
        return ERROR_SUCCESS;
    }

    // The values of the key a handle opened for querying; *found is null
    // when the key holds no value yet.
    LONG FindForQuery(HKEY key, const RegistryKeyData** found) const {
        std::string path;
        const LONG code = Resolve(key, KEY_QUERY_VALUE, &path);
        if (code == ERROR_SUCCESS) *found = Find(path);
        return code;
    }

    const RegistryKeyData* Find(const std::string& path) const {
        const auto it = tree.find(FoldRegistryName(path));
        return it == tree.end() ? nullptr : &it->second;
    }

    LONG Change(const RegistryChange& change) {
        const LONG result = ApplyRegistryChange(&tree, change);
        if (result == ERROR_SUCCESS) pending.push_back(change);
        return result;
    }

    HKEY NewHandle(const std::string& path, REGSAM access) {
        const std::uintptr_t handle = nextHandle++;
        handles[handle] = OpenKey{path, access};
        return reinterpret_cast<HKEY>(handle);
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// The full path of subKey under base. Empty names between backslashes are a
// bad path; names the file could not hold are a bad key.
LONG JoinSubKey(const std::string& base, const char* subKey, std::string* path) {
    *path = base;
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    const std::string sub = subKey;
    if (!IsValidUtf8(sub)) return ERROR_BADKEY;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = sub.find('\\', start);
        const std::string part = sub.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (part.size() > 255) return ERROR_BADKEY;
        for (char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return ERROR_BADKEY;
        }
        *path += '\\';
        *path += part;
        if (end == std::string::npos) return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Copies text and its terminating zero into a buffer of *size characters.
LONG CopyName(const std::string& text, char* buffer, DWORD* size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    if (*size < text.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

LONG CopyData(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (type) *type = value.type;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(data, value.data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

std::string LastPart(const std::string& path) {
    const std::string::size_type slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

#define REGISTRY_CALL                                      \
    Store& store = TheStore();                             \
    std::lock_guard<std::mutex> guard(store.mutex);        \
    store.EnsureLoaded()

LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD /*options*/, REGSAM access, HKEY* result) {
    REGISTRY_CALL;
    if (!result) return ERROR_INVALID_PARAMETER;
    store.ReadAgainIfChanged();
    std::string base, path;
    LONG code = store.Resolve(parent, 0, &base);
    if (code == ERROR_SUCCESS) code = JoinSubKey(base, subKey, &path);
    if (code == ERROR_SUCCESS && !store.Exists(path)) code = ERROR_FILE_NOT_FOUND;
    if (code != ERROR_SUCCESS) return code;
    *result = store.NewHandle(path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD /*reserved*/, const char* /*className*/, DWORD /*options*/,
                    REGSAM access, const SECURITY_ATTRIBUTES* /*security*/, HKEY* result, DWORD* disposition) {
    REGISTRY_CALL;
    if (!result) return ERROR_INVALID_PARAMETER;
    store.ReadAgainIfChanged();
    std::string base, path;
    LONG code = store.Resolve(parent, 0, &base);
    if (code == ERROR_SUCCESS) code = JoinSubKey(base, subKey, &path);
    if (code != ERROR_SUCCESS) return code;
    const bool existed = store.Exists(path);
    if (!existed) {
        if (store.Resolve(parent, KEY_CREATE_SUB_KEY, &base) != ERROR_SUCCESS) return ERROR_ACCESS_DENIED;
        store.Change({RegistryChange::CreateKey, path, {}});
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = store.NewHandle(path, access);
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, 0, &path);
    // The whole store is saved; a handle whose key was deleted may still save the deletion.
    if (code != ERROR_SUCCESS && code != ERROR_KEY_DELETED) return code;
    return store.Save();
}

LONG RegCloseKey(HKEY key) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, 0, &path);
    if (code != ERROR_SUCCESS && code != ERROR_KEY_DELETED) return code;
    store.handles.erase(reinterpret_cast<std::uintptr_t>(key));
    return store.Save();
}

LONG RegDeleteKey(HKEY parent, const char* subKey) {
    REGISTRY_CALL;
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    std::string base, path;
    LONG code = store.Resolve(parent, 0, &base);
    if (code == ERROR_SUCCESS) code = JoinSubKey(base, subKey, &path);
    if (code != ERROR_SUCCESS) return code;
    return store.Change({RegistryChange::DeleteKey, path, {}});
}

LONG RegDeleteValue(HKEY key, const char* name) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, KEY_SET_VALUE, &path);
    if (code != ERROR_SUCCESS) return code;
    RegistryValue value;
    value.name = name ? name : "";
    return store.Change({RegistryChange::DeleteValue, path, value});
}

LONG RegDeleteAllValues(HKEY key) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, KEY_SET_VALUE, &path);
    if (code != ERROR_SUCCESS) return code;
    return store.Change({RegistryChange::ClearValues, path, {}});
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, KEY_SET_VALUE, &path);
    if (code != ERROR_SUCCESS) return code;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    RegistryValue value;
    value.name = name ? name : "";
    value.type = type;
    if (size) value.data.assign(reinterpret_cast<const char*>(data), size);
    return store.Change({RegistryChange::SetValue, path, value});
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
    REGISTRY_CALL;
    if (reserved) return ERROR_INVALID_PARAMETER;
    const RegistryKeyData* found = nullptr;
    const LONG code = store.FindForQuery(key, &found);
    if (code != ERROR_SUCCESS) return code;
    const RegistryValue* value = found ? found->values.Find(name ? name : "") : nullptr;
    return value ? CopyData(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
    REGISTRY_CALL;
    if (reserved) return ERROR_INVALID_PARAMETER;
    const RegistryKeyData* found = nullptr;
    const LONG code = store.FindForQuery(key, &found);
    if (code != ERROR_SUCCESS) return code;
    if (!found || index >= found->values.Size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = found->values.At(index);
    const LONG named = CopyName(value.name, name, nameSize);
    if (named != ERROR_SUCCESS) return named;
    return CopyData(value, type, data, dataSize);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                  DWORD* classSize, FILETIME* lastWrite) {
    REGISTRY_CALL;
    if (reserved) return ERROR_INVALID_PARAMETER;
    std::string path;
    const LONG code = store.Resolve(key, KEY_ENUMERATE_SUB_KEYS, &path);
    if (code != ERROR_SUCCESS) return code;
    const std::vector<const RegistryKeyData*> subkeys = RegistrySubkeys(store.tree, FoldRegistryName(path));
    if (index >= subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const LONG named = CopyName(LastPart(subkeys[index]->path), name, nameSize);
    if (named != ERROR_SUCCESS) return named;
    if (className) {
        const LONG classed = CopyName("", className, classSize);
        if (classed != ERROR_SUCCESS) return classed;
    } else if (classSize) {
        *classSize = 0;
    }
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

namespace {

LONG NotSupported(HKEY key) {
    REGISTRY_CALL;
    std::string path;
    const LONG code = store.Resolve(key, 0, &path);
    return code != ERROR_SUCCESS ? code : ERROR_NOT_SUPPORTED;
}

}  // namespace

LONG RegSaveKey(HKEY key, const char*, const SECURITY_ATTRIBUTES*) { return NotSupported(key); }
LONG RegRestoreKey(HKEY key, const char*, DWORD) { return NotSupported(key); }
LONG RegLoadKey(HKEY key, const char*, const char*) { return NotSupported(key); }
LONG RegUnLoadKey(HKEY key, const char*) { return NotSupported(key); }

void SetRegistryFile(const std::string& path) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mutex);
    store.file = path;
    store.loaded = false;
    store.tree.clear();
    store.pending.clear();
    store.stamp = RegistryFileStamp();
    store.handles.clear();
    store.notice.clear();
    store.saveError.clear();
}

std::string RegistryFile() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mutex);
    return store.file.empty() ? DefaultRegistryFile() : store.file;
}

std::string RegistryNotice() {
    REGISTRY_CALL;
    return store.notice;
}

std::string RegistrySaveError() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.mutex);
    return store.saveError;
}

}  // namespace platform
