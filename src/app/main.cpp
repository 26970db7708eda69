// tormaven: the program's entry.

#include "app/CTormavenApp.h"
#include "network/NetworkLayer.h"
#include "platform/DescriptorLimit.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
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
