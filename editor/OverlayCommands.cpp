/*
 * Turns three view overlays into checkable commands and ties the node tree's selection to the
 * skeleton overlay. Wire gives each switch a trigger that flips one bool of theEngine.m_overlays
 * through a pointer to member and redraws, and a check query that reads the same bool. Each tree
 * selection change goes to OnNodeSelected, which stores the node index and updates the prompt.
 */
#include "OverlayCommands.h"

#include <QTreeWidget>

#include "CommandStates.h"
#include "EngineClass.h"
#include "MainFrm.h"
#include "MotionDlg.h"
#include "res/CommandIds.h"
#include "res/Strings.h"

COverlayCommands::COverlayCommands(CMainFrame* frame) : QObject(frame), m_frame(frame) {
    setObjectName(QStringLiteral("overlayCommands"));
}

void COverlayCommands::Wire(CCommandStates* commands, CMotionDlg* pane) {
    const struct {
        int id;
        bool CViewOverlays::*shows;
    } switches[] = {
        {res::ID_VIEW_SKELETON, &CViewOverlays::skeleton},
        {res::ID_VIEW_WIREFRAME, &CViewOverlays::wireframe},
        {res::ID_VIEW_GRID, &CViewOverlays::grid},
    };
    for (const auto& overlay : switches) {
        // The member pointer is copied out so that each lambda captures only it, not the table
        // entry, which ends when Wire returns.
        const auto shows = overlay.shows;
        commands->OnTrigger(overlay.id, [shows] {
            theEngine.m_overlays.*shows = !(theEngine.m_overlays.*shows);
            theEngine.RequestRedraw();
        });
        commands->OnUpdateCheck(overlay.id, [shows] { return theEngine.m_overlays.*shows; });
    }

    QTreeWidget* tree = pane->GetNodeTree();
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, pane, tree] {
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        OnNodeSelected(pane, selected.isEmpty() ? nullptr : selected.first());
    });
}

void COverlayCommands::OnNodeSelected(CMotionDlg* pane, QTreeWidgetItem* item) {
    // The tree holds the model's nodes in order, so a row's place is its node.
    const int node = item ? static_cast<int>(pane->NodeItems().indexOf(item)) : -1;
    theEngine.m_overlays.selectedNode = node;
    // An item not found among NodeItems gives -1 from indexOf, so it behaves like no selection and
    // shows the idle prompt.
    m_frame->SetPrompt(node >= 0 ? QString::fromUtf8(res::kNodeSelected).arg(item->text(0))
                                 : QString::fromUtf8(res::kIdlePrompt));
    // Only the skeleton shows a selection; the model's picture never changes.
    if (theEngine.m_overlays.skeleton) theEngine.RequestRedraw();
}
