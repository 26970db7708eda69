#pragma once

#include "CFolderEntry.h"

#include <cstdint>
#include <memory>
#include <string>

// Lists one folder at a time: its entries in the order the file system
// returns them, each with one statx relative to the open folder, symbolic
// links never followed and automounts never triggered. The read buffer is
// allocated once and reused for every folder, so a listing allocates nothing
// per entry. One object serves a whole walk on one thread.
class CFolderListing {
public:
    CFolderListing();
    CFolderListing(const CFolderListing&) = delete;
    CFolderListing& operator=(const CFolderListing&) = delete;
    ~CFolderListing();

    // Opens the sub-folder pszName of the open folder nParentFd; a symbolic
    // link is refused. False when it cannot be opened.
    bool OpenAt(int nParentFd, const char* pszName);
    // Opens a folder by path (any length; links in the path are followed).
    bool OpenPath(const std::string& strPath);
    // The next entry; false at the end of the listing or when reading fails.
    // Entries that vanish between the read and their statx are left out.
    bool Next(CFolderEntry& entry);
    // Ends the listing and hands its descriptor to the caller, who keeps it
    // to open sub-folders relative to it; -1 when nothing is open.
    int DetachFd();
    // Ends the listing and closes the folder.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    uint64_t GetDevice() const { return m_nDevice; }
    uint64_t GetInode() const { return m_nInode; }

private:
    bool Start(int fd);

    std::unique_ptr<char[]> m_pBuffer;
    int m_fd = -1;
    long m_nFilled = 0;
    long m_nPos = 0;
    bool m_bEnd = false;
    uint64_t m_nDevice = 0;
    uint64_t m_nInode = 0;
};
