// The view on a real X server with the window driver: the picture the screen
// shows, read back from the root window. Set ANVARA_VIEW_SCREENSHOT to a PNG
// path to keep a picture of the lit figure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ScreenGrab.h"
#include "tests/support/DriverAllocations.h"
#include "tests/support/Files.h"
#include "editor/AnvaraView.h"
#include "editor/EngineClass.h"
#include "editor/GLChildExposeFilter.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/ObjectList.h"
#include "engine/Texture.h"
#include "gl/GLDriver.h"
#include "gl/GLTable.h"

namespace {

constexpr std::uint32_t kBackground = 0x333333;  // the clear colour, 51 51 51

Display* QtDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool IsBackground(std::uint32_t pixel) { return pixel == kBackground; }

class ViewOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(QtDisplay(), nullptr) << "run under xvfb-run, on Qt's xcb platform";
        ASSERT_EQ(gl::LoadGLDriver(0), 1);
    }

    void SetUp() override {
        top = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(top.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new CAnvaraView(top.get());
        layout->addWidget(view);
        top->move(0, 0);
        top->resize(320, 240);
    }

    // Each test starts with no model: its textures go while their context
    // is still current, before the view takes the context with it.
    void TearDown() override {
        theEngine.ReleaseModel();
        top.reset();
    }

    void ShowAndWait() {
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    }

    ScreenImage Grab() { return GrabFromScreen(QtDisplay(), view->winId(), view->width(), view->height()); }

    // Runs the event loop until check holds for what the screen shows (up
    // to three seconds); the last picture is kept in shot.
    bool WaitForScreen(const std::function<bool(const ScreenImage&)>& check) {
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(20);
            shot = Grab();
            if (!shot.pixels.empty() && check(shot)) return true;
        } while (clock.elapsed() < 3000);
        return false;
    }

    static void ShowEveryMesh() {
        for (int i = 0; i < theEngine.m_model.meshCount; ++i) theEngine.SetMeshVisible(&theEngine.m_model.meshes[i], 1);
    }

    // Loads the sample with every mesh shown, shows the window and waits
    // until the figure is on the screen. The caller holds DriverAllocations.
    void ShowTheSample() {
        ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
        ShowEveryMesh();
        ShowAndWait();
        ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) { return FigurePixels(image) > 50; }));
    }

    // Pixels of the middle third that are neither the background nor black.
    static int FigurePixels(const ScreenImage& image) {
        int count = 0;
        for (int y = image.height / 3; y < 2 * image.height / 3; ++y)
            for (int x = image.width / 3; x < 2 * image.width / 3; ++x) {
                const std::uint32_t pixel = image.At(x, y);
                count += !IsBackground(pixel) && pixel != 0;
            }
        return count;
    }

    // The smallest rectangle holding every pixel that is not the background.
    static QRect FigureBounds(const ScreenImage& image) {
        QRect bounds;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!IsBackground(image.At(x, y))) bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    std::unique_ptr<QWidget> top;
    CAnvaraView* view = nullptr;  // owned by top
    ScreenImage shot;
};

TEST_F(ViewOnScreen, AModelLoadsIntoTheContextBeforeTheWindowShows) {
    ASSERT_TRUE(view->Create());
    EXPECT_TRUE(view->HasContext());
    EXPECT_TRUE(view->Create());  // once is enough
    EXPECT_EQ(gl::glXGetCurrentContext(), theEngine.m_renderContext.rc);
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
    // Without a current context every texture would be named 0.
    ASSERT_NE(g_textureList->head, nullptr);
    for (CNamedObject* object = g_textureList->head; object; object = object->next)
        EXPECT_NE(static_cast<CTexture*>(object)->glName, 0u) << object->name;
}

