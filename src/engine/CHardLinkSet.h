#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

// The files with more than one name that a calculation has counted, by
// device and inode, so that each is counted at the first of its names only.
// Files with a single name never enter it, so a tree without hard links
// costs nothing. Used by the calculation's walk alone.
class CHardLinkSet {
public:
    // True when the file was not counted yet: it is counted now.
    bool Add(uint64_t nDevice, uint64_t nInode);

private:
    struct CKey {
        uint64_t nDevice;
        uint64_t nInode;
        bool operator==(const CKey&) const = default;
    };
    struct CHash {
        size_t operator()(const CKey& key) const;
    };

    std::unordered_set<CKey, CHash> m_files;
};
