// The program's pictures, drawn in code: toolbar buttons, the work pane's
// tree icons, the settings dialog's buttons and the application icon.
#pragma once

#include <QIcon>

namespace res {

// The picture of a toolbar command or an icon resource (ids in
// CommandIds.h); a null icon for an id without one.
QIcon Icon(int id);

// The application's icon (main window, desktop entry).
QIcon AppIcon();

}  // namespace res