TEST_F(ViewOnScreen, ShowsTheBackgroundThenTheLitFigureAndFollowsResizes) {
    ASSERT_TRUE(view->Create());
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
    ShowAndWait();

    // Meshes start hidden: the whole view is the clear colour.
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) {
        for (std::uint32_t pixel : image.pixels)
            if (!IsBackground(pixel)) return false;
        return true;
    })) << "centre pixel " << std::hex << shot.At(shot.width / 2, shot.height / 2);

    {
        DriverAllocations unwatched;
        ShowEveryMesh();
        view->update();
        ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) { return FigurePixels(image) > 50; }))
            << FigurePixels(shot) << " figure pixels";
    }
    EXPECT_TRUE(IsBackground(shot.At(2, 2)));
    EXPECT_TRUE(IsBackground(shot.At(shot.width - 3, shot.height - 3)));
    if (const char* path = std::getenv("ANVARA_VIEW_SCREENSHOT")) {
        QImage picture(shot.width, shot.height, QImage::Format_RGB32);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) picture.setPixel(x, y, shot.At(x, y));
        picture.save(QString::fromLocal8Bit(path));
    }

    const QRect before = FigureBounds(shot);
    EXPECT_NEAR(before.center().x(), 160, 4);

    // The GL picture (window, viewport and projection) follows the view to
    // its new size: its new right and bottom edges show the clear colour,
    // not what lies behind, and the figure stays centred, scaled with the
    // height (the field of view is vertical).
    top->resize(480, 320);
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) {
        return image.width == 480 && IsBackground(image.At(image.width - 3, 5)) &&
               IsBackground(image.At(image.width - 3, image.height - 3)) &&
               IsBackground(image.At(5, image.height - 3)) && FigurePixels(image) > 50;
    })) << std::hex << shot.At(shot.width - 3, 5);
    ASSERT_TRUE(WaitForScreen([&](const ScreenImage& image) {
        const QRect after = FigureBounds(image);
        return std::abs(after.center().x() - 240) <= 4 && std::abs(after.center().y() - 160) <= 30 &&
               std::abs(after.height() - before.height() * 320 / 240) <= 4;
    })) << "figure at " << FigureBounds(shot).x() << "," << FigureBounds(shot).y() << " size "
        << FigureBounds(shot).width() << "x" << FigureBounds(shot).height() << ", was " << before.width() << "x"
        << before.height();
}

TEST_F(ViewOnScreen, RepaintsWhatAnotherWindowUncovers) {
    ASSERT_TRUE(view->Create());
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
    ShowAndWait();
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) { return IsBackground(image.At(20, 20)); }));

    Display* display = QtDisplay();
    const gl::XWindow cover = CoverWith(display, view->winId(), 10, 10, 60, 60);
    ASSERT_NE(cover, 0ul);
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) { return image.At(20, 20) == 0xFFFFFF; }));
    DestroyWindowNow(display, cover);
    // The window GL draws into keeps no background of its own: only a
    // repaint on its Expose events brings the picture back.
    EXPECT_TRUE(WaitForScreen([](const ScreenImage& image) { return IsBackground(image.At(20, 20)); }))
        << std::hex << shot.At(20, 20) << (view->RenderWindow() != view->winId() ? " (child window)" : "");
}

// With no model the view still paints: the clear colour, at start and after
// every exposure, never black or what another window left there.
TEST_F(ViewOnScreen, WithoutAModelEveryExposePaintsTheBackground) {
    ASSERT_TRUE(view->Create());
    ShowAndWait();
    const auto allBackground = [](const ScreenImage& image) {
        for (std::uint32_t pixel : image.pixels)
            if (!IsBackground(pixel)) return false;
        return true;
    };
    ASSERT_TRUE(WaitForScreen(allBackground)) << "centre pixel " << std::hex << shot.At(shot.width / 2, shot.height / 2);

    Display* display = QtDisplay();
    const gl::XWindow cover = CoverWith(display, view->winId(), 10, 10, 60, 60);
    ASSERT_NE(cover, 0ul);
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) { return image.At(20, 20) == 0xFFFFFF; }));
    DestroyWindowNow(display, cover);
    EXPECT_TRUE(WaitForScreen(allBackground)) << std::hex << shot.At(20, 20);
}

// The context is made while the view still has its first, small size; the
// first frame of a model opened later fills the view it has by then.
TEST_F(ViewOnScreen, TheFirstFrameAfterAnEmptyStartFillsTheView) {
    ASSERT_TRUE(view->Create());
    ASSERT_LT(view->width(), 320) << "the view is laid out only when it shows";
    ShowAndWait();
    ASSERT_EQ(view->width(), 320);
    QTest::qWait(100);  // the paints of an empty view come and go

    DriverAllocations unwatched;
    ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
    ShowEveryMesh();
    view->update();
    ASSERT_TRUE(WaitForScreen([](const ScreenImage& image) {
        const QRect figure = FigureBounds(image);
        return FigurePixels(image) > 50 && std::abs(figure.center().x() - 160) <= 4 && figure.height() > 60;
    })) << "figure at " << FigureBounds(shot).x() << "," << FigureBounds(shot).y() << " size "
        << FigureBounds(shot).width() << "x" << FigureBounds(shot).height();
}

// A camera key changes the picture by itself: no mouse move is needed.
TEST_F(ViewOnScreen, ACameraKeyRedrawsAtOnce) {
    ASSERT_TRUE(view->Create());
    DriverAllocations unwatched;
    ASSERT_NO_FATAL_FAILURE(ShowTheSample());
    const int before = FigureBounds(shot).height();

    QTest::keyClick(view, Qt::Key_Home);  // two units closer
    EXPECT_TRUE(WaitForScreen([&](const ScreenImage& image) { return FigureBounds(image).height() > before + 10; }))
        << "figure height " << FigureBounds(shot).height() << ", was " << before;
}

