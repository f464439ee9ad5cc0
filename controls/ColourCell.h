// CColourCell: one place the colour popup's highlight can rest on: a colour
// box of the grid, or a full-width text entry (the default and the custom
// colour). It only draws itself; the popup does the hit-testing and the
// keyboard, so the cell lets every mouse event through to it.
#pragma once

#include <QString>
#include <QWidget>

class CColourCell : public QWidget {
public:
    // A colour box: shows colour (0x00BBGGRR), with name as its tooltip and
    // accessible name.
    CColourCell(quint32 colour, const QString& name, QWidget* parent);
    // A text entry that reports colour when chosen or highlighted.
    CColourCell(const QString& text, quint32 colour, QWidget* parent);

    quint32 Colour() const { return m_colour; }
    bool IsEntry() const { return m_entry; }
    QString Text() const { return m_text; }

    // The highlight follows the keyboard and the mouse; "selected" marks the
    // box of the colour the popup opened with.
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    void SetSelected(bool on);
    bool IsSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 m_colour;
    QString m_text;
    bool m_entry;
    bool m_highlighted = false;
    bool m_selected = false;
};
