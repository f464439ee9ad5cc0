/*
 * Lists the model files of a folder in natural order and returns the ones after or before a given
 * name, so the caller can step through the folder.
 */
#include "FolderModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "FileKinds.h"
#include "NaturalOrder.h"

QStringList ModelsBeside(const QString& path, int step) {
    const QFileInfo current(path);
    const QDir folder = current.absoluteDir();
    const QString name = current.fileName();
    QStringList names;
    // Folders named like models are left out here; links to files count.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (IsModelFileName(QFile::encodeName(entry).toStdString())) names.append(entry);
    // Strict NaturalLess leaves out the name itself: with "b1.mby", "b2.mby" and "b10.mby", and b2
    // current, step 1 gives b10 and step -1 gives b1.
    std::sort(names.begin(), names.end(), NaturalLess);

    QStringList beside;
    if (step > 0) {
        for (const QString& entry : names)
            if (NaturalLess(name, entry)) beside.append(folder.filePath(entry));
    } else {
        for (auto entry = names.crbegin(); entry != names.crend(); ++entry)
            if (NaturalLess(*entry, name)) beside.append(folder.filePath(*entry));
    }
    return beside;
}
