// Test main for the widget tests: Qt's offscreen platform unless a display
// platform is asked for, a QApplication for the whole run, quiet sound.

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("CANBERRA_DRIVER", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
