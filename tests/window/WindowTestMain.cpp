// The window tests' entry: one QApplication (offscreen platform), the null GL
// driver, through which the bridge loads models as anvara --info does.
#include <QApplication>

#include <gtest/gtest.h>

#include "gl/NullDriver.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!gl::LoadNullGLDriver()) return 1;
    return RUN_ALL_TESTS();
}
