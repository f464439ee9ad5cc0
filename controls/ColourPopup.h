// CColourPopup: a small window of 40 named colour boxes (10 x 4), with an
// optional "default" entry above them and a "custom colour" entry below that
// opens the colour dialog. It opens at a screen point, holds the mouse and the
// keyboard while open, and reports to whoever listens through three signals.
// Colours are 0x00BBGGRR (red in the low byte); kDefaultColour stands for the
// default entry.
#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class CColourCell;

class CColourPopup : public QWidget {
    Q_OBJECT

public:
    // Runs the colour dialog for the custom entry: starts from *colour and
    // returns true with the picked colour in *colour, or false when the user
    // cancelled. parent is the popup's parent widget.
    typedef std::function<bool(QWidget* parent, quint32* colour)> ColourDialogStep;

    // A popup object with no window yet; Create opens it.
    explicit CColourPopup(QWidget* parent = nullptr);
    // Creates the object and opens it at once (see Create).
    CColourPopup(const QPoint& screenPoint, quint32 initialColour, QWidget* parent, const QString& defaultText,
                 const QString& customText);

    // Opens the popup with its top-left corner at screenPoint, moved as far
    // as needed to keep it whole on the screen under that point. An empty
    // defaultText leaves the default entry out. The box of initialColour is
    // marked and highlighted (the custom entry when no box has it). Returns
    // false, changing nothing, when the popup is already open.
    bool Create(const QPoint& screenPoint, quint32 initialColour, QWidget* parent, const QString& defaultText,
                const QString& customText);

    // An owned popup belongs to its parent and only hides when it closes, so
    // it can be opened again; any other popup deletes itself (deleteLater)
    // once it has reported. Not owned at construction.
    void SetOwnedByParent(bool owned) { m_ownedByParent = owned; }
    bool IsOwnedByParent() const { return m_ownedByParent; }
    bool IsOpen() const { return isVisible(); }

    quint32 InitialColour() const { return m_initialColour; }
    // The highlighted cell: a palette index (0 to 39), kDefaultEntry,
    // kCustomEntry, or kNoCell.
    int Highlighted() const { return m_highlighted; }
    static constexpr int kNoCell = -1;
    static constexpr int kDefaultEntry = -2;
    static constexpr int kCustomEntry = -3;
    // The cell's rectangle in the popup's coordinates (empty when the popup
    // has no such cell).
    QRect CellRect(int cell) const;

    // Replaces the dialog every popup runs for its custom entry and returns
    // the previous step; an empty step restores the platform colour dialog.
    static ColourDialogStep SetColourDialogStep(ColourDialogStep step);

signals:
    // The highlight moved to another cell: its colour (the custom entry: the
    // initial colour; the default entry: kDefaultColour).
    void colourHighlighted(quint32 colour);
    // The user chose colour; the popup has closed already.
    void colourChosen(quint32 colour);
    // The user abandoned the choice (Esc, a click elsewhere, the application
    // losing focus, the colour dialog cancelled); the popup has closed already.
    void colourCancelled(quint32 initialColour);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildCells(const QString& defaultText, const QString& customText);
    void PlaceAt(const QPoint& screenPoint);
    CColourCell* Cell(int cell) const;
    int CellAt(const QPoint& point) const;
    void Highlight(int cell);
    int NextCell(int key) const;
    void Choose(int cell);
    void RunCustomDialog();
    void Finish(bool chosen, quint32 colour);
    void OnApplicationStateChanged(Qt::ApplicationState state);

    QVector<CColourCell*> m_boxes;
    CColourCell* m_defaultEntry = nullptr;
    CColourCell* m_customEntry = nullptr;
    quint32 m_initialColour = 0;
    int m_highlighted = kNoCell;
    int m_column = 0;               // the grid column up and down return to from an entry
    bool m_ownedByParent = false;
    bool m_pressedInside = false;   // a button went down on the popup since it opened
    bool m_finishing = false;       // reporting; hiding now is not an abandoned choice
};
