#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The text of the uninstaller's sh script (this platform's batch file).
// The script waits until the program's process has ended, removes the
// files in the order given (each one only when it is there, echoing the
// removal), removes the program's folder when nothing is left in it, then
// each of the folders the installation made that is empty by then, prints the two closing messages
// between rows of asterisks, and deletes itself (T.sh) and its temporary base file (T.TMP).
struct UninstallScriptParts {
    pid_t nProgramPid = 0;
    std::vector<std::string> files;
    std::string strFolder;
    // Deepest first: a folder before the one that holds it.
    std::vector<std::string> madeFolders;
    std::string strDoneMessage;
    std::string strIgnoreMessage;
    std::string strTempBase;
};

// A word for sh that stands for exactly the bytes of strText: enclosed in
// single quotes, each single quote written as '\''.
std::string QuoteShellWord(const std::string& strText);

std::string BuildUninstallScript(const UninstallScriptParts& parts);
