// The application: starting the program in its fixed order (profile, GL
// driver, document template, command line, window) and ending it (recent
// files written, GL driver unloaded). One object, theApp.
#pragma once

#include <memory>
#include <string>

#include "RecentFileList.h"

class CSingleDocTemplate;

class CAnvaraApp {
public:
    CAnvaraApp();
    ~CAnvaraApp();

    // Starts the program; a QApplication must exist. False when the program
    // must end before any window shows: the GL driver cannot be loaded or
    // the file on the command line is refused (each with one line on
    // standard error).
    bool InitInstance(int argc, char** argv);
    // Writes the recent-file list, then unloads the GL driver. Returns the
    // exit code.
    int ExitInstance(int code);

    // Opens the index-th recent file; a file that no longer opens leaves the
    // list.
    void OpenRecentFile(int index);
    void AddToRecentFileList(const std::string& path);

    CSingleDocTemplate* DocTemplate() const { return m_pDocTemplate.get(); }
    CRecentFileList* RecentFileList() const { return m_pRecentFileList.get(); }

    // The profile key under HKEY_CURRENT_USER: Software\Taldo\Anvara.
    static std::string ProfileKey();

private:
    void ShowRecentFiles();
    void RegisterShellFileTypes(const char* program);

    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
    bool m_driverLoaded;
};

extern CAnvaraApp theApp;
