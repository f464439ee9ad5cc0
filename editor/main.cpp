// anvara-window: the program's window.
#include <QApplication>

#include <cstdio>
#include <string>

#include "AnvaraApp.h"
#include "QtTranslation.h"
#include "WindowFont.h"
#include "WindowSystem.h"

int main(int argc, char** argv) {
    std::string reason;
    // This runs before QApplication exists, because the platform is picked from the environment
    // when QApplication is built.
    if (!ChooseWindowSystem(&reason)) {
        std::fprintf(stderr, "anvara: %s\n", reason.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Anvara");
    QApplication::setFont(WindowFont());
    InstallQtTranslation(&application);
    // It is installed before InitInstance, so a message box raised during start-up already shows
    // as a Qt dialog.
    InstallWindowMessageBox();
    // A failed start still goes through ExitInstance, with exit code 1.
    if (!theApp.InitInstance(argc, argv)) return theApp.ExitInstance(1);
    return theApp.ExitInstance(application.exec());
}
