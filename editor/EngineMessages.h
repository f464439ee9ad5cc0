// The program's private window messages, delivered as posted Qt events whose
// types derive from the message numbers, each carrying a wParam and an lParam.
#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

constexpr unsigned WM_USER = 0x0400;
// To the active view: repaint. wParam and lParam 0.
constexpr unsigned WM_REQUEST_REDRAW = WM_USER + 600;
// To the main window: wParam a frame number, lParam the motion's key count.
constexpr unsigned WM_FRAME_POSITION = WM_USER + 601;
// To the statistics pane: a frame has been drawn (or the background without
// a model). wParam and lParam 0.
constexpr unsigned WM_FRAME_DRAWN = WM_USER + 602;

// The Qt event type that carries message.
constexpr QEvent::Type EngineEventType(unsigned message) {
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

class CPostedMessage : public QEvent {
public:
    CPostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    unsigned Message() const { return m_message; }
    std::uintptr_t WParam() const { return m_wParam; }
    std::intptr_t LParam() const { return m_lParam; }

private:
    unsigned m_message;
    std::uintptr_t m_wParam;
    std::intptr_t m_lParam;
};

// Queues message for target; it arrives when the event loop runs again. A
// null target receives nothing.
void PostWindowMessage(QObject* target, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