// The framing command's camera, for a turned camera and for a wide and a
// tall view: the lit figure fills 80 % of the view's height, centred.
TEST_F(ViewOnScreen, AFramedFigureFillsFourFifthsOfTheViewsHeight) {
    ASSERT_TRUE(view->Create());
    DriverAllocations unwatched;
    ASSERT_NO_FATAL_FAILURE(ShowTheSample());
    const int unframed = FigureBounds(shot).height();

    const struct {
        int width, height;
        float angleY;
    } rows[] = {{320, 240, 0}, {320, 240, 35}, {200, 300, 0}};
    for (const auto& row : rows) {
        top->resize(row.width, row.height);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->width() == row.width; }, 3000));
        theEngine.m_camera.angleY = row.angleY;
        ASSERT_TRUE(theEngine.FitModel(view->width(), view->height()));
        view->update();
        const auto framed = [&](const ScreenImage& image) {
            const QRect figure = FigureBounds(image);
            return image.width == row.width && figure.height() >= image.height * 0.74 &&
                   figure.height() <= image.height * 0.82 && std::abs(figure.center().y() - image.height / 2) <= 6 &&
                   std::abs(figure.center().x() - image.width / 2) <= 0.1 * image.width;
        };
        EXPECT_TRUE(WaitForScreen(framed)) << row.width << "x" << row.height << " turned " << row.angleY
                                           << ": figure at " << FigureBounds(shot).x() << "," << FigureBounds(shot).y()
                                           << " size " << FigureBounds(shot).width() << "x"
                                           << FigureBounds(shot).height() << ", unframed height " << unframed;
        EXPECT_FLOAT_EQ(theEngine.m_camera.angleY, row.angleY) << "framing keeps the rotation";
    }
}

// A frame read back through the bridge is the picture the view shows, pixel
// for pixel, at the view's size, rows from the bottom up.
TEST_F(ViewOnScreen, AFrameReadBackIsWhatTheViewShows) {
    ASSERT_TRUE(view->Create());
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(theEngine.ReadFrame(&width, &height, &rgba)) << "no model";
    DriverAllocations unwatched;
    ASSERT_NO_FATAL_FAILURE(ShowTheSample());

    ASSERT_TRUE(theEngine.ReadFrame(&width, &height, &rgba));
    ASSERT_EQ(width, view->width());
    ASSERT_EQ(height, view->height());
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const auto same = [&](const ScreenImage& image) {
        if (image.width != width || image.height != height) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                if (image.At(x, y) != (std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2])) return false;
            }
        return true;
    };
    EXPECT_TRUE(WaitForScreen(same));
    EXPECT_GT(FigurePixels(shot), 50) << "the figure, not the background alone";
}

// GL's child window, made when no configuration has the view's own visual,
// gets its exposures through the filter: Qt knows no widget for it.
TEST_F(ViewOnScreen, TheExposeFilterReportsItsWindowOnly) {
    ShowAndWait();
    Display* display = QtDisplay();
    int exposed = 0;
    CGLChildExposeFilter filter([&] { ++exposed; });
    const gl::XWindow child = MakeChildWindow(display, view->winId(), view->width(), view->height());
    filter.Watch(display, child);
    ShowWindowNow(display, child);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposed > 0; }, 2000)) << "showing the watched window";

    exposed = 0;
    const gl::XWindow cover = CoverWith(display, view->winId(), 10, 10, 60, 60);
    QTest::qWait(50);
    EXPECT_EQ(exposed, 0);
    DestroyWindowNow(display, cover);
    EXPECT_TRUE(QTest::qWaitFor([&] { return exposed > 0; }, 2000)) << "uncovering";

    filter.Watch(nullptr, 0);
    exposed = 0;
    const gl::XWindow again = CoverWith(display, view->winId(), 10, 10, 60, 60);
    DestroyWindowNow(display, again);
    QTest::qWait(100);
    EXPECT_EQ(exposed, 0) << "no longer watched";
    DestroyWindowNow(display, child);
}

TEST_F(ViewOnScreen, TheContextGoesWithTheView) {
    ASSERT_TRUE(view->Create());
    ShowAndWait();
    ASSERT_NE(theEngine.m_renderContext.rc, nullptr);
    top.reset();
    EXPECT_EQ(theEngine.m_renderContext.rc, nullptr);
    EXPECT_EQ(gl::glXGetCurrentContext(), nullptr);
    EXPECT_EQ(theEngine.m_pActiveView, nullptr);
}

}  // namespace
