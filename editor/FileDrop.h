// Files dropped on the main window: a model opens as File > Open opens it,
// motions join the key list as Key Add adds them, and anything else is
// refused with a reason in the prompt pane. Every dropped path goes through
// the checked open first, so a FIFO, a folder or a file that has vanished
// is named with its reason and never read, let alone waited on.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

// What a drop comes to: at most one model to open, the motions to add (in
// the order dropped), and one "<name>: <reason>" per refused item.
struct DropPlan {
    QString model;
    QStringList motions;
    QStringList refusals;
};

class CFileDrop : public QObject {
public:
    struct Handlers {
        // Opens a model through the document. Empty when it opened, else
        // "<name>: <reason>" (which the document has shown already).
        std::function<QString(const QString& path)> openModel;
        // Appends rows to the key list.
        std::function<void(const QStringList& paths)> addMotions;
        // Shows a text in the prompt pane.
        std::function<void(const QString& text)> prompt;
    };

    // Makes window accept drops and takes its drag and drop events.
    CFileDrop(QWidget* window, Handlers handlers);

    // Sorts the dropped URLs: a local file that opens as a regular file and
    // is named ".mby" or ".MBY" is the model (a second one is refused),
    // ".key" or ".KEY" a motion; everything else is refused: URLs that are
    // not local files, and files the checked open refuses or whose names
    // are neither.
    static DropPlan Classify(const QList<QUrl>& urls);

    // Carries a plan out: the model first (its load empties the key list),
    // then the motions, then the refusals in the prompt pane (after the
    // model's own reason when the model was refused too); with nothing
    // refused the prompt pane is back at rest.
    void Drop(const DropPlan& plan);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Handlers m_handlers;
};
