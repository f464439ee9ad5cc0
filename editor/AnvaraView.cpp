#include "AnvaraView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "EngineClass.h"
#include "EngineMessages.h"
#include "GLChildExposeFilter.h"
#include "WorkPaneLink.h"
#include "gl/GLDriver.h"
#include "res/CommandIds.h"

namespace {

// Windows' shortest timer period, which a period of 0 has always meant: a
// Qt timer of 0 ms would fire whenever the event loop is idle and spin a
// core.
constexpr int kShortestTimerPeriod = 10;

// Qt's own X connection; null on other platforms (offscreen, Wayland).
Display* X11Display() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace

CAnvaraView::CAnvaraView(QWidget* parent)
    : QWidget(parent),
      m_bRotating(0),
      m_bPanning(0),
      m_hasContext(false),
      m_createTried(false),
      m_boundWindow(0),
      m_armedInterval(-1),
      m_exposeFilter(std::make_unique<CGLChildExposeFilter>([this] { update(); })) {
    setObjectName(QStringLiteral("view"));
    setAccessibleName(QStringLiteral("3D view"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button redraw too.
    setMouseTracking(true);
    // The right button pans; it must never open a context menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Last: with a parent that already has its window, this makes the view's
    // window (and, through WinIdChange, the context) at once.
    setAttribute(Qt::WA_NativeWindow);
    theEngine.m_pActiveView = this;
}

CAnvaraView::~CAnvaraView() {
    m_playTimer.stop();
    if (theEngine.m_pActiveView == this) theEngine.m_pActiveView = nullptr;
    // QWidget's destructor takes the window after this body.
    ReleaseContext();
}

bool CAnvaraView::Create() {
    // Set first: winId() below reports the new window through WinIdChange,
    // which must not start a second creation.
    m_createTried = true;
    if (m_hasContext) return true;
    Display* display = X11Display();
    if (!display) return false;
    const WId window = winId();
    m_dc = gl::MakeWindowDeviceContext(display, static_cast<gl::XWindow>(window));
    m_boundWindow = window;
    if (!theEngine.CreateContext(&m_dc)) {
        gl::ReleaseDeviceContext(m_dc);
        return false;
    }
    m_hasContext = true;
    m_boundSize = DeviceSize();
    // With its own window GL gets Qt's paint events; a child window's
    // exposures Qt never sees.
    if (m_dc.childWindow) m_exposeFilter->Watch(display, m_dc.childWindow);
    // The size the view already has: its resize events came before.
    FollowSize();
    update();
    return true;
}

unsigned long CAnvaraView::RenderWindow() const { return m_hasContext ? m_dc.drawable : 0; }

void CAnvaraView::ReleaseContext() {
    m_exposeFilter->Watch(nullptr, 0);
    if (m_hasContext) theEngine.DestroyContext();
    // The render context would keep presenting to this view's windows.
    if (theEngine.m_renderContext.dc == &m_dc) theEngine.m_renderContext.dc = nullptr;
    m_hasContext = false;
    gl::ReleaseDeviceContext(m_dc);
    m_boundWindow = 0;
}

void CAnvaraView::OnWindowChanged() {
    const WId window = internalWinId();
    if (!m_hasContext) {
        if (!m_createTried && window) Create();
        return;
    }
    if (window == m_boundWindow) return;
    // Qt has destroyed the window the context drew into, and the server the
    // child window with it: only the colormap is left to free. A context on
    // the new window does not share the old one's textures; the main frame
    // never remakes the view's window, so this stays a safety net.
    m_dc.childWindow = 0;
    ReleaseContext();
    if (window) {
        m_createTried = false;
        Create();
    }
}

bool CAnvaraView::event(QEvent* event) {
    if (event->type() == EngineEventType(WM_REQUEST_REDRAW)) {
        update();
        return true;
    }
    if (event->type() == QEvent::WinIdChange) OnWindowChanged();
    return QWidget::event(event);
}

void CAnvaraView::paintEvent(QPaintEvent*) {
    // The window has its new size by the time it paints (a hidden window's
    // size is only applied when it shows, after its resize event): bind the
    // context anew, or the driver would draw at the size it last saw.
    const QSize size = DeviceSize();
    if (m_hasContext && size != m_boundSize && !size.isEmpty()) {
        theEngine.RebindContext();
        m_boundSize = size;
    }
    theEngine.Paint();
}

QSize CAnvaraView::DeviceSize() const {
    const qreal ratio = devicePixelRatio();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void CAnvaraView::FollowSize() {
    const QSize size = DeviceSize();
    // A minimised frame keeps the last projection.
    if (size.width() <= 0 || size.height() <= 0) return;
    if (m_hasContext) gl::ResizeDeviceContext(m_dc, size.width(), size.height());
    // Without any driver the GL table is empty.
    if (gl::IsGLDriverLoaded()) theEngine.Resize(size.width(), size.height());
}

void CAnvaraView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!testAttribute(Qt::WA_WState_Created) || DeviceSize().isEmpty()) return;
    FollowSize();
    update();
}

void CAnvaraView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bRotating = 1;
    } else if (event->button() == Qt::RightButton) {
        m_bPanning = 1;
    } else {
        QWidget::mousePressEvent(event);
        return;
    }
    m_lastPoint = event->position().toPoint();
    grabMouse();
    event->accept();
}

