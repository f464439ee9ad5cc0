/*
 * The window font is the resource family and size, with a second family Qt falls back on.
 */
#include "WindowFont.h"

#include <QStringList>

#include "res/Strings.h"

QFont WindowFont() {
    QFont font(QString::fromUtf8(res::kFontFamily), res::kFontPoints);
    font.setFamilies({QString::fromUtf8(res::kFontFamily), QString::fromUtf8(res::kFallbackFontFamily)});
    return font;
}
