/*
 * Draws one cell of the colour popup: a swatch box or a text entry, depending on which constructor
 * made it. It redraws only when its highlighted or selected state actually changes. It takes no
 * mouse input, so every click and move lands on the popup, its parent.
 */
#include "ColourCell.h"

#include <QPainter>
#include <QPalette>

#include "ColourPalette.h"

CColourCell::CColourCell(quint32 colour, const QString& name, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_text(name), m_entry(false) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(name);
    setAccessibleName(name);
}

CColourCell::CColourCell(const QString& text, quint32 colour, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_text(text), m_entry(true) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

void CColourCell::SetHighlighted(bool on) {
    if (m_highlighted == on) return;
    m_highlighted = on;
    update();
}

void CColourCell::SetSelected(bool on) {
    if (m_selected == on) return;
    m_selected = on;
    update();
}

void CColourCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect all = rect();
    // Highlighted: a filled frame in the highlight colour, as menus show the
    // item under the mouse; selected: a sunken outline around the swatch.
    if (m_highlighted) {
        // Highlight wins over selection: a box that is both highlighted and selected shows only
        // the highlight fill.
        painter.fillRect(all, pal.color(QPalette::Highlight));
    } else if (m_selected) {
        painter.fillRect(all, pal.color(QPalette::Midlight));
        painter.setPen(pal.color(QPalette::Dark));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and bottom,
        // hence the -1 that keeps the outline inside the widget.
        painter.drawRect(all.adjusted(0, 0, -1, -1));
    }
    if (m_entry) {
        QRect inner = all.adjusted(2, 2, -2, -2);
        if (!m_highlighted) {
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
        }
        painter.setPen(pal.color(m_highlighted ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(inner, Qt::AlignCenter, m_text);
        return;
    }
    // An 18-pixel box leaves a 12 by 12 swatch.
    const QRect swatch = all.adjusted(3, 3, -3, -3);
    painter.fillRect(swatch, ColourToQColor(m_colour));
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
