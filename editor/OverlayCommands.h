// The view's overlays as commands: 보기 > 뼈대 (B), 와이어프레임 (W) and
// 바닥 격자 (G), each ticked while its overlay shows, switching
// theEngine.m_overlays and redrawing; and the Node tab's selection, which
// marks the node in the skeleton and names it in the prompt pane without
// touching the model. The main frame makes it as its child.
#pragma once

#include <QObject>

class CCommandStates;
class CMainFrame;
class CMotionDlg;
class QTreeWidgetItem;

class COverlayCommands : public QObject {
public:
    explicit COverlayCommands(CMainFrame* frame);

    // Registers the three commands' handlers and check states with commands
    // and follows the selection of pane's node tree.
    void Wire(CCommandStates* commands, CMotionDlg* pane);

private:
    // The node tree's selected item changed to item (null: none).
    void OnNodeSelected(CMotionDlg* pane, QTreeWidgetItem* item);

    CMainFrame* m_frame;
};
