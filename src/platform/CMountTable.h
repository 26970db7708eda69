#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The mount table of this process (/proc/self/mountinfo), in table order.
// Read once per use; nothing is cached between reads.
class CMountTable {
public:
    struct CEntry {
        int nMountId = 0;
        int nParentId = 0;
        uint64_t nDevice = 0;      // major << 32 | minor
        std::string strRoot;       // the mounted sub-tree of the file system
        std::string strMountPoint; // where it is mounted, unescaped
        std::string strFsType;
        std::string strSource;
    };

    // Reads the table from a mountinfo file; an unreadable file gives an
    // empty table.
    static CMountTable Read(const std::string& strFile = "/proc/self/mountinfo");
    // Parses mountinfo text; malformed lines are skipped.
    static CMountTable Parse(const std::string& strText);

    const std::vector<CEntry>& GetEntries() const { return m_entries; }
    // The entry mounted last at exactly this mount point (the visible one),
    // or null.
    const CEntry* FindByMountPoint(const std::string& strMountPoint) const;

private:
    std::vector<CEntry> m_entries;
};
