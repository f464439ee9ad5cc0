/*
 * Starts and ends the program for theApp. InitInstance reads the recent-file list from the profile
 * key, loads GL driver 0, builds the single-document template and wires its document's callbacks
 * to the recent list and the frame's prompt, registers the shell file type, opens the command-line
 * file, then shows the frame with its saved layout. ExitInstance works backwards: it saves the
 * layout and releases the model while a frame exists, drops the template, writes the list and
 * unloads the driver.
 */
#include "AnvaraApp.h"

#include <QFileInfo>

#include <cstdio>

#include "DocTemplate.h"
#include "FileCommands.h"
#include "EngineClass.h"
#include "MainFrm.h"
#include "WindowState.h"
#include "gl/GLDriver.h"
#include "platform/Registry.h"
#include "res/Strings.h"

using namespace platform;

CAnvaraApp theApp;

namespace {

constexpr int kRecentFiles = 4;

// True when subKey's default value already holds text: every start after
// the first finds the registration in place and writes nothing.
bool HasDefaultValue(HKEY root, const std::string& subKey, const std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // One byte more than text with its terminator, so a longer stored value fails the query. For
    // text "ab" the buffer is 3 bytes: a stored "ab" gives size 3 and matches, while a stored "a"
    // gives size 2 and does not.
    std::string stored(text.size() + 1, '\0');
    DWORD size = static_cast<DWORD>(stored.size());
    DWORD type = REG_NONE;
    const bool same = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&stored[0]), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_SZ && size == stored.size() && stored.compare(0, text.size(), text) == 0;
    RegCloseKey(key);
    return same;
}

void SetDefaultValue(HKEY root, const std::string& subKey, const std::string& text) {
    // Failing to create the key is silent; the registration is only a convenience for the shell.
    if (HasDefaultValue(root, subKey, text)) return;
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, subKey.c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The terminating NUL is written too, which is the size HasDefaultValue expects on later
    // starts.
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

}  // namespace

CAnvaraApp::CAnvaraApp() : m_driverLoaded(false) {}

CAnvaraApp::~CAnvaraApp() = default;

std::string CAnvaraApp::ProfileKey() {
    return std::string("Software\\") + res::kRegistryKey + "\\" + res::kAppName;
}

void CAnvaraApp::RegisterShellFileTypes(const char* program) {
    // The document type, with no file extension of its own: the desktop
    // entry and the MIME types installed with the program tie .mby to it.
    const std::string type = "Anvara.Document";
    SetDefaultValue(HKEY_CLASSES_ROOT, type, "Motion Document");
    SetDefaultValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", std::string(program) + ",0");
    // Both the program and %1 are quoted, so paths with spaces stay one argument each.
    SetDefaultValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", "\"" + std::string(program) + "\" \"%1\"");
}

bool CAnvaraApp::InitInstance(int argc, char** argv) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(ProfileKey().c_str(), kRecentFiles);
    m_pRecentFileList->ReadList();

    // Returning here leaves m_driverLoaded false, so ExitInstance does not unload a driver that
    // never loaded.
    if (!gl::LoadGLDriver(0)) {
        std::fprintf(stderr, "anvara: cannot load the OpenGL driver %s or it offers no usable window configuration\n",
                     gl::GetGLDriverLibrary(0));
        return false;
    }
    m_driverLoaded = true;

    m_pDocTemplate = std::make_unique<CSingleDocTemplate>();
    m_pDocTemplate->Document()->onAddToRecentFiles = [this](const std::string& path) { AddToRecentFileList(path); };
    m_pDocTemplate->Document()->onRefused = [this](const std::string& path, const std::string& reason) {
        // While no frame exists yet, a refusal is not shown here; InitInstance prints it to
        // standard error instead.
        if (CMainFrame* frame = m_pDocTemplate->Frame())
            frame->SetPrompt(QFileInfo(QString::fromStdString(path)).fileName() + ": " + QString::fromStdString(reason));
    };

    // An empty name still goes to OpenDocumentFile, and its failure then means the main window
    // could not be made.
    const std::string file = argc > 1 ? argv[1] : "";
    RegisterShellFileTypes(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString().c_str());

    if (!m_pDocTemplate->OpenDocumentFile(file)) {
        if (!file.empty())
            std::fprintf(stderr, "anvara: %s: %s\n", file.c_str(), theEngine.LastLoadError().c_str());
        else
            std::fprintf(stderr, "anvara: the main window could not be made\n");
        return false;
    }
    CMainFrame* frame = m_pDocTemplate->Frame();
    frame->SetOpenHandlers([this] { m_pDocTemplate->Document()->OnFileOpen(); },
                           [this](int index) { OpenRecentFile(index); });
    // Reloading, watching, dropped files and the folder's models; the frame
    // owns it.
    new CFileCommands(frame, m_pDocTemplate.get());
    ShowRecentFiles();
    const std::string notice = RegistryNotice();
    if (!notice.empty()) frame->SetPrompt(QString::fromStdString(notice));
    CWindowState::Load().Apply(frame, CWindowState::Screens());
    frame->show();
    return true;
}

int CAnvaraApp::ExitInstance(int code) {
    // Textures go while their context is still current, before the view
    // deletes it with the window.
    if (m_pDocTemplate && m_pDocTemplate->Frame()) {
        std::string reason;
        if (!CWindowState::Capture(*m_pDocTemplate->Frame()).Save(&reason))
            std::fprintf(stderr, "anvara: the window's layout was not saved: %s\n", reason.c_str());
        theEngine.ReleaseModel();
    }
    // Not calling reset through a null frame is fine: reset and the recent-list check make a
    // second ExitInstance harmless.
    m_pDocTemplate.reset();
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (m_driverLoaded) gl::UnloadGLDriver();
    // Cleared so a second call does not unload twice.
    m_driverLoaded = false;
    return code;
}

void CAnvaraApp::OpenRecentFile(int index) {
    const std::vector<std::string>& entries = m_pRecentFileList->Entries();
    // An index outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    // Copied, because a successful open may add the path to the list and change the vector the
    // reference points into.
    const std::string path = entries[static_cast<size_t>(index)];
    if (!m_pDocTemplate->OpenDocumentFile(path)) {
        // The failed path is dropped at the same index, since a refused open adds nothing to the
        // list.
        m_pRecentFileList->Remove(index);
        ShowRecentFiles();
    }
}

void CAnvaraApp::AddToRecentFileList(const std::string& path) {
    m_pRecentFileList->Add(path);
    ShowRecentFiles();
}

void CAnvaraApp::ShowRecentFiles() {
    // Before InitInstance has made the frame, the list is only kept, not shown.
    if (!m_pDocTemplate || !m_pDocTemplate->Frame()) return;
    QStringList paths;
    for (const std::string& path : m_pRecentFileList->Entries()) paths.append(QString::fromStdString(path));
    m_pDocTemplate->Frame()->SetRecentFiles(paths);
}
