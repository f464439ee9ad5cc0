// The key toolbar: the playback buttons and, in the slot after them, the
// frame bar, a horizontal scroll bar whose position is the frame to show.
// The buttons' commands are handled by the main frame and the view; the
// toolbar itself only turns frame-bar movements into frames.
#pragma once

#include <QScrollBar>
#include <QToolBar>

#include <functional>

#include "FrameBarLink.h"

class QAction;

// The frame bar. The bridge sets its range when a motion loads.
class CFrameBar : public QScrollBar, public CFrameBarLink {
public:
    explicit CFrameBar(QWidget* parent);

    void SetRange(int min, int max, bool redraw) override;
    // Moves the bar to position, clamped into its range, without reporting
    // it as a user's movement. Returns the position it took.
    int SetPosition(int position);
};

class CScrollToolBar : public QToolBar {
public:
    // Makes the buttons of the key toolbar from its table, taking each
    // command's action from actionFor, and the frame bar in its slot; hands
    // the bar to theEngine.
    CScrollToolBar(QWidget* parent, const std::function<QAction*(int)>& actionFor);
    ~CScrollToolBar() override;

    CFrameBar* FrameBar() { return m_wndFrameBar; }

    // A movement of the frame bar by the user, with the scroll code of the
    // original bar (0 line left, 1 line right, 2 page left, 3 page right,
    // 5 thumb track; other codes do nothing) and the thumb's position.
    void OnHScroll(unsigned code, int trackPosition);

private:
    void OnSliderAction(int action);

    CFrameBar* m_wndFrameBar;
};
