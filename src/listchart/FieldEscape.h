#pragma once

#include <string>
#include <string_view>

// A name or path made safe for one field of a tab-separated line: a backslash
// becomes "\\", a tab "\t", a carriage return "\r" and a line feed "\n".
// Every other byte, invalid UTF-8 and other control bytes included, is kept
// as it is, so ordinary names come out byte for byte.
std::string EscapeField(std::string_view strField);
