#pragma once

#include <QString>
#include <string>

// Bytes as the user sees them: invalid UTF-8 and control characters (a
// name may hold a line break) as replacement characters, which every font
// can draw.
QString DisplayText(const std::string& str);
