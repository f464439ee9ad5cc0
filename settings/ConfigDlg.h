// CConfigDlg: the settings dialog ("환경설정"). The user picks the model
// folder, the motion folder and an ordered list of texture folders; "설　정"
// stores them (SaveSettings) and hands them to the engine bridge's folder
// fields, "취　소" leaves everything as it was.
//
// The dialog also serves without ever being shown: LoadSettings on a fresh
// object reads the registry into the bridge's fields (and into m_mbyPath and
// m_keyPath), which is how the main frame loads the folders at start-up.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "settings/FolderSettings.h"

class CImageButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CConfigDlg : public QDialog {
    Q_OBJECT

public:
    // The controls' ids, as the dialog's tests and the original layout know them.
    enum { IDD = 146, IDC_MBY_PATH = 1009, IDC_KEY_PATH = 1011, IDC_BROWSE_MBY = 1012, IDC_ADD_TGA = 1013,
           IDC_BROWSE_KEY = 1014, IDC_TGA_LIST = 1015, IDC_DELETE_TGA = 1017 };

    // engine: the bridge's folder fields, which must outlive the dialog.
    explicit CConfigDlg(const CFolderTargets& engine, QWidget* parent = nullptr);
    ~CConfigDlg() override;

    // Reads the folder settings into the bridge's fields, m_mbyPath and
    // m_keyPath, and (once the dialog has been shown) the folder list.
    void LoadSettings();
    // Stores m_mbyPath, m_keyPath and the folder list's rows (none before
    // the dialog has been shown) and hands them to the bridge's fields.
    // False, with a one-line reason when reason is not null, when the
    // settings file could not be written; the bridge's fields are set anyway.
    bool SaveSettings(std::string* reason = nullptr);

    // Shows the dialog modally; QDialog::Accepted after "설　정".
    int DoModal() { return exec(); }

    // The folder list's rows, top to bottom.
    std::vector<std::string> Rows() const;

    // Showing the dialog builds its controls the first time, then fills
    // them from the registry, every time it is shown.
    void setVisible(bool visible) override;

    std::string m_mbyPath;  // the model folder field
    std::string m_keyPath;  // the motion folder field

protected:
    virtual void OnInitDialog();
    // Pulls the edits into the fields, saves, and closes with Accepted. A
    // folder too long to be loaded again, or a settings file that cannot be
    // written, keeps the dialog open, with what was entered, and says why.
    virtual void OnOK();
    void accept() override;

    // Asks the user for a folder under prompt; true with *path set when one
    // was chosen. This version runs a CDirDialog; tests replace it.
    virtual bool BrowseForFolder(const std::string& prompt, std::string* path);

    void OnBrowseMby();
    void OnBrowseKey();
    void OnAddTga();
    void OnDeleteTga();

    // false: the fields go into the edits; true: the edits into the fields.
    void UpdateData(bool saveAndValidate);

private:
    void CreateControls();
    void AppendRow(const std::string& folder);
    // False, with the user told and the offending field focused, when a
    // folder is longer than the settings can load back.
    bool FoldersFit();

    CFolderTargets m_engine;
    QLineEdit* m_mbyEdit = nullptr;
    QLineEdit* m_keyEdit = nullptr;
    CImageButton* m_browseMby = nullptr;
    CImageButton* m_browseKey = nullptr;
    CImageButton* m_addTga = nullptr;
    CImageButton* m_deleteTga = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