void CAnvaraView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bRotating = 0;
    } else if (event->button() == Qt::RightButton) {
        m_bPanning = 0;
    } else {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Either button lets go of the mouse, even while the other is held.
    releaseMouse();
    event->accept();
}

void CAnvaraView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_bRotating) theEngine.Rotate(m_lastPoint.x(), point.x(), m_lastPoint.y(), point.y());
    if (m_bPanning) theEngine.Pan(m_lastPoint.x(), point.x(), m_lastPoint.y(), point.y());
    m_lastPoint = point;
    // At once, not through update(): the picture follows the hand.
    theEngine.Render();
    event->accept();
}

void CAnvaraView::wheelEvent(QWheelEvent* event) {
    // The amount is 16 bits wide, as a wheel message carries it.
    const int delta = std::clamp(event->angleDelta().y(), static_cast<int>(std::numeric_limits<short>::min()),
                                 static_cast<int>(std::numeric_limits<short>::max()));
    theEngine.Zoom(static_cast<short>(delta));
    update();
    event->accept();
}

void CAnvaraView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home: theEngine.Zoom(100); break;
    case Qt::Key_End: theEngine.Zoom(-100); break;
    case Qt::Key_Left: theEngine.Pan(1, 0, 0, 0); break;
    case Qt::Key_Right: theEngine.Pan(0, 1, 0, 0); break;
    case Qt::Key_Up: theEngine.Pan(0, 0, 1, 0); break;
    case Qt::Key_Down: theEngine.Pan(0, 0, 0, 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // The picture follows the key, not the next mouse move.
    update();
    event->accept();
}

void CAnvaraView::StartPlayTimer() {
    m_armedInterval = std::max(theEngine.m_frameInterval, kShortestTimerPeriod);
    // A running timer is stopped and started anew.
    m_playTimer.start(m_armedInterval, Qt::PreciseTimer, this);
}

void CAnvaraView::KillPlayTimer() {
    m_playTimer.stop();
    m_armedInterval = -1;
}

int CAnvaraView::ArmedTimerInterval() const { return m_playTimer.isActive() ? m_armedInterval : -1; }

void CAnvaraView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_playTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    OnTimer();
}

void CAnvaraView::OnTimer() {
    theEngine.SetFrame(NEXT_FRAME);
    update();
}

void CAnvaraView::OnSpeedFaster() {
    if (theEngine.m_frameInterval < 10) return;
    theEngine.m_frameInterval -= 10;
    // The new speed counts from the next tick. A stopped timer stays
    // stopped: the command is only offered while playing.
    if (m_playTimer.isActive()) StartPlayTimer();
}

void CAnvaraView::OnSpeedSlower() {
    // Tested before adding, so 1010 is the longest period.
    if (theEngine.m_frameInterval > 1000) return;
    theEngine.m_frameInterval += 10;
    if (m_playTimer.isActive()) StartPlayTimer();
}

bool CAnvaraView::SpeedEnabled() const { return theEngine.m_pWorkPane && theEngine.m_pWorkPane->IsPlaying(); }

bool CAnvaraView::PlayChecked() const { return theEngine.m_pWorkPane && theEngine.m_pWorkPane->IsPlaying(); }

bool CAnvaraView::DocumentCommandEnabled(int id) {
    switch (id) {
    case res::ID_FILE_SAVE:
    case res::ID_FILE_SAVE_AS:
    case res::ID_FILE_PRINT_SETUP:
    case res::ID_FILE_PRINT:
    case res::ID_FILE_PRINT_PREVIEW: return false;
    default: return true;
    }
}
