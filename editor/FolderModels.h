// The models that lie beside a model in its folder, for stepping from one
// to the next: the files whose names end exactly in ".mby" or ".MBY" (the
// spellings a load accepts), in natural order (NaturalOrder.h).
#pragma once

#include <QString>
#include <QStringList>

// The full paths of the models of path's folder that come after path's
// name in natural order (step 1), or before it, nearest first (step -1).
// path itself need not exist any more: its name still has its place.
// Empty at that end of the folder, or when the folder cannot be listed.
QStringList ModelsBeside(const QString& path, int step);
