// The font of the program's windows and dialogs: Gulim at 9 points, or
// NanumGothic where Gulim is not installed (Debian: fonts-nanum), so Korean
// text always has glyphs.
#pragma once

#include <QFont>

QFont WindowFont();
