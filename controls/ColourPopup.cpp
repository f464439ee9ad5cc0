/*
 * Runs the colour popup, a frameless popup window. It builds its cells (an optional default entry,
 * the 4 by 10 grid and a custom entry), places itself at a screen point, and moves one highlight
 * by mouse or arrow keys. A chosen box or entry, or a colour picked in the custom dialog, emits
 * colourChosen. Escape, a click outside, a hide by Qt or the application going inactive each emit
 * colourCancelled with the opening colour. Every ending goes through Finish.
 */
#include "ColourPopup.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <qdrawutil.h>

#include "ColourCell.h"
#include "ColourPalette.h"

namespace {

constexpr int kBoxSize = 18;
constexpr int kRows = kPaletteColourCount / kPaletteColumns;
// The popup draws its own edge; no platform may add a frame around it, or
// the point it opens at would no longer be its corner.
constexpr Qt::WindowFlags kPopupFlags = Qt::Popup | Qt::FramelessWindowHint;

// QColorDialog::getColor returns an invalid QColor when cancelled; *colour is then left unchanged
// and the result is false.
bool RunPlatformColourDialog(QWidget* parent, quint32* colour) {
    const QColor picked = QColorDialog::getColor(ColourToQColor(*colour), parent);
    if (!picked.isValid()) return false;
    *colour = QColorToColour(picked);
    return true;
}

CColourPopup::ColourDialogStep& DialogStep() {
    // A function-local static, so the step exists from its first use, and SetColourDialogStep can
    // swap it for the rest of the program.
    static CColourPopup::ColourDialogStep step = RunPlatformColourDialog;
    return step;
}

}  // namespace

CColourPopup::CColourPopup(QWidget* parent) : QWidget(parent, kPopupFlags) {
    setObjectName(QStringLiteral("colourPopup"));
    setAccessibleName(QStringLiteral("Colours"));
    // A window does not take its parent's font and palette unless asked to;
    // the popup should read like the panel that opened it.
    setAttribute(Qt::WA_WindowPropagation);
    // Mouse tracking lets moves with no button held still move the highlight. The state signal
    // lets the popup cancel when the application goes inactive.
    setMouseTracking(true);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CColourPopup::OnApplicationStateChanged);
}

CColourPopup::CColourPopup(const QPoint& screenPoint, quint32 initialColour, QWidget* parent,
                           const QString& defaultText, const QString& customText)
    : CColourPopup(parent) {
    Create(screenPoint, initialColour, parent, defaultText, customText);
}

bool CColourPopup::Create(const QPoint& screenPoint, quint32 initialColour, QWidget* parent,
                          const QString& defaultText, const QString& customText) {
    if (IsOpen()) return false;
    // The one-argument setParent would drop the window type; passing the flags again keeps the
    // widget a frameless popup.
    if (parent != parentWidget()) setParent(parent, kPopupFlags);
    // Set before BuildCells, since the custom entry is built to report the opening colour.
    m_initialColour = initialColour;
    m_pressedInside = false;
    m_finishing = false;
    BuildCells(defaultText, customText);
    PlaceAt(screenPoint);

    const int initialBox = FindPaletteColour(initialColour);
    if (initialBox >= 0) m_boxes[initialBox]->SetSelected(true);
    // A colour outside the palette selects no box. The highlight then starts on the custom entry,
    // with column 0 for later up and down moves.
    m_highlighted = initialBox >= 0 ? initialBox : kCustomEntry;
    m_column = initialBox >= 0 ? initialBox % kPaletteColumns : 0;
    Cell(m_highlighted)->SetHighlighted(true);
    show();
    return true;
}

