// CRegistry: one open registry key. Every operation keeps the call's result
// code (GetLastResult) and, when it is not 0, throws a new
// CRegistryException carrying the code (and, for QueryValue, the value
// name); the catcher releases it with Delete(). EnumValue and EnumKey do not
// throw past the last item (ERROR_NO_MORE_ITEMS, 259), and Close never
// throws.
#pragma once

#include "platform/RegistryTypes.h"
#include "settings/RegistryException.h"

class CRegistry {
public:
    typedef platform::HKEY HKEY;
    typedef platform::DWORD DWORD;
    typedef platform::LONG LONG;
    typedef platform::REGSAM REGSAM;

    // Closed.
    CRegistry();
    // Opens subKey of parent at once; throws when it cannot.
    CRegistry(HKEY parent, const char* subKey, DWORD options, REGSAM access);

    // Opens subKey of parent, creating it first when it is missing
    // (disposition, when not null, says which). Closes any key open before.
    virtual void Create(DWORD* disposition, HKEY parent, const char* subKey, DWORD options, REGSAM access,
                        platform::SECURITY_ATTRIBUTES* security);
    // Opens the existing subKey of parent. Closes any key open before.
    virtual void Open(HKEY parent, const char* subKey, DWORD options, REGSAM access);
    // Saves the key's changes and closes it; the save's result stays in
    // GetLastResult. Never throws; 0 when nothing was open.
    virtual void Close();
    virtual void DeleteKey(const char* subKey);
    virtual void DeleteValue(const char* name);
    virtual void SetValue(const char* name, const void* data, DWORD size, DWORD type);
    // *size: the buffer's size in, the value's size out.
    virtual void QueryValue(void* data, DWORD* size, DWORD* type, const char* name);
    virtual LONG GetLastResult();
    virtual void EnumValue(DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data, DWORD* dataSize);
    virtual void EnumKey(DWORD index, char* name, DWORD* nameSize, platform::FILETIME* lastWrite, char* className,
                         DWORD* classSize);
    // Hive files are not supported: these always throw ERROR_NOT_SUPPORTED (50).
    virtual void SaveKey(const char* file, platform::SECURITY_ATTRIBUTES* security);
    virtual void RestoreKey(const char* file, DWORD flags);
    virtual void LoadKey(const char* subKey, const char* file);
    virtual void UnLoadKey(const char* subKey);
    // Closes an open key; a failure there is shown (ShowError) and released.
    virtual ~CRegistry();

    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Deletes every value of the key (its subkeys stay), so that what is set
    // after it is all the key holds once saved, whatever other programs
    // saved there meanwhile.
    void DeleteAllValues();

    HKEY m_hKey;
    bool m_bOpen;
    LONG m_lResult;

private:
    // Keeps result; throws when it is not 0.
    void Check(LONG result, const char* valueName = nullptr);
};
