// The 3D view: the native child window that holds the program's GL context.
// It paints through theEngine (the model, or the background while there is
// none), turns left drags into rotation, right drags into panning, the wheel
// and Home/End into zoom and the arrow keys into small pans, each redrawn at
// once, owns the playback timer, and answers the command states of the
// speed, Play, save and print commands. It issues no GL call itself.
#pragma once

#include <QBasicTimer>
#include <QPoint>
#include <QWidget>

#include <memory>

#include "gl/GLDeviceContext.h"

class CGLChildExposeFilter;

class CAnvaraView : public QWidget {
    Q_OBJECT

public:
    // A native window painted only by GL (no Qt painting, no background);
    // named "view". It becomes theEngine's active view, the receiver of
    // WM_REQUEST_REDRAW. The GL context is made by Create, or when Qt first
    // makes the view's native window, whichever comes first.
    explicit CAnvaraView(QWidget* parent = nullptr);
    // Stops the timer and deletes the GL context before the window goes.
    ~CAnvaraView() override;

    // Makes the view's native window (and its ancestors') now, creates the
    // GL context on it through theEngine and makes it current, so that a
    // model can load before the window is shown. Call it once the view has
    // its parent. True when a context exists afterwards (also when one
    // already did). False, with nothing shown, without an X display (other
    // Qt platforms: every drawing call is then a no-op) or when the driver
    // cannot make a context; the view works on without one.
    bool Create();
    bool HasContext() const { return m_hasContext; }
    // The X window GL draws into: the view's own or a child window of it; 0
    // without a context.
    unsigned long RenderWindow() const;

    // Playback timer (PLAY_TIMER_ID): starts it, or restarts it when it
    // runs, with theEngine.m_frameInterval; each tick advances one frame
    // (SetFrame(NEXT_FRAME)) and repaints. A period of 0 runs at the
    // shortest period of 10 ms. KillPlayTimer stops it; nothing else runs
    // while it is stopped.
    void StartPlayTimer();
    void KillPlayTimer();
    // The period the running timer was armed with (ms), or -1 when stopped.
    int ArmedTimerInterval() const;

    // Speed commands: 10 ms shorter while the period is at least 10 ms, 10
    // ms longer while it is at most 1000 ms (so from 100 down to 0 or up to
    // 1010); a running timer is re-armed at once with the new period.
    void OnSpeedFaster();
    void OnSpeedSlower();

    // Command states: the speed commands are enabled and Play is shown
    // checked exactly while the work pane plays (false without one).
    bool SpeedEnabled() const;
    bool PlayChecked() const;
    // Save, Save As, Print Setup, Print and Print Preview (57603, 57604,
    // 57606, 57607, 57609) are never available: false for them, true for
    // any other id.
    static bool DocumentCommandEnabled(int id);

    // GL paints the whole window; Qt must not.
    QPaintEngine* paintEngine() const override { return nullptr; }

    int m_bRotating;    // the left button is down: drags rotate the camera
    int m_bPanning;     // the right button is down: drags pan the camera
    QPoint m_lastPoint; // cursor at the last button press or move, widget pixels

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // One playback tick.
    void OnTimer();
    // The view's size in device pixels (Qt's are scaled by the screen's DPI).
    QSize DeviceSize() const;
    // Viewport, projection and child window follow the view's size.
    void FollowSize();
    // Qt made the view's window anew (or took it away): the context moves
    // to the new window.
    void OnWindowChanged();
    void ReleaseContext();

    gl::GLDeviceContext m_dc;  // the render context keeps its address
    bool m_hasContext;
    bool m_createTried;
    unsigned long m_boundWindow;  // the window m_dc was made for
    QSize m_boundSize;            // the window's size when the context was last bound to it
    QBasicTimer m_playTimer;
    int m_armedInterval;
    std::unique_ptr<CGLChildExposeFilter> m_exposeFilter;
};
