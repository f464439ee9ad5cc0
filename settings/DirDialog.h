// CDirDialog: asks the user for a folder. Fill the fields, call DoBrowse;
// after it returns true, m_path holds the chosen folder. A subclass decides
// which folders may be chosen by overriding IsSelectionValid.
#pragma once

#include <string>

class QWidget;

class CDirDialog {
public:
    CDirDialog();
    virtual ~CDirDialog();

    // Runs a folder browser owned by parent (may be null). True when the
    // user chose a folder; false when the user cancelled or m_rootFolder is
    // not a folder. A trailing '/' or '\' of m_initialFolder is removed
    // first (from the field itself).
    bool DoBrowse(QWidget* parent);

    // Asked on every change of the folder under the cursor: true enables
    // the OK button; statusText is shown in the status line when
    // m_showStatus is set. This version accepts every folder and leaves the
    // text empty.
    virtual bool IsSelectionValid(const char* path, std::string& statusText);

    std::string m_windowTitle;    // the browser's caption when not empty (else the prompt)
    std::string m_path;           // the chosen folder after a successful DoBrowse
    std::string m_rootFolder;     // the browser does not leave this folder when not empty
    std::string m_initialFolder;  // the folder selected when the browser opens, when not empty
    std::string m_prompt;         // text above the folder tree; "Open" when empty
    int m_imageIndex;             // no system image list here: 0 after a successful DoBrowse
    bool m_showStatus;            // adds a status line fed by IsSelectionValid
};