void CColourPopup::BuildCells(const QString& defaultText, const QString& customText) {
    qDeleteAll(m_boxes);
    m_boxes.clear();
    delete m_defaultEntry;
    m_defaultEntry = nullptr;
    delete m_customEntry;
    m_customEntry = nullptr;

    // The margin is the style's frame width, as thin as the popup's own edge.
    const int margin = qMax(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    const int gridWidth = kPaletteColumns * kBoxSize;
    const int entryHeight = qMax(kBoxSize, fontMetrics().height() + 8);
    int y = margin;
    if (!defaultText.isEmpty()) {
        m_defaultEntry = new CColourCell(defaultText, kDefaultColour, this);
        m_defaultEntry->setObjectName(QStringLiteral("defaultColourEntry"));
        m_defaultEntry->setGeometry(margin, y, gridWidth, entryHeight);
        y += entryHeight + margin;
    }
    for (int i = 0; i < kPaletteColourCount; ++i) {
        const CPaletteColour& entry = PaletteColour(i);
        auto* box = new CColourCell(entry.colour, QString::fromUtf8(entry.name), this);
        box->setObjectName(QStringLiteral("colourBox%1").arg(i));
        // Box 13, for instance, sits in column 3 of row 1: margin + 54 across and 18 below the
        // grid's top.
        box->setGeometry(margin + (i % kPaletteColumns) * kBoxSize, y + (i / kPaletteColumns) * kBoxSize, kBoxSize,
                         kBoxSize);
        m_boxes.append(box);
    }
    // With margin 1, font height 16 and a default entry, the entry spans y 1 to 24 and the rows
    // start at 26, 44, 62 and 80. The custom entry starts at 99, and the popup is 182 by 124.
    y += kRows * kBoxSize + margin;
    m_customEntry = new CColourCell(customText, m_initialColour, this);
    m_customEntry->setObjectName(QStringLiteral("customColourEntry"));
    m_customEntry->setGeometry(margin, y, gridWidth, entryHeight);
    y += entryHeight + margin;
    for (QWidget* cell : findChildren<CColourCell*>()) cell->show();
    setFixedSize(gridWidth + 2 * margin, y);
}

void CColourPopup::PlaceAt(const QPoint& screenPoint) {
    QScreen* screen = QGuiApplication::screenAt(screenPoint);
    // screenAt is null for a point on no screen; the parent's screen is used instead, then the
    // primary one.
    if (!screen) screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    QRect frame(screenPoint, size());
    if (screen) {
        // Shifted rather than flipped: the box under the point stays close
        // to where the user clicked.
        const QRect available = screen->availableGeometry();
        // Example: with the available area ending at x 1919, a 182-wide frame at x 1850 ends at
        // 2031 and moves to start at 1738. Left and top are checked last, so a popup larger than
        // the screen keeps its top-left corner visible.
        if (frame.right() > available.right()) frame.moveRight(available.right());
        if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
        if (frame.left() < available.left()) frame.moveLeft(available.left());
        if (frame.top() < available.top()) frame.moveTop(available.top());
    }
    move(frame.topLeft());
}

CColourCell* CColourPopup::Cell(int cell) const {
    // Cell numbers 0 to 39 are boxes, and kDefaultEntry and kCustomEntry are the entries. The
    // result is null for anything else, or for a default entry that was not built.
    if (cell == kDefaultEntry) return m_defaultEntry;
    if (cell == kCustomEntry) return m_customEntry;
    if (cell >= 0 && cell < m_boxes.size()) return m_boxes[cell];
    return nullptr;
}

QRect CColourPopup::CellRect(int cell) const {
    const CColourCell* widget = Cell(cell);
    return widget ? widget->geometry() : QRect();
}

int CColourPopup::CellAt(const QPoint& point) const {
    if (m_defaultEntry && m_defaultEntry->geometry().contains(point)) return kDefaultEntry;
    if (m_customEntry && m_customEntry->geometry().contains(point)) return kCustomEntry;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->geometry().contains(point)) return i;
    }
    return kNoCell;
}

void CColourPopup::Highlight(int cell) {
    CColourCell* next = Cell(cell);
    // Returning early on an unknown or unchanged cell means colourHighlighted fires only on a real
    // change.
    if (!next || cell == m_highlighted) return;
    if (CColourCell* previous = Cell(m_highlighted)) previous->SetHighlighted(false);
    next->SetHighlighted(true);
    m_highlighted = cell;
    if (cell >= 0) m_column = cell % kPaletteColumns;
    emit colourHighlighted(next->Colour());
}

