// What a colour swatch shows, for the widget suites (Qt; header only): the
// work pane's mesh list and material tree draw a swatch as a small icon of
// one colour.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "editor/ColourRef.h"

// The middle pixel of the icon drawn at 16x16 in mode.
inline QRgb IconPixel(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(16, 16, mode).toImage().pixel(8, 8);
}

// The colour a swatch of colour shows (a COLORREF keeps red in its low byte).
inline QRgb SwatchRgb(COLORREF colour) { return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
