// The view's input, playback timer and command states on Qt's offscreen
// platform with the null GL driver: no X display, so no GL context, and the
// GL calls that a redraw makes are recorded instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/AnvaraView.h"
#include "editor/EngineClass.h"
#include "gl/NullDriver.h"
#include "res/CommandIds.h"
#include "tests/support/FakeWorkPane.h"
#include "tests/support/Files.h"
#include "tests/support/FreshEngine.h"

namespace {

class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gl::LoadNullGLDriver()); }

    void SetUp() override {
        ResetTheEngine();
        theEngine.m_pWorkPane = &pane;
        view = std::make_unique<CAnvaraView>();
        view->resize(320, 240);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override {
        gl::RecordGLCalls(nullptr);
        ResetTheEngine();
        view.reset();
        theEngine.m_pWorkPane = nullptr;
    }

    // The sample character, so that a redraw issues GL calls.
    void LoadModel() { ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError(); }

    // Records from now on, after the events already queued have run (a
    // redraw request queues the paint it asks for: two rounds).
    void StartRecording() {
        for (int round = 0; round < 2; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        calls.clear();
        gl::RecordGLCalls(&calls);
    }
    int Frames() const { return Count("glClear"); }
    int Count(const std::string& name) const {
        int count = 0;
        for (const gl::GLCall& call : calls) count += call.name == name;
        return count;
    }
    const gl::GLCall* Last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    // Waits up to a second for done().
    template <typename Done>
    static bool WaitFor(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 1000) QTest::qWait(5);
        return done();
    }

    FakeWorkPane pane;
    std::unique_ptr<CAnvaraView> view;
    std::vector<gl::GLCall> calls;
};

TEST_F(ViewTest, IsNamedAndIsTheActiveViewUntilDestroyed) {
    EXPECT_EQ(view->objectName(), "view");
    EXPECT_FALSE(view->accessibleName().isEmpty());
    EXPECT_EQ(theEngine.m_pActiveView, view.get());
    EXPECT_EQ(view->m_bRotating, 0);
    EXPECT_EQ(view->m_bPanning, 0);
    EXPECT_EQ(view->m_lastPoint, QPoint(0, 0));
    view.reset();
    EXPECT_EQ(theEngine.m_pActiveView, nullptr);
}

TEST_F(ViewTest, WithoutAnXDisplayThereIsNoContextAndNothingFails) {
    EXPECT_FALSE(view->Create());
    EXPECT_FALSE(view->HasContext());
    EXPECT_EQ(view->RenderWindow(), 0ul);
    EXPECT_EQ(theEngine.m_renderContext.rc, nullptr);
}

TEST_F(ViewTest, SpeedStaysBetweenZeroAndTenTenMilliseconds) {
    struct Row {
        int start;
        bool faster;
        int expected;
    };
    const Row rows[] = {
        {100, true, 90}, {10, true, 0},       {0, true, 0},        {5, true, 5},
        {100, false, 110}, {1000, false, 1010}, {1010, false, 1010}, {0, false, 10},
    };
    view->StartPlayTimer();
    for (const Row& row : rows) {
        theEngine.m_frameInterval = row.start;
        if (row.faster)
            view->OnSpeedFaster();
        else
            view->OnSpeedSlower();
        EXPECT_EQ(theEngine.m_frameInterval, row.expected) << row.start << (row.faster ? " faster" : " slower");
        // Re-armed with the new period; 0 runs at the shortest period.
        EXPECT_EQ(view->ArmedTimerInterval(), row.expected < 10 ? 10 : row.expected) << row.start;
    }
}

TEST_F(ViewTest, ThreeFasterCommandsGiveSeventyMilliseconds) {
    view->StartPlayTimer();
    EXPECT_EQ(view->ArmedTimerInterval(), 100);
    for (int i = 0; i < 3; ++i) view->OnSpeedFaster();
    EXPECT_EQ(theEngine.m_frameInterval, 70);
    EXPECT_EQ(view->ArmedTimerInterval(), 70);
}

TEST_F(ViewTest, APeriodOfZeroArmsTheShortestTimerAndKeepsZero) {
    theEngine.m_frameInterval = 0;
    view->StartPlayTimer();
    EXPECT_EQ(view->ArmedTimerInterval(), 10);
    EXPECT_EQ(theEngine.m_frameInterval, 0);
    view->KillPlayTimer();
    EXPECT_EQ(view->ArmedTimerInterval(), -1);
}

TEST_F(ViewTest, NoTimerRunsWhileStopped) {
    LoadModel();
    // With a model but no motion each tick asks the pane for its ticked
    // motion: the requests count the ticks.
    theEngine.m_motionLoaded = 0;
    EXPECT_EQ(view->ArmedTimerInterval(), -1);
    view->OnSpeedFaster();  // a speed change does not start a stopped timer
    view->OnSpeedSlower();
    EXPECT_EQ(view->ArmedTimerInterval(), -1);
    QTest::qWait(60);
    EXPECT_TRUE(pane.loadCheckedCalls.empty());

    theEngine.m_frameInterval = 0;
    view->StartPlayTimer();
    EXPECT_TRUE(WaitFor([&] { return pane.loadCheckedCalls.size() >= 2; }));
    view->KillPlayTimer();
    const size_t ticks = pane.loadCheckedCalls.size();
    QTest::qWait(60);
    EXPECT_EQ(pane.loadCheckedCalls.size(), ticks);
}

