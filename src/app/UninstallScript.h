#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The text of the uninstaller's sh script (this platform's batch file).
// The script waits until the program's process has ended, removes the
// files in the order given (each one only when it is there, echoing the
// removal), brings the desktop's databases up to date, removes the
// program's folder when nothing is left in it, then each of the folders the
// installation made that is empty by then, prints the two closing messages
// between rows of asterisks, and deletes itself (T.sh) and its temporary
// base file (T.TMP).

// A database of the desktop that names the installation's files (the file
// types, the programs for them): its folder, the program on PATH that
// updates it, and the file the update keeps there. The script runs the
// program, quietly and whatever comes of it, where it is on PATH and the
// file is still there: a database that the installation made and that no
// one has updated since is removed with its files instead.
struct UninstallDatabase {
    std::string strFolder;
    std::string strProgram;
    std::string strCache;
};

struct UninstallScriptParts {
    pid_t nProgramPid = 0;
    std::vector<std::string> files;
    std::string strFolder;
    // Deepest first: a folder before the one that holds it.
    std::vector<std::string> madeFolders;
    std::vector<UninstallDatabase> databases;
    std::string strDoneMessage;
    std::string strIgnoreMessage;
    std::string strTempBase;
};

// A word for sh that stands for exactly the bytes of strText: enclosed in
// single quotes, each single quote written as '\''.
std::string QuoteShellWord(const std::string& strText);

std::string BuildUninstallScript(const UninstallScriptParts& parts);
