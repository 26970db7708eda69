#pragma once

#include <string>

// What a shell command line gave: its exit status (-1 when it did not end
// by itself or could not start), its standard output and, when collected,
// its standard error output.
struct CommandRun {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

// Runs a shell command line and collects its standard output.
CommandRun RunCommand(const std::string& strCommand);
// As RunCommand, collecting the standard error output as well.
CommandRun RunCommandWithStderr(const std::string& strCommand);
