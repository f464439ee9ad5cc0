// What the work pane's tests share: a pane registered with theEngine as the
// window registers it, a counting stand-in for the view and the Stop command,
// models loaded through the bridge, and clicks at the style's own check-box
// and swatch rectangles.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/MotionDlg.h"
#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"

class QTreeWidget;

// Counts the WM_REQUEST_REDRAW messages posted to it.
class CRedrawCounter : public QObject {
public:
    int Count();  // delivers what is queued first

protected:
    bool event(QEvent* event) override;

private:
    int m_count = 0;
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the sample character (or fixture layout) through theEngine;
    // fails the test when the load is refused.
    void LoadSample();
    void LoadFixture(const writers::ModelSpec& layout);

    // A click (press and release) on list's viewport at pos.
    static void Click(QTreeWidget* list, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A double-click at pos as a widget receives it from the window system:
    // press, release, double-click, release (the second press is not
    // delivered).
    static void DoubleClick(QTreeWidget* list, const QPoint& pos);
    // The button pressed at from and released at to.
    static void PressAndRelease(QTreeWidget* list, const QPoint& from, const QPoint& to);
    // Runs what the views put off for the event loop: rows are laid out on
    // a zero timer, and the scroll bars that layout shows or hides on a
    // queued call.
    static void Settle();
    // The centres of row's check box and swatch, from the style.
    static QPoint BoxOf(QTreeWidget* list, int row);
    static QPoint SwatchOf(QTreeWidget* list, int row);
    // A point on row's text, right of box and swatch.
    static QPoint TextOf(QTreeWidget* list, int row);

    std::unique_ptr<CMotionDlg> m_pane;
    CRedrawCounter m_view;
    int m_stops = 0;
    TempFolder m_folder;
};
