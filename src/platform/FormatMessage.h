#pragma once

#include <string>
#include <vector>

// The system's message-formatting rules for a string-table text: "%n" and
// "%n!fmt!" (n from 1 to 99, one or two digits) insert the n-th string, the
// format between the exclamation marks being taken as "s"; "%%" is a
// percent sign. An insert that was not given, and every other percent
// sequence, stay as they stand.
std::string FormatMessage(const std::string& strFormat, const std::vector<std::string>& inserts);
