/*
 * Gives each work-pane test a freshly reset engine and a shown CMotionDlg registered as
 * theEngine's work pane, with its redraw requests sent to a CRedrawCounter and its Stop command
 * counted in m_stops. Fixture models are written into the test's temporary folder and loaded
 * through theEngine. The mouse helpers send QTest events to a list's viewport at points taken from
 * the style's check-box and icon rectangles. TearDown resets the engine before it unregisters and
 * destroys the pane.
 */
#include "PaneFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include "editor/EngineClass.h"
#include "editor/EngineMessages.h"
#include "editor/ItemHitTest.h"
#include "tests/support/FreshEngine.h"

int CRedrawCounter::Count() {
    // Only events already posted to this counter are delivered, so a redraw request queued but not
    // yet run is included in the returned total.
    QCoreApplication::sendPostedEvents(this);
    return m_count;
}

bool CRedrawCounter::event(QEvent* event) {
    // A matching event is consumed without reaching QObject::event; every other event type takes
    // the default handling.
    if (event->type() == EngineEventType(WM_REQUEST_REDRAW)) {
        ++m_count;
        return true;
    }
    return QObject::event(event);
}

void PaneTest::SetUp() {
    // The engine is reset before the pane exists, so no state from an earlier test reaches the new
    // pane.
    ResetTheEngine();
    m_pane = std::make_unique<CMotionDlg>();
    m_pane->SetRedrawTarget(&m_view);
    m_pane->SetStopHandler([this] { ++m_stops; });
    theEngine.m_pWorkPane = m_pane.get();
    // A fixed 240 by 600 viewport lets tests click at points computed from its height.
    m_pane->resize(240, 600);
    m_pane->show();
}

void PaneTest::TearDown() {
    ResetTheEngine();  // while the pane's rows still exist
    theEngine.m_pWorkPane = nullptr;
    m_pane.reset();
}

void PaneTest::LoadSample() {
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
}

void PaneTest::LoadFixture(const writers::ModelSpec& layout) {
    // Each call writes to the same name, fixture.mby, replacing the file from any earlier call in
    // the test.
    const std::string path = m_folder.Write("fixture.mby", writers::WriteModel(layout).bytes);
    ASSERT_TRUE(theEngine.LoadFile(path)) << theEngine.LastLoadError();
}

void PaneTest::Click(QTreeWidget* list, const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, pos);
}

void PaneTest::DoubleClick(QTreeWidget* list, const QPoint& pos) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

void PaneTest::PressAndRelease(QTreeWidget* list, const QPoint& from, const QPoint& to) {
    // No move event is sent between the two, so the release arrives at a point the press never
    // reached.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

void PaneTest::Settle() {
    // Posted events still queued after processEvents are then delivered as well.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

QPoint PaneTest::BoxOf(QTreeWidget* list, int row) {
    const QRect box = CheckBoxRect(list, list->topLevelItem(row));
    // EXPECT rather than ASSERT: the test goes on and clicks the centre of the empty rectangle.
    EXPECT_FALSE(box.isEmpty()) << "row " << row << " has no check box";
    return box.center();
}

QPoint PaneTest::SwatchOf(QTreeWidget* list, int row) {
    const QRect swatch = IconRect(list, list->topLevelItem(row));
    EXPECT_FALSE(swatch.isEmpty()) << "row " << row << " has no swatch";
    return swatch.center();
}

QPoint PaneTest::TextOf(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    const QRect cell = list->visualItemRect(item);
    // x lies 10 pixels right of whichever of box and swatch ends further right; for a box ending
    // at 20 and a swatch at 38, the point is 48, at the row's vertical centre.
    const int right = std::max(CheckBoxRect(list, item).right(), IconRect(list, item).right());
    return QPoint(right + 10, cell.center().y());
}
