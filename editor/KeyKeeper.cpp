#include "KeyKeeper.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

CKeyKeeper::CKeyKeeper(std::initializer_list<int> keys, QObject* parent) : QObject(parent), m_keys(keys) {}

void CKeyKeeper::Watch(QWidget* widget) { widget->installEventFilter(this); }

bool CKeyKeeper::eventFilter(QObject* watched, QEvent* event) {
    // Before a key becomes a shortcut, the focus widget is asked whether it
    // wants the key itself; accepting here answers yes, and the key then
    // comes to the widget as an ordinary key press.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && std::find(m_keys.begin(), m_keys.end(), key->key()) != m_keys.end()) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
