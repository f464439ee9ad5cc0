// Watches the files the window shows (the model and the motions of the key
// list) through the system's notifications (QFileSystemWatcher, inotify
// underneath) and reports them once their writing has settled: every change
// restarts a short single-shot timer, and the files changed meanwhile are
// reported together when it runs out. A file replaced by a rename (an atomic
// save) is watched again under its name, and so is one deleted and made
// anew: the folders of the watched files are watched too. Nothing runs
// while nothing changes: no polling, no periodic timer.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

class CFileWatcher : public QObject {
public:
    // settleMs: how long a file must stay unchanged before it is reported.
    explicit CFileWatcher(int settleMs = 400, QObject* parent = nullptr);

    // Watches exactly these files (absolute paths) and their folders; files
    // that do not exist now are watched from when they appear. Changes
    // already seen to a file no longer in the set are forgotten.
    void SetFiles(const QStringList& files);
    QStringList Files() const { return m_files; }

    // Off: nothing is watched and nothing is reported until it is turned on
    // again (changes made meanwhile are not reported then either).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Called with the files that changed once their writing has settled,
    // in the order they were set.
    void SetSettledHandler(std::function<void(const QStringList& changed)> settled) {
        m_settled = std::move(settled);
    }
    // Reports the files again after the settle time: for a receiver that
    // could not act on them when they came.
    void Retry(const QStringList& changed);

    // The paths the system watches now (files and folders); for tests.
    QStringList WatchedPaths() const;
    bool SettlePending() const { return m_settle.isActive(); }

private:
    void Apply();
    void OnFileChanged(const QString& path);
    void OnFolderChanged(const QString& folder);
    void Changed(const QString& file);
    void Settled();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QStringList m_files;
    QSet<QString> m_changed;
    bool m_enabled = true;
    std::function<void(const QStringList&)> m_settled;
};
