#include "WindowSystem.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "platform/MessageBox.h"

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool ChooseWindowSystem(std::string* reason) {
    if (IsSet("QT_QPA_PLATFORM")) {
        // The user's (or a test's) choice; only the X11 one needs a display.
        if (std::strncmp(std::getenv("QT_QPA_PLATFORM"), "xcb", 3) != 0 || IsSet("DISPLAY")) return true;
    } else if (IsSet("DISPLAY")) {
        // Also in a Wayland session: the view draws with GLX, through XWayland.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    *reason = IsSet("WAYLAND_DISPLAY") ? "no X display (DISPLAY is not set; the view needs X11 or XWayland)"
                                       : "no display to show the window on (DISPLAY is not set)";
    return false;
}

void InstallWindowMessageBox() {
    platform::SetMessageBoxSink([](const std::string& text, const std::string& caption, unsigned style) {
        QWidget* parent = QApplication::activeWindow();
        // The icon is a field, not a set of flags: a warning (0x30) shares a bit with an error (0x10).
        const unsigned kind = style & platform::MB_ICONMASK;
        const QMessageBox::Icon icon = kind == platform::MB_ICONERROR     ? QMessageBox::Critical
                                       : kind == platform::MB_ICONWARNING ? QMessageBox::Warning
                                                                          : QMessageBox::Information;
        QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                        parent);
        box.exec();
        return platform::IDOK;
    });
}
