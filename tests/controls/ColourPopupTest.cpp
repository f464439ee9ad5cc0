// The colour popup: its grid and entries, the keyboard, the mouse, the custom
// colour dialog (replaced by a stand-in), what it reports to its listener, and
// when it deletes itself.
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls/ColourCell.h"
#include "controls/ColourPalette.h"
#include "controls/ColourPopup.h"

namespace {

// Red alone in the low byte.
constexpr quint32 kRed = 0x000000FF;  // palette colour 16
// FindPaletteColour gives -1 for this value, so a popup opened with it highlights the custom
// entry.
constexpr quint32 kNotInPalette = 0x00123456;

// What the popup reported, in order.
struct Reports {
    // One vector per signal, appended to as each signal fires, so the tests check both the values
    // and their order.
    std::vector<quint32> highlighted, chosen, cancelled;
};

// Each popup is built with m_owner, and the colour dialog step receives it as its parent. Reports
// gather everything the popups emit during one test.
class ColourPopupTest : public ::testing::Test {
protected:
    // Clearing the dialog step matters because a lambda set by one test captures that test's
    // locals by reference. The pending deferred deletes then run, so popups that scheduled their
    // own deletion are gone before the fixture's members are.
    ~ColourPopupTest() override {
        CColourPopup::SetColourDialogStep(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty defaultText leaves the default entry out. The popup's signals are connected before
    // it is returned, so nothing it emits later is lost.
    CColourPopup* Open(quint32 initial = 0, const QString& defaultText = QString(), QPoint at = QPoint(100, 100)) {
        auto* popup = new CColourPopup(at, initial, &m_owner, defaultText, QStringLiteral("Custom Color"));
        Listen(popup);
        return popup;
    }

    void Listen(CColourPopup* popup) {
        // The lambdas capture this, so reports only reach the fixture while it lives.
        QObject::connect(popup, &CColourPopup::colourHighlighted, [this](quint32 c) { m_reports.highlighted.push_back(c); });
        QObject::connect(popup, &CColourPopup::colourChosen, [this](quint32 c) { m_reports.chosen.push_back(c); });
        QObject::connect(popup, &CColourPopup::colourCancelled, [this](quint32 c) { m_reports.cancelled.push_back(c); });
    }

    // Builds a left-button mouse event in popup coordinates, with the global position mapped from
    // it. Only a press reports the button as held, and only a move carries no button. The event is
    // sent straight to the popup, bypassing any grab.
    static void Mouse(CColourPopup* popup, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(popup->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(popup, &event);
    }
    // A press then a release at one point: the release is what chooses.
    static void Click(CColourPopup* popup, QPoint at) {
        Mouse(popup, QEvent::MouseButtonPress, at);
        Mouse(popup, QEvent::MouseButtonRelease, at);
    }
    // Also works for kDefaultEntry and kCustomEntry, whose rects CellRect returns too.
    static QPoint Centre(CColourPopup* popup, int cell) { return popup->CellRect(cell).center(); }

    // Deletions scheduled with deleteLater run here, so a QPointer shows at once whether the popup
    // deleted itself.
    static void DeleteLaterRuns() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget m_owner;
    Reports m_reports;
};

TEST_F(ColourPopupTest, GridOfEighteenPixelBoxesBetweenTheTwoEntries) {
    CColourPopup* popup = Open(0, QStringLiteral("Automatic"));
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->objectName(), QStringLiteral("colourPopup"));
    const QRect first = popup->CellRect(0);
    for (int i = 0; i < kPaletteColourCount; ++i) {
        const QRect box = popup->CellRect(i);
        EXPECT_EQ(box.size(), QSize(18, 18)) << i;
        // Box i lies in row i / 10 and column i % 10, 18 pixels apart. Box 23, for instance, is 3
        // * 18 = 54 right of and 2 * 18 = 36 below box 0.
        EXPECT_EQ(box.topLeft(), first.topLeft() + QPoint(i % 10 * 18, i / 10 * 18)) << i;
        EXPECT_TRUE(popup->rect().contains(box)) << i;
    }
    // The margin is the style's frame width, and never less than a pixel.
    const int margin = first.left();
    EXPECT_EQ(margin, std::max(1, popup->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, popup)));
    // Ten boxes plus one margin on each side: with a one-pixel margin, 180 + 2 = 182.
    EXPECT_EQ(popup->width(), 10 * 18 + 2 * margin);

    const QRect automatic = popup->CellRect(CColourPopup::kDefaultEntry);
    const QRect custom = popup->CellRect(CColourPopup::kCustomEntry);
    EXPECT_EQ(automatic.left(), margin);
    // The default entry spans the grid's full 180-pixel width and sits wholly above the first row.
    EXPECT_EQ(automatic.width(), 180);
    EXPECT_LT(automatic.bottom(), first.top());
    EXPECT_EQ(custom.width(), 180);
    // The custom entry sits wholly below the last row, box 39, and inside the popup.
    EXPECT_GT(custom.top(), popup->CellRect(39).bottom());
    EXPECT_TRUE(popup->rect().contains(custom));

    auto* entry = popup->findChild<CColourCell*>(QStringLiteral("customColourEntry"));
    ASSERT_NE(entry, nullptr);
    // The custom entry's accessible name is the last constructor argument.
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Custom Color"));
    EXPECT_EQ(popup->findChild<CColourCell*>(QStringLiteral("defaultColourEntry"))->Text(), QStringLiteral("Automatic"));
}

TEST_F(ColourPopupTest, AnEmptyDefaultTextLeavesTheEntryOut) {
    CColourPopup* popup = Open();
    EXPECT_EQ(popup->findChild<CColourCell*>(QStringLiteral("defaultColourEntry")), nullptr);
    // Without a default entry, its rect is null rather than an empty area somewhere.
    EXPECT_TRUE(popup->CellRect(CColourPopup::kDefaultEntry).isNull());
    EXPECT_EQ(popup->CellRect(0).top(), popup->CellRect(0).left()) << "the grid starts one margin from the top";
}

TEST_F(ColourPopupTest, EachBoxIsNamedAfterItsColourAndShowsItAsTooltip) {
    CColourPopup* popup = Open();
    for (int i : {0, 1, 16, 35, 39}) {
        // Boxes are named colourBox followed by their palette index.
        auto* box = popup->findChild<CColourCell*>(QStringLiteral("colourBox%1").arg(i));
        ASSERT_NE(box, nullptr) << i;
        const QString name = QString::fromUtf8(PaletteColour(i).name);
        EXPECT_EQ(box->toolTip(), name);
        EXPECT_EQ(box->accessibleName(), name);
        EXPECT_EQ(box->Colour(), PaletteColour(i).colour);

        const QPoint at = Centre(popup, i);
        // The tooltip event goes to the popup, not the box, at the box's centre, so the popup must
        // resolve the point to a box and show that box's name.
        QHelpEvent help(QEvent::ToolTip, at, popup->mapToGlobal(at));
        QApplication::sendEvent(popup, &help);
        EXPECT_EQ(QToolTip::text(), name) << i;
    }
    // Hidden so the tooltip does not carry into later tests.
    QToolTip::hideText();
}

TEST_F(ColourPopupTest, OpensWithTheInitialColourHighlightedAndReportsNothing) {
    CColourPopup* popup = Open(kRed);
    // kRed is palette colour 16, so that box is both highlighted and marked selected.
    EXPECT_EQ(popup->Highlighted(), 16);
    EXPECT_TRUE(popup->findChild<CColourCell*>(QStringLiteral("colourBox16"))->IsSelected());
    CColourPopup* other = Open(kNotInPalette);
    EXPECT_EQ(other->Highlighted(), CColourPopup::kCustomEntry);
    // Neither opening highlight emits colourHighlighted.
    EXPECT_TRUE(m_reports.highlighted.empty());
    EXPECT_EQ(popup->InitialColour(), kRed);
}

// Where a walk of arrow keys ends, with and without the default entry.
struct Walk {
    const char* what;
    int start;  // palette index, or kCustomEntry (opened with a colour not in the palette)
    bool withDefault;
    std::vector<Qt::Key> keys;
    int end;
};

// Short names for the two entries, used in the walk table.
const int D = CColourPopup::kDefaultEntry;
const int C = CColourPopup::kCustomEntry;

// The rows fix the order of the ring. Left and right run box 0 to 39, then the custom entry, then
// the default entry when present, and wrap round. Up and down stay in a column and pass through
// the entries on the way: down from 35 reaches the custom entry and then 5. Up from the custom
// entry lands on column 0 of the bottom row, box 30.
const Walk kWalks[] = {
    {"right along a row", 0, false, {Qt::Key_Right, Qt::Key_Right}, 2},
    {"right off a row's end to the next row", 9, false, {Qt::Key_Right}, 10},
    {"right off the grid to the custom entry", 39, false, {Qt::Key_Right}, C},
    {"right past the custom entry wraps to the first box", 39, false, {Qt::Key_Right, Qt::Key_Right}, 0},
    {"right past the custom entry wraps to the default entry", 39, true, {Qt::Key_Right, Qt::Key_Right}, D},
    {"left from the first box wraps to the custom entry", 0, false, {Qt::Key_Left}, C},
    {"left from the first box to the default entry", 0, true, {Qt::Key_Left}, D},
    {"down a column", 5, false, {Qt::Key_Down, Qt::Key_Down}, 25},
    {"down off the bottom row to the custom entry", 35, false, {Qt::Key_Down}, C},
    {"down through the custom entry back into the column", 35, false, {Qt::Key_Down, Qt::Key_Down}, 5},
    {"down through both entries back into the column", 35, true, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 5},
    {"up off the top row to the default entry", 7, true, {Qt::Key_Up}, D},
    {"up off the top row to the custom entry", 7, false, {Qt::Key_Up}, C},
    {"up from the custom entry into the bottom row of the column", 7, false, {Qt::Key_Up, Qt::Key_Up}, 37},
    {"up through both entries", 7, true, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, 37},
    {"from the custom entry up to the first column", C, false, {Qt::Key_Up}, 30},
};

TEST_F(ColourPopupTest, ArrowKeysWalkTheBoxesAndTheEntries) {
    for (const Walk& walk : kWalks) {
        // A start below zero stands for the custom entry, reached by opening with a colour outside
        // the palette.
        const quint32 initial = walk.start >= 0 ? PaletteColour(walk.start).colour : kNotInPalette;
        CColourPopup* popup = Open(initial, walk.withDefault ? QStringLiteral("Automatic") : QString());
        for (Qt::Key key : walk.keys) QTest::keyClick(popup, key);
        EXPECT_EQ(popup->Highlighted(), walk.end) << walk.what;
        // Arrow keys only move the highlight and never close the popup.
        EXPECT_TRUE(popup->IsOpen()) << walk.what;
        // The popup is still open and has not reported, so the test deletes it itself.
        delete popup;
    }
}

TEST_F(ColourPopupTest, EachMoveReportsTheColourUnderTheHighlight) {
    CColourPopup* popup = Open(kRed, QStringLiteral("Automatic"));
    QTest::keyClick(popup, Qt::Key_Right);  // 17 Light orange
    QTest::keyClick(popup, Qt::Key_Down);   // 27 Bright green
    QTest::keyClick(popup, Qt::Key_Down);   // 37 Pale blue
    QTest::keyClick(popup, Qt::Key_Down);   // the custom entry: the initial colour
    QTest::keyClick(popup, Qt::Key_Down);   // the default entry
    const std::vector<quint32> expected = {0x005BADFF, 0x0000FF00, 0x008B8368, kRed, kDefaultColour};
    EXPECT_EQ(m_reports.highlighted, expected);
    // Moving the highlight is never a choice.
    EXPECT_TRUE(m_reports.chosen.empty());
}

TEST_F(ColourPopupTest, EnterAndSpaceChooseTheHighlightedColour) {
    // Return, keypad Enter and Space all choose.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Cleared for each key so every round checks a single choice.
        m_reports = Reports();
        // The QPointer becomes null if the popup is deleted, which tells hiding apart from
        // deletion.
        QPointer<CColourPopup> popup = Open(0);
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, key);
        // Two steps right from box 0 end on box 2.
        EXPECT_EQ(m_reports.chosen, std::vector<quint32>{0x00404000}) << "Dark Olive Green, key " << key;
        EXPECT_TRUE(m_reports.cancelled.empty());
        // After choosing, the popup is closed but survives until deferred deletion runs.
        ASSERT_FALSE(popup.isNull());
        EXPECT_FALSE(popup->IsOpen());
        DeleteLaterRuns();
    }
}

