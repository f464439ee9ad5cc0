/*
 * Sorts the URLs dropped on the main window into one model, motions and refusals, then carries
 * that plan out through the handlers it was given. The constructor installs the object as an event
 * filter on the window. Drag enter and drag move are accepted as copies whenever the data carries
 * URLs, and a drop is classified and carried out at once. Each path is opened as a regular file
 * and closed again before its name decides its kind.
 */
#include "FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include <cstdio>
#include <string>

#include "FileKinds.h"
#include "engine/FileReader.h"
#include "res/Strings.h"

namespace {

// Builds the "<name>: <reason>" form that every refusal takes.
QString Reason(const QString& name, const char* reason) { return name + QStringLiteral(": ") + QString::fromUtf8(reason); }

}  // namespace

CFileDrop::CFileDrop(QWidget* window, Handlers handlers)
    : QObject(window), m_window(window), m_handlers(std::move(handlers)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

DropPlan CFileDrop::Classify(const QList<QUrl>& urls) {
    DropPlan plan;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            plan.refusals.append(Reason(url.toDisplayString(), res::kNotLocalFile));
            continue;
        }
        const QString path = url.toLocalFile();
        const QString name = QFileInfo(path).fileName();
        const std::string encoded = QFile::encodeName(path).toStdString();
        // Opened, never read: a FIFO or a device is refused without blocking.
        std::string reason;
        // The checked open never reads; a null file comes back with reason filled in.
        std::FILE* file = OpenRegularFile(encoded.c_str(), nullptr, &reason);
        if (!file) {
            plan.refusals.append(Reason(name, reason.c_str()));
            continue;
        }
        std::fclose(file);
        // The kind goes by the encoded name alone: "a.Mby" matches neither spelling and is
        // refused.
        if (IsModelFileName(encoded)) {
            // The first model in drop order is kept, and each later one is refused.
            if (plan.model.isEmpty())
                plan.model = path;
            else
                plan.refusals.append(Reason(name, res::kSecondModel));
        } else if (IsMotionFileName(encoded)) {
            plan.motions.append(path);
        } else {
            plan.refusals.append(Reason(name, res::kNotModelOrMotion));
        }
    }
    return plan;
}

void CFileDrop::Drop(const DropPlan& plan) {
    QStringList said;
    if (!plan.model.isEmpty()) {
        const QString refused = m_handlers.openModel(plan.model);
        if (!refused.isEmpty()) said.append(refused);
    }
    if (!plan.motions.isEmpty()) m_handlers.addMotions(plan.motions);
    // The model's own reason is in the prompt pane already; the other
    // refusals go after it. A drop that went through is a command carried
    // out: what an earlier one said does not stay.
    if (!plan.refusals.isEmpty())
        m_handlers.prompt((said + plan.refusals).join(QStringLiteral("; ")));
    else if (said.isEmpty())
        m_handlers.prompt(QString::fromUtf8(res::kIdlePrompt));
}

bool CFileDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            // Without URLs the event is passed on unhandled, so other drags behave as before.
            if (!drag->mimeData()->hasUrls()) return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls()) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            Drop(Classify(drop->mimeData()->urls()));
            return true;
        }
        default: return QObject::eventFilter(watched, event);
    }
}
