/*
 * Collects the engine's posted frame-position and redraw messages as Received records. Take
 * delivers pending posts first.
 */
#include "StandIns.h"

#include <QCoreApplication>

#include "editor/EngineMessages.h"

std::vector<Received> MessageWindow::Take() {
    // Posted events reach event() only once delivered, so Take flushes them before swapping.
    QCoreApplication::sendPostedEvents(this);
    std::vector<Received> received;
    received.swap(m_received);
    return received;
}

bool MessageWindow::event(QEvent* event) {
    if (event->type() != EngineEventType(WM_FRAME_POSITION) && event->type() != EngineEventType(WM_REQUEST_REDRAW))
        return QObject::event(event);
    const auto* message = static_cast<CPostedMessage*>(event);
    m_received.push_back(Received{message->Message(), static_cast<long long>(static_cast<std::intptr_t>(message->WParam())),
                                  static_cast<long long>(message->LParam())});
    return true;
}
