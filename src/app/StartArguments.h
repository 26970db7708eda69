#pragma once

#include <string>
#include <vector>

// What the command line (the program's own arguments, byte for byte, the
// program path first) asks of start-up.

// The folder to calculate at once: the first argument unless it is one of
// the switches, made absolute as the shell shows it (links not resolved,
// the bytes of the names kept as they are); empty when there is none.
std::string GetStartFolderArgument(const std::vector<std::string>& args);

// The number after "/DelReg=" anywhere on the command line: blanks skipped,
// an optional sign, digits up to the first non-digit; 0 without digits.
int GetDelRegArgument(const std::vector<std::string>& args);

// True when "/Uninstall" stands anywhere on the command line (case
// matters; also inside an argument).
bool HasUninstallArgument(const std::vector<std::string>& args);
