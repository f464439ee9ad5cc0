// The editing picture tests' entry: one QApplication, and the offscreen GL
// driver, into which the bridge draws as the window would.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gl/OffscreenDriver.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    std::string error;
    if (!gl::LoadOffscreenGLDriver(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
