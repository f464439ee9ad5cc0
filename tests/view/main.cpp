// The view tests run inside a QApplication. VIEW_TEST_PLATFORM, when defined,
// names the Qt platform the suite needs whatever the environment says.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef VIEW_TEST_PLATFORM
    qputenv("QT_QPA_PLATFORM", VIEW_TEST_PLATFORM);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
