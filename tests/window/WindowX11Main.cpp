// The on-screen window tests' entry: Qt's xcb platform on the X server that
// xvfb-run gives, and the window's own GL driver, so the view draws for real.
#include <QApplication>

#include <gtest/gtest.h>

#include "gl/GLDriver.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (gl::LoadGLDriver(0) != 1) return 1;
    const int result = RUN_ALL_TESTS();
    gl::UnloadGLDriver();
    return result;
}
