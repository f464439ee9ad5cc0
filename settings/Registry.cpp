/*
 * Wraps the platform's registry calls for one key. Most calls go through Check, which stores the
 * result code in m_lResult and throws a new CRegistryException when it is not 0, while Close only
 * stores it. m_bOpen tells whether m_hKey is live: Open and Create close any earlier key first,
 * and the destructor closes whatever is still open.
 */
#include "Registry.h"

#include "platform/Registry.h"

using namespace platform;

CRegistry::CRegistry() : m_hKey(nullptr), m_bOpen(false), m_lResult(ERROR_SUCCESS) {}

// Delegates first so that every field has its closed value; m_bOpen is set only after the open
// succeeded.
CRegistry::CRegistry(HKEY parent, const char* subKey, DWORD options, REGSAM access) : CRegistry() {
    Check(RegOpenKeyEx(parent, subKey, options, access, &m_hKey));
    m_bOpen = true;
}

// A CRegistryException raised while closing is shown and released here rather than leaving the
// destructor.
CRegistry::~CRegistry() {
    if (!m_bOpen) return;
    try {
        Close();
    } catch (CRegistryException* e) {
        e->ShowError();
        e->Delete();
    }
}

// The code is stored before the throw, so GetLastResult still reports the failing code after the
// catcher has released the exception.
void CRegistry::Check(LONG result, const char* valueName) {
    m_lResult = result;
    if (result != ERROR_SUCCESS) throw new CRegistryException(result, valueName);
}

void CRegistry::Create(DWORD* disposition, HKEY parent, const char* subKey, DWORD options, REGSAM access,
                       SECURITY_ATTRIBUTES* security) {
    // Closing first keeps the earlier handle from being lost when m_hKey is overwritten.
    if (m_bOpen) Close();
    Check(RegCreateKeyEx(parent, subKey, 0, "", options, access, security, &m_hKey, disposition));
    m_bOpen = true;
}

void CRegistry::Open(HKEY parent, const char* subKey, DWORD options, REGSAM access) {
    if (m_bOpen) Close();
    Check(RegOpenKeyEx(parent, subKey, options, access, &m_hKey));
    m_bOpen = true;
}

void CRegistry::Close() {
    if (!m_bOpen) {
        // Closing an already closed object resets the result, so GetLastResult after Close reports
        // only this close.
        m_lResult = ERROR_SUCCESS;
        return;
    }
    // The flush's own result is overwritten by the close's, which saves
    // again whatever the flush could not: a failed save still shows.
    RegFlushKey(m_hKey);
    m_lResult = RegCloseKey(m_hKey);
    // Clearing both fields makes a second Close, or the destructor, a no-op.
    m_hKey = nullptr;
    m_bOpen = false;
}

void CRegistry::DeleteKey(const char* subKey) { Check(RegDeleteKey(m_hKey, subKey)); }

void CRegistry::DeleteValue(const char* name) { Check(RegDeleteValue(m_hKey, name)); }

void CRegistry::DeleteAllValues() { Check(RegDeleteAllValues(m_hKey)); }

void CRegistry::SetValue(const char* name, const void* data, DWORD size, DWORD type) {
    Check(RegSetValueEx(m_hKey, name, 0, type, static_cast<const BYTE*>(data), size));
}

// The value name goes into the exception, so a missing value can be told apart from a failure of
// the key itself.
void CRegistry::QueryValue(void* data, DWORD* size, DWORD* type, const char* name) {
    Check(RegQueryValueEx(m_hKey, name, nullptr, type, static_cast<BYTE*>(data), size), name);
}

CRegistry::LONG CRegistry::GetLastResult() { return m_lResult; }

void CRegistry::EnumValue(DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data, DWORD* dataSize) {
    // Past the last item the code stays in m_lResult without a throw, so a loop over index stops
    // when GetLastResult returns ERROR_NO_MORE_ITEMS.
    m_lResult = RegEnumValue(m_hKey, index, name, nameSize, nullptr, type, static_cast<BYTE*>(data), dataSize);
    if (m_lResult != ERROR_NO_MORE_ITEMS) Check(m_lResult);
}

void CRegistry::EnumKey(DWORD index, char* name, DWORD* nameSize, FILETIME* lastWrite, char* className,
                        DWORD* classSize) {
    m_lResult = RegEnumKeyEx(m_hKey, index, name, nameSize, nullptr, className, classSize, lastWrite);
    if (m_lResult != ERROR_NO_MORE_ITEMS) Check(m_lResult);
}

void CRegistry::SaveKey(const char* file, SECURITY_ATTRIBUTES* security) { Check(RegSaveKey(m_hKey, file, security)); }

void CRegistry::RestoreKey(const char* file, DWORD flags) { Check(RegRestoreKey(m_hKey, file, flags)); }

void CRegistry::LoadKey(const char* subKey, const char* file) { Check(RegLoadKey(m_hKey, subKey, file)); }

void CRegistry::UnLoadKey(const char* subKey) { Check(RegUnLoadKey(m_hKey, subKey)); }