// Left and right walk every cell in reading order, wrapping at both ends;
// up and down move through the column and pass through the entries, which
// return to the column they were entered from.
int CColourPopup::NextCell(int key) const {
    QVector<int> order;
    if (m_defaultEntry) order.append(kDefaultEntry);
    for (int i = 0; i < kPaletteColourCount; ++i) order.append(i);
    order.append(kCustomEntry);
    const int at = order.indexOf(m_highlighted);
    if (at < 0) return 0;
    // With a default entry, the order is the default entry, boxes 0 to 39, then the custom entry
    // (42 items). Left from the default entry wraps to the custom entry. Up from box 3 goes to the
    // default entry, Down from box 33 goes to the custom entry, and Up from the custom entry goes
    // to 30 + m_column.
    const int bottomRow = (kRows - 1) * kPaletteColumns;
    switch (key) {
    case Qt::Key_Left:
        return order[(at + order.size() - 1) % order.size()];
    case Qt::Key_Right:
        return order[(at + 1) % order.size()];
    case Qt::Key_Up:
        if (m_highlighted >= kPaletteColumns) return m_highlighted - kPaletteColumns;
        if (m_highlighted >= 0) return m_defaultEntry ? kDefaultEntry : kCustomEntry;
        if (m_highlighted == kDefaultEntry) return kCustomEntry;
        return bottomRow + m_column;
    case Qt::Key_Down:
        if (m_highlighted >= 0 && m_highlighted < bottomRow) return m_highlighted + kPaletteColumns;
        if (m_highlighted >= 0) return kCustomEntry;
        if (m_highlighted == kCustomEntry && m_defaultEntry) return kDefaultEntry;
        return m_column;
    default:
        return m_highlighted;
    }
}

void CColourPopup::Choose(int cell) {
    if (cell == kCustomEntry) {
        // The custom entry opens a dialog instead of reporting a colour at once. kNoCell gives no
        // widget and is ignored.
        RunCustomDialog();
    } else if (const CColourCell* chosen = Cell(cell)) {
        Finish(true, chosen->Colour());
    }
}

void CColourPopup::RunCustomDialog() {
    // The popup must let go of the mouse and keyboard before a modal dialog
    // can have them.
    m_finishing = true;
    hide();
    quint32 colour = m_initialColour;
    const bool picked = DialogStep()(parentWidget(), &colour);
    Finish(picked, picked ? colour : m_initialColour);
}

void CColourPopup::Finish(bool chosen, quint32 colour) {
    // Set before hide so that hideEvent does not call Finish again; cleared after the signals.
    m_finishing = true;
    hide();
    m_pressedInside = false;
    if (chosen) {
        emit colourChosen(colour);
    } else {
        emit colourCancelled(m_initialColour);
    }
    m_finishing = false;
    // deleteLater, not delete: Finish runs inside the popup's own event handlers, and Qt deletes
    // the popup once control returns to the event loop.
    if (!m_ownedByParent) deleteLater();
}

CColourPopup::ColourDialogStep CColourPopup::SetColourDialogStep(ColourDialogStep step) {
    // Returns the previous step so a caller can put it back; an empty step restores the platform
    // dialog.
    ColourDialogStep previous = std::move(DialogStep());
    DialogStep() = step ? std::move(step) : ColourDialogStep(RunPlatformColourDialog);
    return previous;
}

void CColourPopup::OnApplicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && IsOpen() && !m_finishing) Finish(false, m_initialColour);
}

void CColourPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        Highlight(NextCell(event->key()));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Choose(m_highlighted);
        break;
    case Qt::Key_Escape:
        Finish(false, m_initialColour);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void CColourPopup::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press elsewhere on the screen reaches the popup too, as it holds the mouse.
    if (!rect().contains(event->position().toPoint())) {
        Finish(false, m_initialColour);
        return;
    }
    m_pressedInside = true;
}

void CColourPopup::mouseMoveEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    if (cell != kNoCell) Highlight(cell);
}

void CColourPopup::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release of the click that opened the popup is not a choice: the
    // popup opens under the pointer, on top of a box.
    if (!m_pressedInside) return;
    m_pressedInside = false;
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        Finish(false, m_initialColour);
        return;
    }
    const int cell = CellAt(point);
    if (cell != kNoCell) Choose(cell);
}

void CColourPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Qt itself closes a popup, for instance when another one opens.
    if (!m_finishing && !event->spontaneous()) Finish(false, m_initialColour);
}

bool CColourPopup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The boxes let mouse events through, so their tooltips are the popup's to show.
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = CellAt(help->pos());
        // Only boxes, index 0 and up, carry a tooltip. The rect keeps the tip shown while the
        // pointer stays in that box.
        if (cell >= 0) {
            QToolTip::showText(help->globalPos(), m_boxes[cell]->toolTip(), this, CellRect(cell));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void CColourPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A raised panel filled with the window brush forms the edge that the margin leaves around the
    // cells.
    qDrawWinPanel(&painter, rect(), palette(), false, &palette().brush(QPalette::Window));
}
