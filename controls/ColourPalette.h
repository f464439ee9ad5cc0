// The colour popup's palette: 40 named colours in the order the popup lays
// them out, 10 to a row, and the conversions between the popup's colour form
// (0x00BBGGRR, red in the low byte) and QColor.
#pragma once

#include <QColor>
#include <QtGlobal>

// What the default entry of a popup reports: no colour of the palette.
constexpr quint32 kDefaultColour = 0xFF000000u;

constexpr int kPaletteColourCount = 40;
constexpr int kPaletteColumns = 10;

struct CPaletteColour {
    quint32 colour;    // 0x00BBGGRR
    const char* name;  // shown as the box's tooltip; may end in a space
};

// Packs red, green and blue into 0x00BBGGRR.
constexpr quint32 MakePaletteColour(quint8 red, quint8 green, quint8 blue) {
    return static_cast<quint32>(red) | static_cast<quint32>(green) << 8 | static_cast<quint32>(blue) << 16;
}

// The colour at index (0 to kPaletteColourCount - 1); any other index is a
// programming error and yields colour 0.
const CPaletteColour& PaletteColour(int index);

// The index of the first palette colour equal to colour, or -1.
int FindPaletteColour(quint32 colour);

// The high byte is ignored: kDefaultColour converts to black.
QColor ColourToQColor(quint32 colour);
quint32 QColorToColour(const QColor& colour);
