/*
 * Builds the text of a self-contained sh script from an UninstallScriptParts. The shell functions
 * come first, then one call for each file, database and folder, so the order of the calls is the
 * order of the work. Paths and messages go in through QuoteShellWord; nothing is written or run
 * here.
 */
#include "app/UninstallScript.h"

namespace {

constexpr size_t kAsteriskRow = 78;

// The text is an argument of printf, not its format, so a percent sign or backslash in it is
// printed as it stands.
std::string PrintLine(const std::string& strText) {
    return "printf '%s\\n' " + QuoteShellWord(strText) + "\n";
}

} // namespace

// Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'. An empty
// text gives '', still one word.
std::string QuoteShellWord(const std::string& strText) {
    std::string strWord = "'";
    for (char ch : strText) {
        if (ch == '\'') {
            strWord += "'\\''";
        } else {
            strWord += ch;
        }
    }
    strWord += '\'';
    return strWord;
}

std::string BuildUninstallScript(const UninstallScriptParts& parts) {
    // In remove, -L is tested beside -e because -e follows links and would miss a dangling one.
    std::string strScript =
        "#!/bin/sh\n"
        "# Removes the program's files once the program has ended.\n"
        "while kill -0 " +
        std::to_string(parts.nProgramPid) +
        " 2>/dev/null; do\n"
        "    sleep 1\n"
        "done\n"
        "remove() {\n"
        "    if [ -e \"$1\" ] || [ -L \"$1\" ]; then\n"
        "        printf 'rm %s\\n' \"$1\"\n"
        "        rm -f -- \"$1\"\n"
        "    fi\n"
        "}\n"
        "update_database() {\n"
        "    if [ -f \"$2/$3\" ] && command -v \"$1\" >/dev/null 2>&1; then\n"
        "        \"$1\" \"$2\" >/dev/null 2>&1\n"
        "    fi\n"
        "}\n"
        "remove_folder() {\n"
        "    if [ -d \"$1\" ] && [ ! -L \"$1\" ] && [ -z \"$(ls -A -- \"$1\")\" ]; then\n"
        "        printf 'rmdir %s\\n' \"$1\"\n"
        "        rmdir -- \"$1\"\n"
        "    fi\n"
        "}\n";
    for (const std::string& strFile : parts.files) {
        strScript += "remove " + QuoteShellWord(strFile) + "\n";
    }
    // Has to follow the removals: the updates then no longer see the removed files, and a cache
    // file removed with them makes update_database skip its database.
    for (const UninstallDatabase& database : parts.databases) {
        strScript += "update_database " + QuoteShellWord(database.strProgram) + " " +
                     QuoteShellWord(database.strFolder) + " " + QuoteShellWord(database.strCache) +
                     "\n";
    }
    strScript += "remove_folder " + QuoteShellWord(parts.strFolder) + "\n";
    for (const std::string& strFolder : parts.madeFolders) {
        strScript += "remove_folder " + QuoteShellWord(strFolder) + "\n";
    }
    const std::string strRow(kAsteriskRow, '*');
    strScript += PrintLine("*") + PrintLine(strRow) + PrintLine(parts.strDoneMessage) +
                 PrintLine(parts.strIgnoreMessage) + PrintLine(strRow) + PrintLine("*");
    strScript += "rm -f -- " + QuoteShellWord(parts.strTempBase + ".sh") + " " +
                 QuoteShellWord(parts.strTempBase + ".TMP") + "\nexit\n";
    return strScript;
}
