// Qt's own texts in Korean, like the rest of the window: the file dialogs,
// the message boxes' buttons, the standard context menus. Loaded at start
// whatever the user's locale, from Qt's translations folder (Debian's
// qt6-translations-l10n).
#pragma once

class QCoreApplication;

// Installs Qt's Korean translation (qtbase_ko.qm) on app. False, with a line
// on standard error, when it cannot be loaded: Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication* app);
