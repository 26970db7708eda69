// Test main for the widget tests: Qt's offscreen platform unless a display
// platform is asked for, a QApplication for the whole run, quiet sound.

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("CANBERRA_DRIVER", "null", 0);
    // Qt wants a private runtime folder; when the test runner gives none
    // (the listing of the tests at build time), one is made for this run.
    std::string strOwnRuntime;
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        char szRuntime[] = "/tmp/tormaven-runtime-XXXXXX";
        if (::mkdtemp(szRuntime) != nullptr) {
            strOwnRuntime = szRuntime;
            ::setenv("XDG_RUNTIME_DIR", szRuntime, 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    int nResult;
    {
        QApplication app(argc, argv);
        nResult = RUN_ALL_TESTS();
    }
    if (!strOwnRuntime.empty()) {
        std::error_code error;
        std::filesystem::remove_all(strOwnRuntime, error);
    }
    return nResult;
}
