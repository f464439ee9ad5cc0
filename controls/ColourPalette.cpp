/*
 * Holds the popup's fixed table of 40 named colours in row order, and converts between the packed
 * colour form and QColor. Lookups go by index (PaletteColour) or by exact packed value
 * (FindPaletteColour). Every table entry is built by MakePaletteColour, so its high byte is zero.
 */
#include "ColourPalette.h"

namespace {

// One block per row of the popup's grid.
const CPaletteColour kPalette[kPaletteColourCount] = {
    {MakePaletteColour(0, 0, 0), "Black"},
    {MakePaletteColour(165, 42, 0), "Brown"},
    {MakePaletteColour(0, 64, 64), "Dark Olive Green"},
    {MakePaletteColour(0, 85, 0), "Dark Green"},
    {MakePaletteColour(0, 0, 94), "Dark Teal"},
    {MakePaletteColour(0, 0, 139), "Dark blue"},
    {MakePaletteColour(75, 0, 130), "Indigo"},
    {MakePaletteColour(40, 40, 40), "Dark grey"},
    {MakePaletteColour(139, 0, 0), "Dark red"},
    {MakePaletteColour(255, 104, 32), "Orange"},

    {MakePaletteColour(139, 139, 0), "Dark yellow"},
    {MakePaletteColour(0, 147, 0), "Green"},
    {MakePaletteColour(56, 142, 142), "Teal"},
    {MakePaletteColour(0, 0, 255), "Blue"},
    {MakePaletteColour(123, 123, 192), "Blue-grey"},
    {MakePaletteColour(102, 102, 102), "Grey - 40"},
    {MakePaletteColour(255, 0, 0), "Red"},
    {MakePaletteColour(255, 173, 91), "Light orange"},
    {MakePaletteColour(50, 205, 50), "Lime"},
    {MakePaletteColour(60, 179, 113), "Sea green"},

    {MakePaletteColour(127, 255, 212), "Aqua"},
    {MakePaletteColour(125, 158, 192), "Light blue"},
    {MakePaletteColour(128, 0, 128), "Violet"},
    {MakePaletteColour(127, 127, 127), "Grey - 50"},
    {MakePaletteColour(255, 192, 203), "Pink"},
    {MakePaletteColour(255, 215, 0), "Gold"},
    {MakePaletteColour(255, 255, 0), "Yellow"},
    {MakePaletteColour(0, 255, 0), "Bright green"},
    {MakePaletteColour(64, 224, 208), "Turquoise"},
    {MakePaletteColour(192, 255, 255), "Skyblue"},

    {MakePaletteColour(72, 0, 72), "Plum"},
    {MakePaletteColour(192, 192, 192), "Light grey"},
    {MakePaletteColour(255, 228, 225), "Rose"},
    {MakePaletteColour(210, 180, 140), "Tan"},
    {MakePaletteColour(255, 255, 224), "Light yellow"},
    // The trailing space is part of the name users have seen in the tooltip.
    {MakePaletteColour(152, 251, 152), "Pale green "},
    {MakePaletteColour(175, 238, 238), "Pale turquoise"},
    {MakePaletteColour(104, 131, 139), "Pale blue"},
    {MakePaletteColour(230, 230, 250), "Lavender"},
    {MakePaletteColour(255, 255, 255), "White"},
};

// Returned by reference for an index out of range, so the caller always gets a valid object.
const CPaletteColour kNoColour = {0, ""};

}  // namespace

const CPaletteColour& PaletteColour(int index) {
    if (index < 0 || index >= kPaletteColourCount) return kNoColour;
    return kPalette[index];
}

// A linear scan over the 40 entries. No entry has its high byte set, so kDefaultColour is never
// found and yields -1.
int FindPaletteColour(quint32 colour) {
    for (int i = 0; i < kPaletteColourCount; ++i) {
        if (kPalette[i].colour == colour) return i;
    }
    return -1;
}

// Unpacks the low three bytes: 0x002068FF (MakePaletteColour(255, 104, 32)) gives red 255, green
// 104 and blue 32.
QColor ColourToQColor(quint32 colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

quint32 QColorToColour(const QColor& colour) {
    // toRgb comes first, so a colour given in HSV or another spec still yields its red, green and
    // blue; alpha is dropped.
    const QColor rgb = colour.toRgb();
    return MakePaletteColour(static_cast<quint8>(rgb.red()), static_cast<quint8>(rgb.green()),
                             static_cast<quint8>(rgb.blue()));
}
