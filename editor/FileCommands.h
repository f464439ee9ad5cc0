// The window's file commands beyond File > Open: reloading (F5, and by
// itself when the files change on disk, which the View menu turns off),
// files dropped on the window, and the next and previous model of the
// folder (Page Down, Page Up). It hooks itself to the main frame's command
// states, the work pane's lists and the document; the frame owns it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "FileReloader.h"

class CFileDrop;
class CFileWatcher;
class CMainFrame;
class CSingleDocTemplate;
class QWidget;

class CFileCommands : public QObject {
public:
    // Registers the commands' handlers and states with frame, which must
    // have been made (OnCreate), and watches what frame shows, when the
    // stored setting says so. docTemplate opens dropped models; its
    // document takes the title and recent file of the next model.
    CFileCommands(CMainFrame* frame, CSingleDocTemplate* docTemplate, int settleMs = 400);

    // F5: the model and the ticked motion read again.
    void Reload();
    // The model step (1 next, -1 previous) away in natural order in the
    // loaded model's folder, in the loaded model's place, with the camera,
    // the key list and the playback state kept. A model that is refused is
    // skipped (named in the prompt pane); when none can be opened the
    // loaded one stays. At either end the prompt pane says so.
    void OpenBeside(int step);
    // Turns watching on or off and stores the choice.
    void SetWatching(bool on);

    CFileWatcher* Watcher() const { return m_watcher; }
    CFileDrop* Drop() const { return m_drop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the watcher watches follows the model and the key list, once
    // the event loop comes back (many row changes make one update).
    void RequestRetarget();
    void Retarget();
    void OnFilesSettled(const QStringList& changed);
    // Puts changed off until the dialog, message box or menu that is open
    // now closes: a reload inside its event loop would pull the model from
    // under the edit it makes, or come in the middle of a load.
    void PutOff(const QStringList& changed, QWidget* blocker);
    void TakeUpPutOff();
    void Prompt(const QString& text);

    CMainFrame* m_frame;
    CSingleDocTemplate* m_docTemplate;
    CFileWatcher* m_watcher;
    CFileDrop* m_drop;
    CFileReloader m_reloader;
    bool m_retargetPending = false;
    QStringList m_putOff;
    QPointer<QWidget> m_blocker;
};
