// Saving the view as a PNG picture: File > "화면 저장..." through a save
// dialog, and F12 at once into the user's pictures folder as MODEL-FRAME.png
// (MODEL-FRAME-2.png and on when the name is taken, never replacing a
// file). The picture is the view's own pixels at its size, drawn and read
// back through theEngine; it is written by the same rules as
// `anvara --render --output` (output/OutputFile.h). The prompt pane says
// where the picture went, or why it did not. Both commands are offered
// while a model is loaded.
#pragma once

#include <QString>

#include <functional>
#include <string>

class CCommandStates;
class CMainFrame;
class QWidget;

class CPictureCommands {
public:
    explicit CPictureCommands(CMainFrame* frame);

    // Registers the two commands' handlers and command states.
    void Wire(CCommandStates* commands);

    // The save dialog: returns the chosen path, or an empty string when the
    // user cancels. suggested is the default file name. Tests replace it.
    std::function<QString(QWidget* parent, const QString& suggested)> choosePath;

    // File > "화면 저장...": asks for a file (offering MODEL-FRAME.png in
    // the pictures folder) and writes the picture there, replacing a file
    // the dialog has confirmed. A name that does not end in ".png" is
    // refused: the dialog must never make a picture of a model, motion or
    // texture file.
    void OnSavePicture();
    // F12: writes the picture into the pictures folder (made when missing)
    // under the first free MODEL-FRAME name.
    void OnQuickPicture();

    // Offered while a model is loaded and the view has a GL context.
    static bool Available();
    // MODEL-FRAME.png's number-th name for the model and frame now shown:
    // the model file's name without its extension, and the frame of the
    // current pose (0 without a motion).
    static std::string PictureFileName(int number);

private:
    // Writes the picture to path through the output rules; the prompt pane
    // says what happened.
    void SaveTo(const QString& path);
    // What the prompt pane says: where the picture went, or why it did not
    // ("file: reason", or the reason alone without a file).
    void Saved(const QString& path);
    void Failed(const QString& path, const QString& reason);

    CMainFrame* m_frame;
};
