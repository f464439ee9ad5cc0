/*
 * Wires the reload, next and previous model, and watch-files commands to their handlers, and keeps
 * a file watcher aimed at the loaded model and every key-list motion. When watched files settle
 * after a change, the model is reloaded with its ticked motion, or only the ticked motion is read
 * again. While a popup or modal widget is open, those changes are held back and handed to the
 * watcher again once that widget hides or is destroyed. Retargeting is queued, so a burst of list
 * changes makes a single update.
 */
#include "FileCommands.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTreeWidget>

#include "AnvaraDoc.h"
#include "CommandStates.h"
#include "DocTemplate.h"
#include "EngineClass.h"
#include "FileDrop.h"
#include "FileWatcher.h"
#include "FolderModels.h"
#include "KeyKeeper.h"
#include "MainFrm.h"
#include "MeaterialTreeCtrl.h"
#include "MotionDlg.h"
#include "WatchSetting.h"
#include "ListCtrlEx.h"
#include "platform/Registry.h"
#include "res/CommandIds.h"
#include "res/Strings.h"

using namespace res;

namespace {

// Paths are made absolute so the loaded model, the key rows and the watcher's reports compare as
// equal strings; an empty path is passed through unchanged.
QString Absolute(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }

}  // namespace

CFileCommands::CFileCommands(CMainFrame* frame, CSingleDocTemplate* docTemplate, int settleMs)
    : QObject(frame),
      m_frame(frame),
      m_docTemplate(docTemplate),
      m_watcher(new CFileWatcher(settleMs, this)),
      m_drop(nullptr),
      m_reloader(frame->WorkPane(), [this](const QString& text) { Prompt(text); }) {
    setObjectName(QStringLiteral("fileCommands"));
    m_watcher->SetEnabled(ReadWatchFilesSetting());
    m_watcher->SetSettledHandler([this](const QStringList& changed) { OnFilesSettled(changed); });

    CFileDrop::Handlers drop;
    drop.openModel = [this](const QString& path) {
        // An empty string tells the drop that the model opened; otherwise the refusal is built
        // from the engine's last load error.
        if (m_docTemplate->OpenDocumentFile(QFile::encodeName(path).toStdString())) return QString();
        return CFileReloader::Refusal(path);
    };
    drop.addMotions = [this](const QStringList& paths) { m_frame->WorkPane()->AddKeyFiles(paths); };
    drop.prompt = [this](const QString& text) { Prompt(text); };
    m_drop = new CFileDrop(frame, drop);

    CCommandStates* commands = frame->Commands();
    // Reload and the folder steps are enabled only while the engine has a model loaded.
    const auto loaded = [] { return theEngine.m_modelLoaded != 0; };
    commands->OnTrigger(ID_FILE_RELOAD, [this] { Reload(); });
    commands->OnTrigger(ID_FILE_NEXT_MODEL, [this] { OpenBeside(1); });
    commands->OnTrigger(ID_FILE_PREV_MODEL, [this] { OpenBeside(-1); });
    for (int id : {ID_FILE_RELOAD, ID_FILE_NEXT_MODEL, ID_FILE_PREV_MODEL}) commands->OnUpdateEnable(id, loaded);
    commands->OnTrigger(ID_VIEW_WATCH_FILES, [this] { SetWatching(!m_watcher->IsEnabled()); });
    commands->OnUpdateCheck(ID_VIEW_WATCH_FILES, [this] { return m_watcher->IsEnabled(); });

    // What is watched follows every model load (each one refills the mesh
    // list, or empties it when refused) and every key-list row. The lists'
    // models report changes even while the lists' own signals are blocked.
    CMotionDlg* pane = frame->WorkPane();
    QAbstractItemModel* meshes = pane->GetMeshList()->model();
    QAbstractItemModel* keys = pane->GetKeyList()->model();
    connect(meshes, &QAbstractItemModel::modelReset, this, &CFileCommands::RequestRetarget);
    connect(keys, &QAbstractItemModel::modelReset, this, &CFileCommands::RequestRetarget);
    connect(keys, &QAbstractItemModel::rowsInserted, this, &CFileCommands::RequestRetarget);
    connect(keys, &QAbstractItemModel::rowsRemoved, this, &CFileCommands::RequestRetarget);

    // Page Up and Page Down scroll a list that has the focus; elsewhere in
    // the window they step through the folder's models.
    auto* keeper = new CKeyKeeper({Qt::Key_PageDown, Qt::Key_PageUp}, this);
    for (QWidget* list : std::initializer_list<QWidget*>{pane->GetMeshList(), pane->GetKeyList(), pane->GetNodeTree(),
                                                         pane->GetMaterialTree()})
        keeper->Watch(list);

    // The first target is set at once, so what the frame shows now is watched without waiting for
    // a list change.
    Retarget();
}

void CFileCommands::Prompt(const QString& text) { m_frame->SetPrompt(text); }

void CFileCommands::Reload() { m_reloader.Reload(); }

