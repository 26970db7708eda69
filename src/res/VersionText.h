#pragma once

#include <string>

// The project's version, as set once in the build (the About box keeps its
// own text).
const char* GetProgramVersion();

// What --version prints for the program pszProgram: its name, the
// project's and the version on one line, then the rights notice.
std::string GetVersionText(const char* pszProgram);
