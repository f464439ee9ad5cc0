#include "GLChildExposeFilter.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xproto.h>

#include <utility>

// Last: Xlib's macros (None, Bool, Status, ...) must not meet Qt's headers.
#include <X11/Xlib.h>

CGLChildExposeFilter::CGLChildExposeFilter(std::function<void()> onExposed) : m_onExposed(std::move(onExposed)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

CGLChildExposeFilter::~CGLChildExposeFilter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void CGLChildExposeFilter::Watch(Display* display, gl::XWindow window) {
    m_window = display ? window : 0;
    if (!m_window) return;
    // Only exposures: pointer and key events must keep falling through to
    // the view's own window, where Qt picks them up.
    XSelectInput(display, window, ExposureMask);
    // Qt flushes only its own requests.
    XFlush(display);
}

bool CGLChildExposeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_window || !message || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
    const auto* expose = static_cast<const xcb_expose_event_t*>(message);
    // count says how many more Expose events of this burst follow.
    if (expose->window == m_window && expose->count == 0 && m_onExposed) m_onExposed();
    // Nobody else knows this window; letting the event go on costs nothing.
    return false;
}
