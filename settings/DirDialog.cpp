#include "DirDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The file dialog in folder mode, refusing to accept a folder that
// IsSelectionValid turned down (the dialog re-enables its own button as the
// user types, so a disabled button alone is not enough).
class CFolderBrowser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool m_selectionValid = true;

    void accept() override {
        if (m_selectionValid) QFileDialog::accept();
    }
};

// Keeps the OK button off while the folder under the cursor is not valid:
// the dialog turns its button back on by itself whenever it sees fit.
class COkButtonGuard : public QObject {
public:
    explicit COkButtonGuard(QPushButton* button) : QObject(button), m_button(button) {
        button->installEventFilter(this);
    }
    void SetValid(bool valid) {
        m_valid = valid;
        m_button->setEnabled(valid);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && !m_valid && m_button->isEnabled()) m_button->setEnabled(false);
        return false;
    }

private:
    QPushButton* m_button;
    bool m_valid = true;
};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

bool IsInside(const QString& folder, const QString& root) {
    const QString clean = QDir::cleanPath(folder);
    const QString cleanRoot = QDir::cleanPath(root);
    return clean == cleanRoot || clean.startsWith(cleanRoot.endsWith('/') ? cleanRoot : cleanRoot + '/');
}

QPushButton* AcceptButton(QFileDialog& dialog) {
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

}  // namespace

CDirDialog::CDirDialog() : m_imageIndex(0), m_showStatus(false) {}

CDirDialog::~CDirDialog() = default;

bool CDirDialog::IsSelectionValid(const char* /*path*/, std::string& /*statusText*/) { return true; }

bool CDirDialog::DoBrowse(QWidget* parent) {
    if (!m_initialFolder.empty() && (m_initialFolder.back() == '\\' || m_initialFolder.back() == '/')) {
        m_initialFolder.pop_back();
    }
    const QString root = FromUtf8(m_rootFolder);
    if (!root.isEmpty() && !QFileInfo(root).isDir()) return false;

    CFolderBrowser dialog(parent);
    dialog.setObjectName("folderBrowser");
    // The same dialog everywhere, whatever the desktop offers natively.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString prompt = m_prompt.empty() ? QStringLiteral("Open") : FromUtf8(m_prompt);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    dialog.setWindowTitle(m_windowTitle.empty() ? prompt : FromUtf8(m_windowTitle));

    QString start = FromUtf8(m_initialFolder);
    if (start.isEmpty()) start = root;
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!QFileInfo(start).isDir()) start = QDir::homePath();
    }
    if (!root.isEmpty()) {
        if (!IsInside(start, root)) start = root;
        dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
        // The tree has its root here: going above it brings the user back.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, root](const QString& folder) {
            if (!IsInside(folder, root)) dialog.setDirectory(root);
        });
    }
    dialog.setDirectory(start);

    QLabel* status = nullptr;
    if (m_showStatus) {
        status = new QLabel(&dialog);
        status->setObjectName("browseStatus");
        status->setAccessibleName("browse status");
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    QPushButton* accept = AcceptButton(dialog);
    COkButtonGuard* ok = accept ? new COkButtonGuard(accept) : nullptr;
    const auto selectionChanged = [this, &dialog, status, ok](const QString& current) {
        const QString folder = current.isEmpty() ? dialog.directory().absolutePath() : current;
        std::string statusText;
        const bool valid = IsSelectionValid(folder.toUtf8().constData(), statusText);
        dialog.m_selectionValid = valid;
        if (status) status->setText(FromUtf8(statusText));
        if (ok) ok->SetValid(valid);
    };
    // The folder under the cursor changes when the user picks an entry of the
    // listing, and whenever the listing shows another folder, however the
    // dialog got there (the model hears of every way, the dialog's own
    // signals of the user's navigation only).
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, selectionChanged);
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, selectionChanged);
    } else {
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, selectionChanged);
    }
    selectionChanged(QString());

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
    const QByteArray path = QDir::cleanPath(chosen.front()).toUtf8();
    m_path.assign(path.constData(), static_cast<std::size_t>(path.size()));
    m_imageIndex = 0;
    return true;
}
