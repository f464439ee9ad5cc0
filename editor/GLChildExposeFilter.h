// Watches the X window that GL renders into when it is a child window of the
// view's own: the X server sends that window's Expose events on Qt's
// connection, but Qt knows no widget for it and drops them, so without this
// the picture would stay damaged after another window passed over it.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

#include "gl/GLTypes.h"

class CGLChildExposeFilter : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application; onExposed runs once per burst of
    // Expose events of the watched window (at the last one of a burst).
    explicit CGLChildExposeFilter(std::function<void()> onExposed);
    ~CGLChildExposeFilter() override;

    // Asks display's server for window's Expose events and watches them; a
    // null display or a window of 0 stops watching. The window must have
    // been made on display (Qt's own connection, from whose event queue Qt
    // reads).
    void Watch(Display* display, gl::XWindow window);
    gl::XWindow Watched() const { return m_window; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    CGLChildExposeFilter(const CGLChildExposeFilter&) = delete;
    CGLChildExposeFilter& operator=(const CGLChildExposeFilter&) = delete;

private:
    std::function<void()> m_onExposed;
    gl::XWindow m_window = 0;
};
