#pragma once

#include <string>
#include <vector>

// What the command line (the program's own arguments, byte for byte, the
// program path first) asks of start-up. The program path is never read as
// an argument. An argument that names an existing file or folder is always
// a path, so that no path can turn into a switch; otherwise "/Uninstall"
// (exactly) and "/DelReg=N" are the switches. An argument starting with
// "--" is an option, and "--" alone makes every argument after it a path.
// "--help" or "--version" before any "--" is looked for first: the first
// of them asks for its text, and nothing else is read then.
struct CStartArguments {
    // "--help" was given: the help goes to standard output, nothing starts.
    bool bHelp = false;
    // "--version" was given: the version goes to standard output.
    bool bVersion = false;
    // "/Uninstall" was given.
    bool bUninstall = false;
    // The number after the first "/DelReg=": blanks skipped, an optional
    // sign, digits up to the first non-digit; 0 without digits.
    int nDelReg = 0;
    // The folder to calculate at once, made absolute and logical as the
    // shell shows it (MakeLogicalAbsolutePath); empty when there is none.
    std::string strFolder;
    // What is wrong with the arguments (an unknown option, a second
    // folder), as a line for standard error; empty when nothing is.
    std::string strError;
};

CStartArguments ReadStartArguments(const std::vector<std::string>& args);

// The usage of the program, for standard error after an argument error.
extern const char* const kStartUsage;
// What --help prints: the usage, each argument and the exit status.
extern const char* const kStartHelp;
