/*
 * Implements the save-picture and quick-picture commands. Both check Available and read the
 * current frame's RGBA pixels into a Picture. They then hand its Writer, a callback that
 * PNG-encodes those pixels into an open file, to the output code. SaveTo writes to a path chosen
 * in the dialog. OnQuickPicture has WriteNewOutput pick a free numbered name built by
 * PictureFileName. Each outcome ends in Saved or Failed, which put one line in the main frame's
 * prompt.
 */
#include "PictureCommands.h"

#include <QDir>
#include <QFileDialog>

#include <cstdint>
#include <vector>

#include "CommandStates.h"
#include "EngineClass.h"
#include "MainFrm.h"
#include "engine/Motion.h"
#include "output/OutputFile.h"
#include "output/PictureName.h"
#include "output/PicturesFolder.h"
#include "output/PngFile.h"
#include "res/CommandIds.h"
#include "res/Strings.h"

namespace {

// More pictures of one frame than anyone takes: past this F12 gives up
// rather than search on.
constexpr int kMostNumberedPictures = 9999;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString RunSaveDialog(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, Text(res::kPictureDialogTitle), QString(),
                       QStringLiteral("%1 (%2)").arg(Text(res::kPictureFilterName), Text(res::kPictureFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggested);
    // Cancel, or an accept with no file selected, both return an empty path, which OnSavePicture
    // treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

// The picture of the current frame; false when none can be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Read() { return theEngine.ReadFrame(&width, &height, &rgba); }
    // The returned writer captures this, so it must run while the Picture lives; both callers use
    // it within the same scope.
    OutputWriter Writer() const {
        return [this](std::FILE* file, std::string* reason) {
            return EncodePng(file, width, height, rgba.data(), reason);
        };
    }
};

}  // namespace

CPictureCommands::CPictureCommands(CMainFrame* frame) : choosePath(RunSaveDialog), m_frame(frame) {}

void CPictureCommands::Wire(CCommandStates* commands) {
    commands->OnTrigger(res::ID_FILE_SAVE_PICTURE, [this] { OnSavePicture(); });
    commands->OnTrigger(res::ID_FILE_QUICK_PICTURE, [this] { OnQuickPicture(); });
    commands->OnUpdateEnable(res::ID_FILE_SAVE_PICTURE, Available);
    commands->OnUpdateEnable(res::ID_FILE_QUICK_PICTURE, Available);
}

bool CPictureCommands::Available() { return theEngine.m_modelLoaded && theEngine.m_renderContext.rc; }

std::string CPictureCommands::PictureFileName(int number) {
    const CModel& model = theEngine.m_model;
    // Without a motion the frame is 0, and a model without a name gives an empty model part rather
    // than passing null on.
    const int frame = model.motion ? static_cast<int>(model.motion->ClampFrame(model.motion->currentFrame)) : 0;
    return PictureName(model.name ? model.name : "", frame, number);
}

void CPictureCommands::OnSavePicture() {
    if (!Available()) return;
    const QString name = QString::fromStdString(PictureFileName(1));
    const QString folder = QString::fromStdString(PicturesFolder());
    // The suggestion lands in the pictures folder only when that folder is known and exists;
    // otherwise the bare name is offered.
    const QString suggested = !folder.isEmpty() && QDir(folder).exists() ? QDir(folder).filePath(name) : name;
    const QString path = choosePath(m_frame, suggested);
    // Without a window manager nobody gives the window its keys back.
    m_frame->activateWindow();
    if (path.isEmpty()) return;
    SaveTo(path);
}

void CPictureCommands::SaveTo(const QString& path) {
    // The test ignores case, so "A.PNG" passes, and it runs before the frame is read, so a refused
    // name costs no read-back.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        Failed(path, Text(res::kPictureNotPng));
        return;
    }
    Picture picture;
    if (!picture.Read()) {
        Failed(path, Text(res::kPictureUnreadable));
        return;
    }
    std::string reason;
    if (WriteOutput(path.toStdString(), FileIdentities(), picture.Writer(), &reason))
        Saved(path);
    else
        Failed(path, QString::fromStdString(reason));
}

void CPictureCommands::OnQuickPicture() {
    if (!Available()) return;
    const std::string folder = PicturesFolder();
    if (folder.empty()) {
        Failed(QString(), Text(res::kNoPicturesFolder));
        return;
    }
    std::string reason;
    // MakeFolders names the part of the path that failed.
    if (!MakeFolders(folder, &reason)) {
        Failed(QString(), QString::fromStdString(reason));
        return;
    }
    const QString where = QString::fromStdString(folder);
    Picture picture;
    if (!picture.Read()) {
        Failed(where, Text(res::kPictureUnreadable));
        return;
    }
    std::string written;
    // PictureFileName serves as the namer, limited to 9999 numbers; on success written holds the
    // full path that was used.
    if (WriteNewOutput(folder, PictureFileName, kMostNumberedPictures, picture.Writer(), &written, &reason))
        Saved(QString::fromStdString(written));
    else
        Failed(where, QString::fromStdString(reason));
}

void CPictureCommands::Saved(const QString& path) { m_frame->SetPrompt(Text(res::kPictureSaved).arg(path)); }

void CPictureCommands::Failed(const QString& path, const QString& reason) {
    // For example, path "/tmp/a.png" with reason "X" gives "/tmp/a.png: X" inside the failure
    // text; an empty path leaves the reason alone.
    const QString why = path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
    m_frame->SetPrompt(Text(res::kPictureFailed).arg(why));
}
