#pragma once

#include "platform/IFolderReader.h"

#include <cstdint>
#include <memory>
#include <string>

struct statx;

// Lists one folder at a time: its entries in the order the file system
// returns them, each with one statx relative to the open folder, symbolic
// links never followed and automounts never triggered. The read buffer is
// allocated once and reused for every folder, so a listing allocates nothing
// per entry. One object serves a whole walk on one thread.
//
// A walk that knows no mount point lies below a folder can turn off the
// statx of its sub-folders (SetStatFolders): their type then comes from the
// listing itself, and only files, whose sizes are needed, are queried.
//
// An entry that cannot be examined (its folder can be read but not
// searched) is still reported, from its listing type alone: a folder, or a
// file of size 0; the listing then counts as incomplete.
class CFolderListing final : public IFolderReader {
public:
    static constexpr size_t kMinBufferBytes = 4096;

    CFolderListing();
    // With a read buffer of nBufferBytes (at least kMinBufferBytes): many
    // listings at once each keep a smaller one.
    explicit CFolderListing(size_t nBufferBytes);
    CFolderListing(const CFolderListing&) = delete;
    CFolderListing& operator=(const CFolderListing&) = delete;
    ~CFolderListing() override;

    // Opens the sub-folder pszName of the open folder nParentFd, which lies
    // on device nDevice (a sub-folder that is entered is on its parent's
    // device); a symbolic link is refused, and so is a folder on another
    // mount than its parent's, with errno EXDEV, whenever it was mounted.
    // False with errno set when it cannot be opened.
    bool OpenAt(int nParentFd, const char* pszName, uint64_t nDevice);
    // Opens a folder by path (any length; links in the path are followed).
    bool OpenPath(const std::string& strPath) override;
    // The next entry; false at the end of the listing or when reading fails.
    // Entries that vanish between the read and their statx are left out.
    bool Next(CFolderEntry& entry) override;
    // Ends the listing and hands its descriptor to the caller, who keeps it
    // to open sub-folders relative to it; -1 when nothing is open.
    int DetachFd();
    // Whether sub-folders are queried too, to find mount points among them
    // (on by default).
    void SetStatFolders(bool bStat) { m_bStatFolders = bStat; }
    // Ends the listing and closes the folder.
    void Close() override;

    bool IsOpen() const override { return m_fd >= 0; }
    bool IsIncomplete() const override { return m_bIncomplete; }
    uint64_t GetDevice() const { return m_nDevice; }
    // The folder's inode when it was opened by path, else 0 (not queried,
    // to spare a system call per folder).
    uint64_t GetInode() const { return m_nInode; }
    // The open folder's inode, queried now when the opening did not; 0 when
    // nothing is open or the query fails.
    uint64_t QueryInode();
    // The blocks of the open folder itself, in bytes, from the same query as
    // its inode (made once per folder).
    uint64_t QueryFolderAllocated() override;

private:
    // Takes fd as the open folder; a zero device is read from the folder,
    // with its inode.
    bool Start(int fd, uint64_t nDevice);
    // Queries the open folder's inode and blocks; false when that fails.
    bool QueryFolder();
    void TakeFolderStat(const struct statx& stx);

    // Whether the file system of device nDevice marks the last record of a
    // folder by its offset, so that the read that would return nothing can
    // be spared.
    bool MarksTheEnd(int fd, uint64_t nDevice);
    // Whether the records read so far end with that mark.
    bool ReachedTheEndMark() const;

    size_t m_nBufferBytes;
    std::unique_ptr<char[]> m_pBuffer;
    uint64_t m_nCheckedDevice = 0;
    bool m_bCheckedMarks = false;
    bool m_bDeviceMarksEnd = false;
    // This folder's file system marks the end of a folder.
    bool m_bMarksEnd = false;
    int m_fd = -1;
    long m_nFilled = 0;
    long m_nPos = 0;
    // The offset of the last record handed out.
    int64_t m_nLastOffset = 0;
    bool m_bEnd = false;
    bool m_bStatFolders = true;
    bool m_bIncomplete = false;
    uint64_t m_nDevice = 0;
    uint64_t m_nInode = 0;
    // The open folder's own blocks in bytes, once queried.
    bool m_bFolderQueried = false;
    uint64_t m_nFolderAllocated = 0;
};
