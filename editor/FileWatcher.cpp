/*
 * Keeps a QFileSystemWatcher in step with a chosen set of files and their folders, and gathers
 * change notices behind a single-shot settle timer. SetFiles and SetEnabled change what is wanted
 * and call Apply, which adds or removes only the paths that differ from what the watcher holds.
 * File and folder signals both end in Changed, which records the file in m_changed and restarts
 * the timer. When the timer runs out, Settled hands the recorded files to the handler and clears
 * the set. Retry puts files back into that set so they come out with the next settle.
 */
#include "FileWatcher.h"

#include <QFileInfo>

CFileWatcher::CFileWatcher(int settleMs, QObject* parent) : QObject(parent), m_watcher(this) {
    m_watcher.setObjectName(QStringLiteral("fileWatcher"));
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &CFileWatcher::Settled);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CFileWatcher::OnFileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CFileWatcher::OnFolderChanged);
}

void CFileWatcher::SetFiles(const QStringList& files) {
    // Empty names and repeats are dropped before the comparison, so {"a", "", "a"} becomes {"a"}
    // and, when {"a"} is already set, the call does nothing.
    QStringList unique;
    for (const QString& file : files)
        if (!file.isEmpty() && !unique.contains(file)) unique.append(file);
    if (unique == m_files) return;
    m_files = unique;
    // Recorded changes of files that left the set are dropped, so Settled never reports them;
    // erase returns the following element, which keeps the loop going.
    for (auto changed = m_changed.begin(); changed != m_changed.end();)
        changed = m_files.contains(*changed) ? std::next(changed) : m_changed.erase(changed);
    Apply();
}

void CFileWatcher::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Turning off discards the waiting changes and stops the timer, so nothing is reported later;
    // Apply then removes every path, because wanted stays empty.
    if (!enabled) {
        m_settle.stop();
        m_changed.clear();
    }
    Apply();
}

QStringList CFileWatcher::WatchedPaths() const { return m_watcher.files() + m_watcher.directories(); }

void CFileWatcher::Apply() {
    QStringList wanted;
    if (m_enabled) {
        for (const QString& file : m_files) {
            // A missing file is skipped but its folder still goes in, so its later creation
            // arrives through directoryChanged.
            if (QFileInfo::exists(file)) wanted.append(file);
            const QString folder = QFileInfo(file).absolutePath();
            if (!wanted.contains(folder) && QFileInfo(folder).isDir()) wanted.append(folder);
        }
    }
    // Only the difference is removed and added, so a path watched before keeps its watch across
    // calls.
    const QStringList watched = WatchedPaths();
    QStringList gone, added;
    for (const QString& path : watched)
        if (!wanted.contains(path)) gone.append(path);
    for (const QString& path : wanted)
        if (!watched.contains(path)) added.append(path);
    if (!gone.isEmpty()) m_watcher.removePaths(gone);
    if (!added.isEmpty()) m_watcher.addPaths(added);
}

void CFileWatcher::OnFileChanged(const QString& path) {
    if (!m_enabled || !m_files.contains(path)) return;
    // A file replaced by a rename, or deleted, is no longer watched: the
    // name is watched again once a file bears it (now, or when its folder
    // says it has appeared).
    if (!m_watcher.files().contains(path) && QFileInfo::exists(path)) m_watcher.addPath(path);
    Changed(path);
}

void CFileWatcher::OnFolderChanged(const QString& folder) {
    if (!m_enabled) return;
    const QStringList watched = m_watcher.files();
    for (const QString& file : m_files) {
        // Only files in this folder that exist but are not watched yet are picked up; a change to
        // any other entry of the folder leaves the watched files alone.
        if (watched.contains(file) || QFileInfo(file).absolutePath() != folder || !QFileInfo::exists(file)) continue;
        m_watcher.addPath(file);
        Changed(file);
    }
}

void CFileWatcher::Changed(const QString& file) {
    m_changed.insert(file);
    m_settle.start();
}

void CFileWatcher::Retry(const QStringList& changed) {
    if (!m_enabled) return;
    for (const QString& file : changed)
        if (m_files.contains(file)) m_changed.insert(file);
    // The timer also restarts when changed adds nothing new but earlier changes are still waiting.
    if (!m_changed.isEmpty()) m_settle.start();
}

void CFileWatcher::Settled() {
    QStringList changed;
    // Walking m_files rather than the set gives the handler the files in the order SetFiles
    // received them.
    for (const QString& file : m_files)
        if (m_changed.contains(file)) changed.append(file);
    m_changed.clear();
    if (!changed.isEmpty() && m_settled) m_settled(changed);
}