TEST_F(ColourPopupTest, TheDefaultEntryChoosesTheDefaultColour) {
    CColourPopup* popup = Open(0, QStringLiteral("Automatic"));
    // Up from box 0 reaches the default entry, which exists because the text is not empty.
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(m_reports.chosen, std::vector<quint32>{kDefaultColour});
}

TEST_F(ColourPopupTest, EscapeAbandonsWithTheInitialColour) {
    CColourPopup* popup = Open(kRed);
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Escape);
    // Escape reports the initial colour, not that of box 17 where the highlight stood.
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kRed});
    EXPECT_TRUE(m_reports.chosen.empty());
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(ColourPopupTest, ReleasingTheButtonOnABoxChoosesIt) {
    CColourPopup* popup = Open(kRed);
    // A move with no button held highlights the box under the pointer and reports its colour.
    Mouse(popup, QEvent::MouseMove, Centre(popup, 12));
    EXPECT_EQ(popup->Highlighted(), 12);
    EXPECT_EQ(m_reports.highlighted, std::vector<quint32>{0x008E8E38});
    Click(popup, Centre(popup, 12));
    EXPECT_EQ(m_reports.chosen, std::vector<quint32>{0x008E8E38}) << "Teal";
    EXPECT_TRUE(m_reports.cancelled.empty());
}

