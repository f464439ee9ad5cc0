/*
 * Builds the key toolbar and turns user movements of its frame bar into frame changes on
 * theEngine. CFrameBar changes its range and position with signals blocked, so those changes never
 * look like user input. The constructor lays out the buttons and the bar from the resource table
 * and hands the bar to theEngine. Each actionTriggered becomes a scroll code in OnSliderAction,
 * and OnHScroll turns that into a clamped position and a SetFrame call.
 */
#include "ScrollToolBar.h"

#include <QAction>
#include <QSignalBlocker>

#include "EngineClass.h"
#include "res/CommandIds.h"
#include "res/Strings.h"
#include "res/Tables.h"

namespace {

// The frame bar's width: the 230-pixel slot it lies over.
constexpr int kFrameBarWidth = 230;

// Code 4 has no entry, so OnHScroll returns on it without moving.
enum ScrollCode { SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_THUMBTRACK = 5 };

}  // namespace

CFrameBar::CFrameBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(0, 0);
    setSingleStep(1);
    setPageStep(10);
    setObjectName("frameBar");
    setAccessibleName("Frame");
}

void CFrameBar::SetRange(int min, int max, bool redraw) {
    const QSignalBlocker quiet(this);
    setRange(min, max);
    if (redraw) update();
}

int CFrameBar::SetPosition(int position) {
    const QSignalBlocker quiet(this);
    setValue(position);
    return value();
}

CScrollToolBar::CScrollToolBar(QWidget* parent, const std::function<QAction*(int)>& actionFor)
    : QToolBar(QString::fromUtf8(res::kKeyBarCaption), parent), m_wndFrameBar(nullptr) {
    setObjectName("keyToolBar");
    setAccessibleName(QString::fromUtf8(res::kKeyBarCaption).trimmed());
    setIconSize(QSize(16, 15));
    const res::ToolbarTable buttons = res::Toolbar(res::IDR_KEYBAR);
    for (std::size_t i = 0; i < buttons.count; ++i) {
        const int command = buttons.commands[i];
        if (command == res::kSeparator) {
            addSeparator();
        } else if (command == res::ID_FRAME_BAR) {
            m_wndFrameBar = new CFrameBar(this);
            m_wndFrameBar->setFixedWidth(kFrameBarWidth);
            addWidget(m_wndFrameBar);
        } else if (QAction* action = actionFor(command)) {
            addAction(action);
        }
    }
    // Without a frame-bar slot in the table, the bar is still made, though never added to the
    // toolbar, so FrameBar and theEngine always get one.
    if (!m_wndFrameBar) m_wndFrameBar = new CFrameBar(this);
    connect(m_wndFrameBar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnSliderAction(action); });
    theEngine.m_pFrameBar = m_wndFrameBar;
}

CScrollToolBar::~CScrollToolBar() {
    // Clears the engine's pointer only if it still points at this toolbar's bar, so a bar
    // registered later is not lost.
    if (theEngine.m_pFrameBar == m_wndFrameBar) theEngine.m_pFrameBar = nullptr;
}

void CScrollToolBar::OnSliderAction(int action) {
    // Qt has moved the thumb (clamped into the range) but not the value yet.
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnHScroll(SB_LINELEFT, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: OnHScroll(SB_LINERIGHT, 0); break;
        case QAbstractSlider::SliderPageStepSub: OnHScroll(SB_PAGELEFT, 0); break;
        case QAbstractSlider::SliderPageStepAdd: OnHScroll(SB_PAGERIGHT, 0); break;
        case QAbstractSlider::SliderMove: OnHScroll(SB_THUMBTRACK, m_wndFrameBar->sliderPosition()); break;
        default: break;
    }
}

void CScrollToolBar::OnHScroll(unsigned code, int trackPosition) {
    const int p = m_wndFrameBar->value();
    int requested;
    switch (code) {
        case SB_LINELEFT: requested = p - 1; break;
        case SB_LINERIGHT: requested = p + 1; break;
        // For example, from value 3 a page left requests -7, which SetPosition clamps to the
        // range's minimum.
        case SB_PAGELEFT: requested = p - 10; break;
        case SB_PAGERIGHT: requested = p + 10; break;
        case SB_THUMBTRACK: requested = trackPosition; break;
        default: return;
    }
    const int position = m_wndFrameBar->SetPosition(requested);
    // Keep the thumb where the bar now stands when Qt applies its own step.
    m_wndFrameBar->setSliderPosition(position);
    theEngine.SetFrame(static_cast<float>(position));
}
