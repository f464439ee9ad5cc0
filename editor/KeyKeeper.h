// Keeps keys with the widgets that use them. The window's single-key
// commands (F, ",", ".", Space) are shortcuts of the whole window, and a
// shortcut takes its key before the widget with the focus sees it; a widget
// watched here keeps its keys instead, as a text field keeps every key it
// types (Qt's text fields do so by themselves). The mesh list and the key
// list keep Space, which ticks their focused row's box.
#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QWidget;

class CKeyKeeper : public QObject {
public:
    // keys: the keys (without modifiers) that watched widgets keep.
    CKeyKeeper(std::initializer_list<int> keys, QObject* parent);

    // widget keeps the keys while it has the focus.
    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> m_keys;
};
