// The window that lists every mouse and key binding (Help > "마우스와
// 키...", F1): a row for each key of the accelerator table whose command
// does something, named as its menu item names it (or by its tooltip when
// no menu holds it) with its prompt, then the view's mouse and keys and the
// lists' own keys.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QTreeWidget;

class CKeysDlg : public QDialog {
public:
    struct Row {
        QString input;        // "Ctrl+O", "왼쪽 단추 끌기"
        QString command;      // "열기"; empty for the view's own bindings
        QString description;  // what it does
    };

    // handles tells whether a command does something; keys of commands that
    // do nothing are left out.
    CKeysDlg(const std::function<bool(int id)>& handles, QWidget* parent);

    QTreeWidget* List() const { return m_list; }

    // The rows the window shows, in order: the accelerator table's, then the
    // view's and the lists'.
    static std::vector<Row> Rows(const std::function<bool(int id)>& handles);
    // A menu item's text as a name: without its mnemonic ("(&O)" or "&"),
    // its accelerator after the tab, and a trailing "...".
    static QString CommandName(const char* menuText);

private:
    QTreeWidget* m_list;
};
