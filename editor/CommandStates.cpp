/*
 * Keeps every action of a command id, with that id's trigger, enable and check handlers, in maps
 * keyed by id. A click runs the before-each-command hook, then the id's trigger handler, then asks
 * for one queued update. The update walks every registered action and sets its enabled and checked
 * state from the handlers.
 */
#include "CommandStates.h"

#include <QAction>
#include <QMetaObject>

CCommandStates::CCommandStates(QObject* parent) : QObject(parent) {}

void CCommandStates::AddAction(int id, QAction* action) {
    m_actions.emplace(id, action);
    QObject::connect(action, &QAction::triggered, this, [this, id] { Triggered(id); });
}

QAction* CCommandStates::Action(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Erases every action of id from the multimap; the handler maps are untouched.
void CCommandStates::RemoveActions(int id) { m_actions.erase(id); }

void CCommandStates::OnTrigger(int id, std::function<void()> handler) { m_triggers[id] = std::move(handler); }

void CCommandStates::OnUpdateEnable(int id, std::function<bool()> enabled) { m_enables[id] = std::move(enabled); }

void CCommandStates::OnUpdateCheck(int id, std::function<bool()> checked) { m_checks[id] = std::move(checked); }

void CCommandStates::Triggered(int id) {
    if (m_before) m_before();
    const auto handler = m_triggers.find(id);
    if (handler != m_triggers.end() && handler->second) {
        // Checkable actions toggle themselves on a click; the check handler,
        // not the click, decides what they show.
        handler->second();
    }
    RequestUpdate();
}

void CCommandStates::UpdateAll() {
    m_updatePending = false;
    for (const auto& [id, action] : m_actions) {
        const auto enable = m_enables.find(id);
        // Without an enable handler, an action is enabled exactly while its id has a trigger
        // handler.
        const bool enabled = enable != m_enables.end() ? enable->second() : m_triggers.count(id) != 0;
        action->setEnabled(enabled);
        const auto check = m_checks.find(id);
        if (check != m_checks.end()) {
            action->setCheckable(true);
            action->setChecked(check->second());
        }
    }
}

void CCommandStates::RequestUpdate() {
    // UpdateAll clears the flag, so every request before it runs collapses into one.
    if (m_updatePending) return;
    m_updatePending = true;
    QMetaObject::invokeMethod(this, [this] { UpdateAll(); }, Qt::QueuedConnection);
}
