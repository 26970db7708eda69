#pragma once

#include <string>
#include <vector>

// The sub-folders of one folder, as a folder picker offers them: every
// entry that is a folder or a symbolic link to one, hidden ones included,
// "." and ".." left out; the folders in the order the file system returns
// them, then the links. Names keep their bytes, valid UTF-8 or not. Paths
// of any length work; links in the path are followed. Reading blocks for
// as long as the file system takes to answer, so a user interface reads on
// a thread of its own.
class CSubFolderList {
public:
    struct CEntry {
        std::string strName;
        // A symbolic link to a folder.
        bool bLink = false;
    };

    static CSubFolderList Read(const std::string& strPath);
    // A folder that could not even be asked about (no thread or no memory
    // to read it with): not known as a folder, with the error.
    static CSubFolderList Failure(int nError);

    // Whether the path names a folder (links followed). When it does not,
    // the error is why: ENOTDIR for something else, or the failure of the
    // query (ENOENT, EACCES...).
    bool IsFolder() const { return m_bFolder; }
    // 0 when the folder was listed, else the errno of the failure.
    int GetError() const { return m_nError; }
    // Listed, but some entries could not be examined or the reading stopped
    // part-way.
    bool IsIncomplete() const { return m_bIncomplete; }
    const std::vector<CEntry>& GetEntries() const { return m_entries; }
    std::vector<CEntry>& GetEntries() { return m_entries; }

private:
    std::vector<CEntry> m_entries;
    bool m_bFolder = false;
    int m_nError = 0;
    bool m_bIncomplete = false;
};

// For tests: called with the path at the start of every Read (on the
// reading thread), so that a test can make a folder answer late. Null:
// none.
using SubFolderListHook = void (*)(const std::string& strPath);
void SetSubFolderListHook(SubFolderListHook pHook);
