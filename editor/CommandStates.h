// Command-state updates: the actions of the menus and toolbars are enabled,
// disabled and checked by small handlers registered per command id, and
// brought up to date after every command and posted message, never on a
// timer, so nothing runs while the program is idle.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <vector>

class QAction;

class CCommandStates : public QObject {
public:
    explicit CCommandStates(QObject* parent = nullptr);

    // The action that stands for command id (several may: a menu item and a
    // toolbar button share one action).
    void AddAction(int id, QAction* action);
    // The first action registered for id, or null.
    QAction* Action(int id) const;
    // Forgets the actions of id (menu items about to be rebuilt); their
    // handlers stay.
    void RemoveActions(int id);

    // A command without an enable handler is enabled while it has a trigger
    // handler (a command nobody handles is shown disabled, as the framework
    // always did); a check handler makes its actions checkable.
    void OnTrigger(int id, std::function<void()> handler);
    void OnUpdateEnable(int id, std::function<bool()> enabled);
    void OnUpdateCheck(int id, std::function<bool()> checked);
    // True when id has a trigger handler: it does something.
    bool Handles(int id) const { return m_triggers.count(id) != 0; }
    // Runs before the handler of every command the actions trigger.
    void BeforeEachCommand(std::function<void()> before) { m_before = std::move(before); }

    // Runs every update handler now.
    void UpdateAll();
    // Runs UpdateAll once, after the events already queued: many requests in
    // one pass of the event loop cost one update.
    void RequestUpdate();

private:
    void Triggered(int id);

    std::multimap<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_triggers;
    std::map<int, std::function<bool()>> m_enables;
    std::map<int, std::function<bool()>> m_checks;
    std::function<void()> m_before;
    bool m_updatePending = false;
};