TEST_F(ColourPopupTest, ReleasingTheButtonOutsideAbandons) {
    CColourPopup* popup = Open(kRed);
    Mouse(popup, QEvent::MouseButtonPress, Centre(popup, 3));
    // The press is on box 3, but the release lands outside, left of and below the popup.
    Mouse(popup, QEvent::MouseButtonRelease, QPoint(-5, popup->height() + 5));
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kRed});
    EXPECT_TRUE(m_reports.chosen.empty());
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(ColourPopupTest, PressingOutsideAbandons) {
    CColourPopup* popup = Open(kRed);
    // A press right of the popup abandons at once, without waiting for a release.
    Mouse(popup, QEvent::MouseButtonPress, QPoint(popup->width() + 20, 4));
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kRed});
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(ColourPopupTest, TheReleaseOfTheOpeningClickChoosesNothing) {
    CColourPopup* popup = Open(kRed);
    // Releases with no press before them are ignored, both over a box and outside, as for the
    // release of the click that opened the popup.
    Mouse(popup, QEvent::MouseButtonRelease, Centre(popup, 0));
    Mouse(popup, QEvent::MouseButtonRelease, QPoint(-5, -5));
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(m_reports.chosen.empty());
    EXPECT_TRUE(m_reports.cancelled.empty());
    // Between the boxes there is no colour to choose.
    Click(popup, QPoint(0, 0));
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(m_reports.chosen.empty());
}

