#pragma once

#include <cstdint>

// A file with more than one name, as a listing found it: which file it is
// (device and inode) and what it adds to the figures of the folder where it
// is counted.
struct CLinkedFile {
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
};
