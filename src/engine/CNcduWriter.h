#pragma once

#include "engine/IListingObserver.h"

#include <cstdint>
#include <string>
#include <string_view>

class CBufferedWriter;

// Writes a calculation as the JSON export that ncdu 1.x reads (-f) while
// the walk lists it: each folder an array of its info and its files, in
// the order its listing gave them, then its sub-folders in the walk's
// order. Only the folder being listed has its files held, until it is
// entered. Names are written as their bytes, with the quote, the
// backslash and the control characters escaped; a folder on another mount
// is excluded ("othfs"), one not read in full has read_error; a symbolic
// link is notreg; a file with several names has its inode, hlnkc and
// nlink.
class CNcduWriter : public IListingObserver {
public:
    CNcduWriter(CBufferedWriter& out, int64_t nTime);

    // The version and the metadata, before the calculation starts.
    void Begin();
    // Closes what a calculation that ended early left open; 0 or the errno
    // of the first failed write.
    int Finish();

    void OnEntry(CDirInfo& folder, const CFolderEntry& entry) override;
    void OnListed(CDirInfo& folder, uint64_t nFolderAllocated) override;
    void OnEntered(CDirInfo& folder) override;
    void OnLeft(CDirInfo& folder) override;

    // str as a JSON string, quotes included.
    static std::string Quoted(std::string_view str);

private:
    CBufferedWriter& m_out;
    int64_t m_nTime;
    // The files of the folder being listed, each ",{...}".
    std::string m_strFiles;
    uint64_t m_nFolderAllocated = 0;
    int m_nOpen = 0;
};