TEST_F(ColourPopupTest, TheCustomEntryChoosesWhatTheColourDialogPicked) {
    std::vector<quint32> asked;
    QWidget* dialogParent = nullptr;
    bool openDuringDialog = true;
    CColourPopup* popup = nullptr;
    // The step reads the colour to start from through the pointer, writes the picked colour back,
    // and returns true for a pick. It captures locals by reference, which is why the fixture
    // clears it.
    CColourPopup::SetColourDialogStep([&](QWidget* parent, quint32* colour) {
        asked.push_back(*colour);
        dialogParent = parent;
        // popup is assigned before any click, so it is not null when the step runs.
        openDuringDialog = popup->IsOpen();
        *colour = 0x00ABCDEF;
        return true;
    });
    popup = Open(kRed);
    Click(popup, Centre(popup, CColourPopup::kCustomEntry));
    // The dialog starts from the popup's initial colour.
    EXPECT_EQ(asked, std::vector<quint32>{kRed});
    EXPECT_EQ(dialogParent, &m_owner);
    EXPECT_FALSE(openDuringDialog) << "the popup lets go of the mouse before the dialog opens";
    // The dialog's colour is chosen even though it is not in the palette.
    EXPECT_EQ(m_reports.chosen, std::vector<quint32>{0x00ABCDEF});
    EXPECT_TRUE(m_reports.cancelled.empty());
}

TEST_F(ColourPopupTest, CancellingTheColourDialogAbandonsTheChoice) {
    int runs = 0;
    CColourPopup::SetColourDialogStep([&](QWidget*, quint32* colour) {
        ++runs;
        *colour = 0x00ABCDEF;  // whatever the dialog showed last is not a choice
        // False means the dialog was cancelled.
        return false;
    });
    CColourPopup* popup = Open(kNotInPalette);
    QTest::keyClick(popup, Qt::Key_Space);  // the custom entry is highlighted
    EXPECT_EQ(runs, 1);
    // The cancellation carries the initial colour, not what the step wrote.
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kNotInPalette});
    EXPECT_TRUE(m_reports.chosen.empty());
}

