// Test main for the widget tests: Qt's offscreen platform unless a display
// platform is asked for, a QApplication for the whole run, quiet sound; with
// TORMAVEN_TEST_SCALE_FACTOR defined, Qt's scale factor for the whole run.

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("CANBERRA_DRIVER", "null", 0);
#ifdef TORMAVEN_TEST_SCALE_FACTOR
    // The high-density tests: every window at this device pixel ratio.
    ::setenv("QT_SCALE_FACTOR", TORMAVEN_TEST_SCALE_FACTOR, 1);
#endif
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
