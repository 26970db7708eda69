#pragma once

#include <cstdint>

// What a node of the folder tree stands for; the folder tree dialog maps
// these to icons.
enum DirInfoKind : int {
    DIK_FOLDER = 0,
    DIK_FIXED = 1,
    DIK_CDROM = 2,
    DIK_RAMDISK = 3,
    DIK_REMOTE = 4,
    DIK_REMOVABLE = 5,
    DIK_NETWORK = 6,
    DIK_NETCONTAINER = 7,
    DIK_NETOTHER = 8,
    DIK_SERVER = 9,
    DIK_MACHINE = 10,
    DIK_UNKNOWN = 11,
};

// Allocation units: 0 counts file sizes as they are (and no directory-entry
// space); ALLOC_UNIT_CLUSTER asks for the volume's cluster size, resolved
// when a root is created; anything else is a fixed unit in bytes.
constexpr uint32_t ALLOC_UNIT_FILE_SIZE = 0;
constexpr uint32_t ALLOC_UNIT_CLUSTER = 0xFFFFFFFF;
// The blocks the file system reports as used: by each file, and by each
// folder itself in place of its entry space. No AllocUnit value means it
// (their range ends at 2147483647); the DiskBlocks setting chooses it.
constexpr uint32_t ALLOC_UNIT_BLOCKS = 0xFFFFFFFE;
// The AllocUnit setting's value for the cluster size, which is
// ALLOC_UNIT_CLUSTER taken as a signed number.
constexpr int ALLOC_UNIT_SETTING_CLUSTER = -1;

// The unit a calculation applies: the blocks while the DiskBlocks setting is
// on (AllocUnit keeps its value meanwhile), else the AllocUnit setting's.
constexpr uint32_t CalculationAllocUnit(int nAllocUnitSetting, bool bDiskBlocks) {
    return bDiskBlocks ? ALLOC_UNIT_BLOCKS : static_cast<uint32_t>(nAllocUnitSetting);
}
