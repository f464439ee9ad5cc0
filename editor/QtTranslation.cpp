/*
 * Loads Qt's Korean base translation from Qt's translations folder and installs it on the
 * application. On failure it prints a line to standard error and leaves Qt's texts in English.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

bool InstallQtTranslation(QCoreApplication* app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(app);
    // By file name, not by the locale: the window speaks Korean everywhere.
    if (!translator->load(QStringLiteral("qtbase_ko"), folder) || !app->installTranslator(translator)) {
        std::fprintf(stderr, "anvara: Qt's Korean texts (qtbase_ko.qm in %s) cannot be loaded; Qt's dialogs speak English\n",
                     folder.toLocal8Bit().constData());
        // On failure the translator is deleted at once rather than left to its parent.
        delete translator;
        return false;
    }
    return true;
}
