// The recent-file list of the File menu: the last files opened, newest
// first, kept in the registry store under the program's profile key
// (Software\Taldo\Anvara\Recent File List, values File1, File2, ...).
#pragma once

#include <string>
#include <vector>

class CRecentFileList {
public:
    // size: how many files the list keeps.
    CRecentFileList(const char* profileKey, int size);

    // Replaces the list with what the store holds; missing values end it.
    void ReadList();
    // Writes the list to the store and saves it. False when the store could
    // not be written (the list stays as it is).
    bool WriteList() const;

    // Puts path at the top, removing an older entry of the same path and
    // dropping the oldest when the list is full.
    void Add(const std::string& path);
    void Remove(int index);

    const std::vector<std::string>& Entries() const { return m_entries; }
    int Size() const { return m_size; }

private:
    std::string m_key;
    int m_size;
    std::vector<std::string> m_entries;
};
