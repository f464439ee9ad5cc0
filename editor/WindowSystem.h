// Choosing the window system before the first Qt object exists, and the
// message box that shows in the window.
#pragma once

#include <string>

// Asks Qt for its X11 platform in a Wayland session (the view renders with
// GLX) unless the user chose a platform. False, with a one-line reason,
// when there is no display to show the window on.
bool ChooseWindowSystem(std::string* reason);

// Makes platform::ShowMessageBox show a Qt message box over the main window.
void InstallWindowMessageBox();
