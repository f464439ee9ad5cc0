#include "AnvaraDoc.h"

#include <unistd.h>

#include <QFileDialog>
#include <QFileInfo>

#include "EngineClass.h"
#include "WorkPaneLink.h"
#include "res/Strings.h"

namespace {

// The folder part of a path: up to its last separator (a backslash, as in
// files made on Windows, or a slash). "" when it has none.
std::string FolderPart(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return std::string();
    return separator == 0 ? std::string("/") : path.substr(0, separator);
}

std::string AskForModelFile(const std::string& initialFolder) {
    const QString filter =
        QString("%1 (%2)").arg(QString::fromUtf8(res::kModelFilterName), QString::fromUtf8(res::kModelFilter));
    return QFileDialog::getOpenFileName(nullptr, QString(), QString::fromStdString(initialFolder), filter)
        .toStdString();
}

}  // namespace

CAnvaraDoc::CAnvaraDoc() : chooseModelFile(AskForModelFile) {}

void CAnvaraDoc::SetTitle(const QString& title) {
    m_title = title;
    if (onTitleChanged) onTitleChanged(m_title);
}

void CAnvaraDoc::SetPathName(const std::string& path) {
    SetTitle(QFileInfo(QString::fromStdString(path)).fileName());
    if (onAddToRecentFiles) onAddToRecentFiles(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
}

bool CAnvaraDoc::OnNewDocument() {
    SetTitle(QString::fromUtf8(res::kNewDocumentTitle));
    return true;
}

std::string CAnvaraDoc::AbsolutePath(const std::string& path) {
    return path.empty() || path[0] == '/' ? path
                                          : QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

bool CAnvaraDoc::OnOpenDocument(const std::string& given) {
    // A relative name would lose its meaning once the directory changes.
    const std::string path = AbsolutePath(given);
    if (theEngine.m_pWorkPane) theEngine.m_pWorkPane->SetPlaying(0);
    // Texture names inside the model are found from the model's folder.
    const std::string folder = FolderPart(path);
    // A folder that cannot be entered leaves the directory as it was.
    if (!folder.empty()) (void)!chdir(folder.c_str());
    SetTitle(QString::fromStdString(path));
    const bool loaded = theEngine.LoadFile(path);
    if (!loaded && onRefused) onRefused(path, theEngine.LastLoadError());
    return loaded;
}

void CAnvaraDoc::OnFileOpen() {
    const std::string path = chooseModelFile(theEngine.m_modelFolder);
    if (path.empty()) return;
    if (!OnOpenDocument(path)) return;
    SetTitle(QFileInfo(QString::fromStdString(path)).fileName());
    if (onAddToRecentFiles) onAddToRecentFiles(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
}
