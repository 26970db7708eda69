#include "engine/CHardLinkSet.h"

size_t CHardLinkSet::CHash::operator()(const CKey& key) const {
    // Inodes of one device are mostly dense: mixing the device in with an odd
    // multiplier keeps files of several devices apart.
    return static_cast<size_t>(key.nInode ^ (key.nDevice * 0x9E3779B97F4A7C15ull));
}

bool CHardLinkSet::Add(uint64_t nDevice, uint64_t nInode) {
    return m_files.insert(CKey{nDevice, nInode}).second;
}
