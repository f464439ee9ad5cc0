#include "DocTemplate.h"

#include "MainFrm.h"
#include "res/Strings.h"

CSingleDocTemplate::CSingleDocTemplate() {
    m_document.onTitleChanged = [this](const QString& title) {
        if (m_frame) m_frame->setWindowTitle(title + " - " + QString::fromUtf8(res::kAppName));
    };
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

bool CSingleDocTemplate::MakeFrame() {
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->OnCreate()) {
        m_frame.reset();
        return false;
    }
    m_frame->SetOpenHandlers([this] { m_document.OnFileOpen(); }, nullptr);
    return true;
}

bool CSingleDocTemplate::OpenDocumentFile(const std::string& given) {
    const bool created = !m_frame;
    if (created && !MakeFrame()) return false;
    if (given.empty()) return m_document.OnNewDocument();
    // Taken before the open changes the current directory: the recent files
    // must get the file that was opened, not the name joined to its folder.
    const std::string path = CAnvaraDoc::AbsolutePath(given);
    if (!m_document.OnOpenDocument(path)) {
        if (created) m_frame.reset();
        return false;
    }
    m_document.SetPathName(path);
    return true;
}
