// The popup's palette: its size, the exact entries and the byte order of the
// colours it reports.
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include "controls/ColourPalette.h"

namespace {

// One expected palette entry: its index, its exact name, its components, and the packed value with
// red in the lowest byte, green in the next and blue in the third. For example, Brown is 165, 42,
// 0, so 0xA5 goes low and 0x2A next, giving 0x00002AA5.
struct Entry {
    int index;
    const char* name;
    int red, green, blue;
    quint32 packed;  // as a listener receives it
};

// A sample of the palette, including its first and last entries, checked field by field against
// the real palette.
const Entry kEntries[] = {
    {0, "Black", 0, 0, 0, 0x00000000},
    {1, "Brown", 165, 42, 0, 0x00002AA5},
    {9, "Orange", 255, 104, 32, 0x002068FF},
    {15, "Grey - 40", 102, 102, 102, 0x00666666},
    {20, "Aqua", 127, 255, 212, 0x00D4FF7F},
    {29, "Skyblue", 192, 255, 255, 0x00FFFFC0},
    {35, "Pale green ", 152, 251, 152, 0x0098FB98},
    {37, "Pale blue", 104, 131, 139, 0x008B8368},
    {39, "White", 255, 255, 255, 0x00FFFFFF},
};

TEST(ColourPalette, HoldsFortyColoursInRowsOfTen) {
    EXPECT_EQ(kPaletteColourCount, 40);
    EXPECT_EQ(kPaletteColumns, 10);
    QSet<QString> names;
    for (int i = 0; i < kPaletteColourCount; ++i) {
        const CPaletteColour& colour = PaletteColour(i);
        // The top byte of every packed colour must be zero.
        EXPECT_EQ(colour.colour >> 24, 0u) << i;
        names.insert(QString::fromUtf8(colour.name));
    }
    // A repeated name would leave the set smaller than 40.
    EXPECT_EQ(names.size(), kPaletteColourCount) << "every colour has a name of its own";
}

TEST(ColourPalette, EntriesAreExactWithRedInTheLowByte) {
    for (const Entry& entry : kEntries) {
        const CPaletteColour& colour = PaletteColour(entry.index);
        EXPECT_STREQ(colour.name, entry.name) << entry.index;
        EXPECT_EQ(colour.colour, entry.packed) << entry.name;
        // The packed value is checked four ways: the stored value, building it from the
        // components, a round trip through QColor, and a lookup back to this index.
        EXPECT_EQ(colour.colour, MakePaletteColour(entry.red, entry.green, entry.blue)) << entry.name;
        const QColor qt = ColourToQColor(colour.colour);
        EXPECT_EQ(qt, QColor(entry.red, entry.green, entry.blue)) << entry.name;
        EXPECT_EQ(QColorToColour(qt), entry.packed) << entry.name;
        EXPECT_EQ(FindPaletteColour(entry.packed), entry.index) << entry.name;
    }
}

TEST(ColourPalette, NameOfPaleGreenKeepsItsTrailingSpace) {
    // The trailing space is part of the expected name and must survive the UTF-8 conversion
    // untrimmed.
    EXPECT_EQ(QString::fromUtf8(PaletteColour(35).name), QStringLiteral("Pale green "));
}

TEST(ColourPalette, UnknownColoursAndIndicesFindNothing) {
    EXPECT_EQ(FindPaletteColour(0x00123456), -1);
    // kDefaultColour finds no palette entry, so it never matches a box.
    EXPECT_EQ(FindPaletteColour(kDefaultColour), -1);
    // Indices below zero or at the count still return an entry, whose colour is 0.
    EXPECT_EQ(PaletteColour(-1).colour, 0u);
    EXPECT_EQ(PaletteColour(kPaletteColourCount).colour, 0u);
    // The default colour converts to plain black in Qt.
    EXPECT_EQ(ColourToQColor(kDefaultColour), QColor(0, 0, 0));
}

}  // namespace
