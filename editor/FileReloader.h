// Reading the files the window shows again, keeping what the user made of
// them: the model read anew takes the loaded one's place only when its file
// is accepted (a refused file leaves the old model loaded and drawn and
// says why), and the camera, the key list with its tick, the selected tab
// and the playback state stay. A reload also keeps each mesh's visibility
// and colour, matched by the mesh's name; material edits come from the file
// again.
#pragma once

#include <QString>

#include <functional>

class CMotionDlg;

class CFileReloader {
public:
    // pane: the work pane whose mesh and key lists are kept; prompt: where
    // a reason or a note goes (the status bar's prompt pane).
    CFileReloader(CMotionDlg* pane, std::function<void(const QString&)> prompt);

    // Reads the loaded model and the ticked motion again (F5). False, with
    // "<file>: <reason>" in the prompt, when the model's file is refused
    // or no model is loaded.
    bool Reload();
    // Puts the model at path in the loaded one's place, keeping the camera,
    // the key list and the playback state; the meshes keep their looks
    // (matched by name) when keepMeshes is set, else they start hidden and
    // white as after any load. A motion that was shown is read again for the
    // new model. False, changing nothing and prompting nothing, when path is
    // refused: theEngine.LastLoadError() says why.
    bool Replace(const QString& path, bool keepMeshes);
    // Reads the ticked motion again when a motion is shown: a playing one
    // plays on, a stopped one shows the frame it showed (the last frame of
    // a shorter motion). False when there was nothing to read or the motion
    // was refused (the pane says why and stops playback).
    bool ReloadMotion();

    // The full path of the motion that plays: the last ticked key row's.
    // Empty when no row is ticked.
    QString TickedMotion() const;
    // The loaded model's file as the bridge holds it; empty without one.
    static QString LoadedModel();
    // "<file name>: <reason>" for path, which theEngine has just refused.
    static QString Refusal(const QString& path);

private:
    // Reads the ticked motion again for a model that shows frame shownFrame
    // of a motion (stopped) or plays one.
    bool ReadMotionAgain(float shownFrame);

    CMotionDlg* m_pane;
    std::function<void(const QString&)> m_prompt;
};
