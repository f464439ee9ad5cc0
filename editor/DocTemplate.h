// The single-document template: the one main window with its view and the
// one document. Opening a file (from the command line, a recent file or at
// start-up with none) goes through OpenDocumentFile, which makes the window
// the first time.
#pragma once

#include <memory>
#include <string>

#include "AnvaraDoc.h"

class CMainFrame;

class CSingleDocTemplate {
public:
    CSingleDocTemplate();
    ~CSingleDocTemplate();

    // Opens path into the document, or a new document when path is empty.
    // The first call makes the main window (false when it cannot be made).
    // A refused file made on that first call destroys the window again, as a
    // program that could not open its file never shows one; later refusals
    // keep the window and the document as the load left them. On success
    // the document is titled with the file's name and the path goes to the
    // recent files.
    bool OpenDocumentFile(const std::string& path);

    CMainFrame* Frame() const { return m_frame.get(); }
    CAnvaraDoc* Document() { return &m_document; }

private:
    bool MakeFrame();

    CAnvaraDoc m_document;
    std::unique_ptr<CMainFrame> m_frame;
};