TEST_F(ViewTest, EachTickAdvancesTheMotionAndRedraws) {
    LoadModel();
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("walk.key")));
    const int keyCount = theEngine.GetFrameCount();
    ASSERT_GT(keyCount, 2);
    pane.playing = 1;
    theEngine.m_currentFrame = static_cast<float>(keyCount - 2);
    theEngine.m_frameInterval = 0;
    StartRecording();
    view->StartPlayTimer();
    // One frame forward, then the wrap to 0.
    ASSERT_TRUE(WaitFor([&] { return theEngine.m_currentFrame != static_cast<float>(keyCount - 2); }));
    view->KillPlayTimer();
    const float frame = theEngine.m_currentFrame;
    EXPECT_TRUE(frame == static_cast<float>(keyCount - 1) || frame == 0.0f) << frame;
    EXPECT_GT(Frames(), 0);
    QTest::qWait(40);
    EXPECT_EQ(theEngine.m_currentFrame, frame);
}

// A camera key redraws at once (no mouse move needed); other keys draw nothing.
TEST_F(ViewTest, CameraKeysMoveTheCameraAndRedraw) {
    struct Row {
        Qt::Key key;
        int times;
        float x, y, z;
    };
    const Row rows[] = {
        {Qt::Key_Home, 2, 0, 0, 1},  {Qt::Key_End, 1, 0, 0, 7},   {Qt::Key_Left, 1, 1, 0, 5},
        {Qt::Key_Right, 1, -1, 0, 5}, {Qt::Key_Up, 1, 0, -1, 5},   {Qt::Key_Down, 1, 0, 1, 5},
        {Qt::Key_A, 1, 0, 0, 5},     {Qt::Key_PageUp, 1, 0, 0, 5},
    };
    LoadModel();
    for (const Row& row : rows) {
        theEngine.ResetCamera();
        StartRecording();
        for (int i = 0; i < row.times; ++i) QTest::keyClick(view.get(), row.key);
        QApplication::processEvents();
        const CCamera& camera = theEngine.m_camera;
        EXPECT_EQ(camera.x, row.x) << row.key;
        EXPECT_EQ(camera.y, row.y) << row.key;
        EXPECT_EQ(camera.z, row.z) << row.key;
        EXPECT_EQ(camera.angleX, 0.0f);
        EXPECT_EQ(camera.angleY, 0.0f);
        const bool moves = row.x != 0 || row.y != 0 || row.z != 5;
        if (moves)
            EXPECT_TRUE(WaitFor([&] { return Frames() > 0; })) << row.key << ": the picture follows the key";
        else
            EXPECT_EQ(Frames(), 0) << row.key;
    }
}

