/*
 * Builds the version text from program name, version and rights notice.
 */
#include "res/VersionText.h"

#include "res/RightsNotice.h"

const char* GetProgramVersion() {
    return TORMAVEN_VERSION;
}

std::string GetVersionText(const char* pszProgram) {
    // The std::string comes first, as two char pointers cannot be added.
    return std::string(pszProgram) + " (Tormaven) " + GetProgramVersion() + "\n" +
           RIGHTS_NOTICE_LINE1 + "\n" + RIGHTS_NOTICE_LINE2 + "\n";
}
