// The document: the window's one document, which holds no data of its own.
// Opening a file makes its folder the current directory, titles the window
// and hands the file to theEngine; everything loaded lives there.
#pragma once

#include <QString>

#include <functional>
#include <string>

class CAnvaraDoc {
public:
    CAnvaraDoc();

    // A new, empty document: titled "Taldo Game developer Anvara Tool".
    bool OnNewDocument();
    // Clears the playing flag, makes the file's folder the current directory,
    // titles the document with the full path (a relative path is taken from
    // the current directory first) and loads the file through
    // theEngine.LoadFile. False when the file is refused (its reason is
    // theEngine.LastLoadError()); the current directory stays changed.
    bool OnOpenDocument(const std::string& path);
    // File > Open: asks for a .mby file (starting in the model folder) and
    // opens it; on success titles the document with the file's name and
    // adds the full path to the recent files.
    void OnFileOpen();

    // path as the process sees it now: relative paths are taken from the
    // current directory, which opening a file changes.
    static std::string AbsolutePath(const std::string& path);

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    // The document's file after a successful open through the framework's
    // path: titles it with the file's name.
    void SetPathName(const std::string& path);

    // Where the title goes (the main window), and where an opened file is
    // recorded (the recent-file list).
    std::function<void(const QString&)> onTitleChanged;
    std::function<void(const std::string&)> onAddToRecentFiles;
    // Reports a refused file to the user (the status bar's prompt pane).
    std::function<void(const std::string& path, const std::string& reason)> onRefused;
    // The file dialog of File > Open: returns the chosen path, or "" when the
    // user cancels. Tests replace it.
    std::function<std::string(const std::string& initialFolder)> chooseModelFile;

private:
    QString m_title;
};
