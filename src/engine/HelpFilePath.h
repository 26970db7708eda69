#pragma once

#include <string>

// The help file of a module (null: the program itself): beside the module's
// file, named after it with its extension (from the last period of the
// name) replaced by ".hlp", or ".hlp" appended to a name without one; the
// same name the uninstaller removes. Empty when the module's file name
// cannot be read.
std::string GetHelpFilePath(const void* pModule);
