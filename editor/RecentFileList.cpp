/*
 * Keeps the recent-file list in memory and mirrors it to a registry key: the profile key plus a
 * fixed section, with one string value per entry named File1, File2 and so on. ReadList and
 * WriteList move the whole list between memory and the store. Add and Remove change only memory,
 * so their changes reach the store only on the next WriteList.
 */
#include "RecentFileList.h"

#include <algorithm>
#include <vector>

#include "platform/Registry.h"

using namespace platform;

namespace {

const char kSection[] = "\\Recent File List";

std::string EntryName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

CRecentFileList::CRecentFileList(const char* profileKey, int size)
    : m_key(std::string(profileKey) + kSection), m_size(size) {}

void CRecentFileList::ReadList() {
    m_entries.clear();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (int i = 0; i < m_size; ++i) {
        DWORD size = 0;
        DWORD type = 0;
        // Reading stops at the first value that is missing or not a string, so a gap hides every
        // later entry.
        if (RegQueryValueEx(key, EntryName(i).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            break;
        // One extra zero byte guarantees a terminator even when the stored bytes lack one.
        std::vector<BYTE> text(size + 1u, 0);
        if (RegQueryValueEx(key, EntryName(i).c_str(), nullptr, nullptr, text.data(), &size) != ERROR_SUCCESS) break;
        const std::string path(reinterpret_cast<const char*>(text.data()));
        if (path.empty()) break;
        m_entries.push_back(path);
    }
    RegCloseKey(key);
}

bool CRecentFileList::WriteList() const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, m_key.c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    for (int i = 0; i < m_size; ++i) {
        if (i < static_cast<int>(m_entries.size())) {
            const std::string& path = m_entries[static_cast<size_t>(i)];
            RegSetValueEx(key, EntryName(i).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>(path.size() + 1));
        } else {
            // Slots past the list's end are deleted, so a list that shrank leaves no stale values
            // behind.
            RegDeleteValue(key, EntryName(i).c_str());
        }
    }
    return RegCloseKey(key) == ERROR_SUCCESS;
}

void CRecentFileList::Add(const std::string& path) {
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (static_cast<int>(m_entries.size()) > m_size) m_entries.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(m_entries.size()))
        m_entries.erase(m_entries.begin() + index);
}