TEST_F(ColourPopupTest, AFreePopupDeletesItselfOnceItHasReported) {
    QPointer<CColourPopup> popup = Open(kRed);
    // A popup built with a position is not owned by its parent unless set so.
    EXPECT_FALSE(popup->IsOwnedByParent());
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_FALSE(popup.isNull()) << "deleted only after the report";
    DeleteLaterRuns();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(ColourPopupTest, AnOwnedPopupOnlyHidesAndOpensAgain) {
    // Built with only its owner, the popup starts closed. Owned by its parent, closing only hides
    // it.
    QPointer<CColourPopup> popup = new CColourPopup(&m_owner);
    Listen(popup);
    popup->SetOwnedByParent(true);
    EXPECT_FALSE(popup->IsOpen());
    for (int round = 0; round < 2; ++round) {
        // Create opens the popup at the point. While it is open, a second Create returns false and
        // leaves the position alone.
        ASSERT_TRUE(popup->Create(QPoint(50, 50), 0, &m_owner, QString(), QStringLiteral("Custom Color")));
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_FALSE(popup->Create(QPoint(60, 60), 0, &m_owner, QString(), QStringLiteral("Custom Color")))
            << "an open popup is not opened again";
        EXPECT_EQ(popup->pos(), QPoint(50, 50));
        // Box 39 is White.
        Click(popup, Centre(popup, 39));
        EXPECT_FALSE(popup->IsOpen());
        DeleteLaterRuns();
        // An owned popup survives deferred deletion after its choice.
        ASSERT_FALSE(popup.isNull()) << "round " << round;
    }
    EXPECT_EQ(m_reports.chosen, (std::vector<quint32>{0x00FFFFFF, 0x00FFFFFF}));
    // Create must rebuild the cells, not add to them: 40 boxes plus the custom entry, and no
    // default entry because the text is empty.
    EXPECT_EQ(popup->findChildren<CColourCell*>().size(), kPaletteColourCount + 1) << "no cells left over from round one";
    // An owned popup never deletes itself, so the test deletes it.
    delete popup;
}

TEST_F(ColourPopupTest, ClosedByAnyoneElseItAbandonsOnce) {
    CColourPopup* popup = Open(kRed);
    // A close from outside still reports the cancellation, with the initial colour.
    popup->close();
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kRed});
    EXPECT_TRUE(m_reports.chosen.empty());
}

TEST_F(ColourPopupTest, TheApplicationLosingFocusAbandons) {
    CColourPopup* popup = Open(kRed);
    // Emitting the application's state signal directly stands for losing focus.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(m_reports.cancelled, std::vector<quint32>{kRed});
    EXPECT_FALSE(popup->IsOpen());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // After closing, the popup no longer reacts to state changes.
    EXPECT_EQ(m_reports.cancelled.size(), 1u) << "a closed popup reports nothing more";
}

TEST_F(ColourPopupTest, StaysWholeOnTheScreenNearItsEdges) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The available geometry of the primary screen bounds where the popup may go.
    const QRect available = screen->availableGeometry();
    const QPoint inside = available.topLeft() + QPoint(30, 40);
    struct Case {
        const char* what;
        QPoint at;
    };
    const Case cases[] = {
        {"well inside", inside},
        {"near the right edge", QPoint(available.right() - 10, inside.y())},
        {"near the bottom edge", QPoint(inside.x(), available.bottom() - 10)},
        {"in the bottom-right corner", available.bottomRight()},
        {"left of the screen", QPoint(available.left() - 50, inside.y())},
        {"above the screen", QPoint(inside.x(), available.top() - 50)},
    };
    for (const Case& c : cases) {
        CColourPopup* popup = Open(0, QString(), c.at);
        const QRect placed = popup->geometry();
        EXPECT_TRUE(available.contains(placed)) << c.what;
        // Moved only as far as needed.
        const QPoint expected(qBound(available.left(), c.at.x(), available.right() - placed.width() + 1),
                              qBound(available.top(), c.at.y(), available.bottom() - placed.height() + 1));
        EXPECT_EQ(placed.topLeft(), expected) << c.what;
        delete popup;
    }
}

}  // namespace
