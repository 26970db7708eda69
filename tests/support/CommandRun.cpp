/*
 * Runs shell command lines through popen, with standard error sent by way of a temporary file
 * because the pipe carries standard output only.
 */
#include "support/CommandRun.h"

#include "support/CTempTree.h"
#include "support/FileBytes.h"

#include <cstdio>
#include <sys/wait.h>

CommandRun RunCommand(const std::string& strCommand) {
    CommandRun run;
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) {
        return run;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        run.strOut.append(buf, n);
    }
    const int nStatus = ::pclose(pPipe);
    // "exit 3" gives 3; a shell ended by a signal gives -1.
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return run;
}

CommandRun RunCommandWithStderr(const std::string& strCommand) {
    CTempTree logs;
    const std::string strErrFile = logs.Sub("stderr");
    CommandRun run = RunCommand(strCommand + " 2>'" + strErrFile + "'");
    // Read before logs goes away and removes the file.
    run.strErr = ReadBytes(strErrFile).value_or("");
    return run;
}