TEST_F(ViewTest, DragsRotateWithTheLeftButtonAndPanWithTheRight) {
    struct Row {
        Qt::MouseButton button;
        QPoint move;
        float angleX, angleY, x, y;
    };
    // How far a drag turns or moves the camera is the bridge's arithmetic;
    // the view picks the operation by the button and hands over the points,
    // x and y apart (a slanted drag tells them apart).
    const Row rows[] = {
        {Qt::LeftButton, {10, 4}, -4, -10, 0, 0},
        {Qt::RightButton, {10, 4}, 0, 0, -10, 4},
        {Qt::MiddleButton, {10, 4}, 0, 0, 0, 0},
    };
    const QPoint start(100, 100);
    for (const Row& row : rows) {
        theEngine.ResetCamera();
        QTest::mousePress(view.get(), row.button, Qt::NoModifier, start);
        const bool held = row.button != Qt::MiddleButton;
        EXPECT_EQ(view->m_bRotating, row.button == Qt::LeftButton ? 1 : 0);
        EXPECT_EQ(view->m_bPanning, row.button == Qt::RightButton ? 1 : 0);
        EXPECT_EQ(QWidget::mouseGrabber(), held ? view.get() : nullptr);
        // In two steps: each move continues from the last point.
        QTest::mouseMove(view.get(), start + row.move / 2);
        QTest::mouseMove(view.get(), start + row.move);
        EXPECT_EQ(view->m_lastPoint, start + row.move);
        QTest::mouseRelease(view.get(), row.button, Qt::NoModifier, start + row.move);
        EXPECT_EQ(view->m_bRotating, 0);
        EXPECT_EQ(view->m_bPanning, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        const CCamera& camera = theEngine.m_camera;
        EXPECT_EQ(camera.angleX, row.angleX) << row.button << " " << row.move.x() << "," << row.move.y();
        EXPECT_EQ(camera.angleY, row.angleY) << row.button;
        EXPECT_EQ(camera.x, row.x) << row.button;
        EXPECT_EQ(camera.y, row.y) << row.button;
        EXPECT_EQ(camera.z, 5.0f);
    }
}

TEST_F(ViewTest, BothButtonsRotateAndPanAndEitherReleaseLetsGo) {
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mousePress(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(view.get(), QPoint(53, 50));
    EXPECT_EQ(theEngine.m_camera.angleY, -3.0f);
    EXPECT_EQ(theEngine.m_camera.x, -3.0f);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(53, 50));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(view->m_bPanning, 1);
    QTest::mouseMove(view.get(), QPoint(55, 50));
    EXPECT_EQ(theEngine.m_camera.angleY, -3.0f);
    EXPECT_EQ(theEngine.m_camera.x, -5.0f);
    QTest::mouseRelease(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(55, 50));
    EXPECT_EQ(view->m_bPanning, 0);
}

TEST_F(ViewTest, EveryMouseMoveRedrawsAtOnce) {
    LoadModel();
    // Qt drops a move to where the cursor already is, and an earlier test
    // (or the previous round of a repeated run) may have left it anywhere,
    // here too: put it at a known point first, so that the move below
    // really goes somewhere.
    QTest::mouseMove(view.get(), QPoint(30, 40));
    StartRecording();
    // No button: the camera stays, the picture is drawn before any event
    // loop runs.
    QTest::mouseMove(view.get(), QPoint(31, 42));
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(view->m_lastPoint, QPoint(31, 42));
    EXPECT_EQ(theEngine.m_camera.angleX, 0.0f);
    EXPECT_EQ(theEngine.m_camera.angleY, 0.0f);
    EXPECT_EQ(theEngine.m_camera.x, 0.0f);
    EXPECT_EQ(theEngine.m_camera.y, 0.0f);
}

TEST_F(ViewTest, TheWheelZoomsByWholeFiftiesAndRedraws) {
    struct Row {
        int delta;
        float z;
    };
    // Whole fiftieths are the bridge's own arithmetic; the view passes the
    // wheel's turn on, cut to the 16 bits a wheel message carries.
    const Row rows[] = {{120, 3}, {100000, 5 - 32767 / 50}, {-100000, 5 + 32768 / 50}};
    LoadModel();
    for (const Row& row : rows) {
        theEngine.ResetCamera();
        StartRecording();
        const QPointF at(20, 20);
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, row.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &wheel);
        EXPECT_EQ(theEngine.m_camera.z, row.z) << row.delta;
        EXPECT_TRUE(WaitFor([&] { return Frames() > 0; })) << row.delta;
    }
}

TEST_F(ViewTest, ResizingSetsTheViewportAndProjectionInDevicePixels) {
    StartRecording();
    view->resize(800, 400);
    ASSERT_TRUE(WaitFor([&] { return Last("glViewport") != nullptr; }));
    const gl::GLCall* viewport = Last("glViewport");
    ASSERT_EQ(viewport->args.size(), 4u);
    const double ratio = view->devicePixelRatio();
    EXPECT_EQ(viewport->args[0].integer, 0);
    EXPECT_EQ(viewport->args[1].integer, 0);
    EXPECT_EQ(viewport->args[2].integer, std::lround(800 * ratio));
    EXPECT_EQ(viewport->args[3].integer, std::lround(400 * ratio));
    // The projection follows the same size: twice as wide as high.
    const gl::GLCall* frustum = Last("glFrustum");
    ASSERT_NE(frustum, nullptr);
    ASSERT_EQ(frustum->args.size(), 6u);
    EXPECT_NEAR(frustum->args[1].real, 2 * frustum->args[3].real, 1e-6);

    // A size of zero keeps the last projection.
    calls.clear();
    view->resize(800, 0);
    QApplication::processEvents();
    EXPECT_EQ(Count("glViewport"), 0);
}

TEST_F(ViewTest, ARequestedRedrawPaints) {
    LoadModel();
    StartRecording();
    theEngine.RequestRedraw();
    EXPECT_EQ(Frames(), 0);  // posted, not sent
    EXPECT_TRUE(WaitFor([&] { return Frames() > 0; }));
}

TEST_F(ViewTest, SpeedAndPlayFollowTheWorkPane) {
    EXPECT_FALSE(view->SpeedEnabled());
    EXPECT_FALSE(view->PlayChecked());
    pane.playing = 1;
    EXPECT_TRUE(view->SpeedEnabled());
    EXPECT_TRUE(view->PlayChecked());
    theEngine.m_pWorkPane = nullptr;
    EXPECT_FALSE(view->SpeedEnabled());
    EXPECT_FALSE(view->PlayChecked());
}

TEST_F(ViewTest, SavingAndPrintingAreNeverAvailable) {
    for (int id : {res::ID_FILE_SAVE, res::ID_FILE_SAVE_AS, res::ID_FILE_PRINT_SETUP, res::ID_FILE_PRINT,
                   res::ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(CAnvaraView::DocumentCommandEnabled(id)) << id;
    EXPECT_TRUE(CAnvaraView::DocumentCommandEnabled(res::ID_FILE_OPEN));
}

}  // namespace
