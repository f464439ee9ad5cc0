#include "EngineMessages.h"

#include <QCoreApplication>

CPostedMessage::CPostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
    : QEvent(EngineEventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

void PostWindowMessage(QObject* target, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!target) return;
    // Qt takes the event and deletes it once delivered (or with target).
    QCoreApplication::postEvent(target, new CPostedMessage(message, wParam, lParam));
}
