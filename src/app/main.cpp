// tormaven: the program's entry.

#include "app/CTormavenApp.h"
#include "app/StartArguments.h"
#include "network/NetworkLayer.h"
#include "platform/DescriptorLimit.h"
#include "res/VersionText.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // --help and --version need neither a display nor Qt.
    const CStartArguments start = ReadStartArguments(std::vector<std::string>(argv, argv + argc));
    if (start.bHelp || start.bVersion) {
        const std::string strText = start.bHelp ? kStartHelp : GetVersionText("tormaven");
        std::fputs(strText.c_str(), stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    // Without a display Qt would abort; say so in one line instead.
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    const char* pszDisplay = std::getenv("DISPLAY");
    const char* pszWayland = std::getenv("WAYLAND_DISPLAY");
    if ((pszPlatform == nullptr || *pszPlatform == '\0') &&
        (pszDisplay == nullptr || *pszDisplay == '\0') &&
        (pszWayland == nullptr || *pszWayland == '\0')) {
        std::fputs("tormaven: no display to show the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    RaiseDescriptorLimit();
    InstallNetworkLayer();
    CTormavenApp app(argc, argv);
    app.InitInstance();
    return app.GetExitCode();
}