void CFileCommands::OpenBeside(int step) {
    const QString current = CFileReloader::LoadedModel();
    // Without a loaded model or its file name there is no folder to step through.
    if (!theEngine.m_modelLoaded || current.isEmpty()) return;
    const QStringList candidates = ModelsBeside(current, step);
    // No candidates means nothing lies in that direction, so the prompt names the end that was
    // reached.
    if (candidates.isEmpty()) {
        Prompt(QString::fromUtf8(step > 0 ? kLastModelInFolder : kFirstModelInFolder));
        return;
    }
    // A broken model is skipped rather than stopped at: the next press
    // would only meet it again.
    QStringList refusals;
    for (const QString& path : candidates) {
        // keepMeshes is false, so the new model's meshes start as any load leaves them; the
        // document takes the new path only after the model is in.
        if (m_reloader.Replace(path, false)) {
            m_docTemplate->Document()->SetPathName(QFile::encodeName(path).toStdString());
            // Skipped models are named only when a later one opened; when every candidate fails,
            // only the joined refusals are shown below.
            if (!refusals.isEmpty()) Prompt(QString::fromUtf8(kModelsSkipped).arg(refusals.join(QStringLiteral("; "))));
            return;
        }
        refusals.append(CFileReloader::Refusal(path));
    }
    Prompt(refusals.join(QStringLiteral("; ")));
}

void CFileCommands::SetWatching(bool on) {
    m_watcher->SetEnabled(on);
    // The watcher switches even when the setting can't be stored, and the prompt then shows the
    // store's error.
    if (!WriteWatchFilesSetting(on)) Prompt(QString::fromStdString(platform::RegistrySaveError()));
    m_frame->Commands()->RequestUpdate();
}

void CFileCommands::RequestRetarget() {
    // One queued Retarget at a time: five rowsInserted signals in one pass set the flag once and
    // queue one call.
    if (m_retargetPending) return;
    m_retargetPending = true;
    QMetaObject::invokeMethod(this, [this] { Retarget(); }, Qt::QueuedConnection);
}

void CFileCommands::Retarget() {
    // Cleared first, so any list change from here on queues a fresh retarget.
    m_retargetPending = false;
    QStringList files;
    // Without a model the list stays empty, so the watcher watches nothing.
    if (theEngine.m_modelLoaded) {
        files.append(Absolute(CFileReloader::LoadedModel()));
        const QTreeWidget* keys = m_frame->WorkPane()->GetKeyList();
        // Column 1 of each key row holds the motion's path, as TickedMotion reads it too.
        for (int row = 0; row < keys->topLevelItemCount(); ++row) files.append(Absolute(keys->topLevelItem(row)->text(1)));
    }
    m_watcher->SetFiles(files);
    // The commands that need a model follow the load.
    m_frame->Commands()->RequestUpdate();
}

void CFileCommands::OnFilesSettled(const QStringList& changed) {
    // A popup menu is checked first, then a modal dialog or message box; either one defers the
    // changes.
    QWidget* blocker = QApplication::activePopupWidget();
    if (!blocker) blocker = QApplication::activeModalWidget();
    if (blocker) {
        PutOff(changed, blocker);
        return;
    }
    if (!theEngine.m_modelLoaded) return;
    // A change to the model itself wins: Reload reads the model and the ticked motion together, so
    // the motion check below is skipped.
    if (changed.contains(Absolute(CFileReloader::LoadedModel()))) {
        // The ticked motion is read again with the model.
        m_reloader.Reload();
        return;
    }
    // Only the motion that plays matters; changes to unticked key rows are ignored, and the prompt
    // speaks only when the re-read succeeded.
    const QString ticked = Absolute(m_reloader.TickedMotion());
    if (!ticked.isEmpty() && changed.contains(ticked) && m_reloader.ReloadMotion())
        Prompt(QString::fromUtf8(kReloaded).arg(QFileInfo(ticked).fileName()));
}

void CFileCommands::PutOff(const QStringList& changed, QWidget* blocker) {
    // Files are merged without duplicates, so a file that changes twice while blocked is retried
    // once.
    for (const QString& file : changed)
        if (!m_putOff.contains(file)) m_putOff.append(file);
    // A different blocker replaces the old one, whose filter is removed, so only the newest
    // blocker's Hide triggers the retry.
    if (m_blocker == blocker) return;
    if (m_blocker) m_blocker->removeEventFilter(this);
    m_blocker = blocker;
    blocker->installEventFilter(this);
    // UniqueConnection keeps a blocker that is met again from connecting twice; destroyed covers a
    // widget deleted without a Hide reaching the filter.
    connect(blocker, &QObject::destroyed, this, &CFileCommands::TakeUpPutOff, Qt::UniqueConnection);
}

void CFileCommands::TakeUpPutOff() {
    if (m_blocker) m_blocker->removeEventFilter(this);
    m_blocker = nullptr;
    // Everything held back is handed to the watcher in one Retry, and the list is emptied for the
    // next blocker.
    m_watcher->Retry(m_putOff);
    m_putOff.clear();
}

bool CFileCommands::eventFilter(QObject* watched, QEvent* event) {
    // The event is never consumed: the base result lets the blocker hide as usual.
    if (watched == m_blocker && event->type() == QEvent::Hide) TakeUpPutOff();
    return QObject::eventFilter(watched, event);
}
