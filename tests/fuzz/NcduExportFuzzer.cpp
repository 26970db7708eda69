// libFuzzer target: the ncdu export reader on any bytes, the options taken
// from the first byte.

#include "engine/CNcduReader.h"
#include "engine/CSavedScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0) {
        return 0;
    }
    CScanInfo options;
    const uint8_t nChoice = pData[0];
    constexpr int kUnits[] = {0, 1, 512, 4096, ALLOC_UNIT_SETTING_CLUSTER};
    // The remainder by 5 picks the unit and the bits 0x08 to 0x40 set the flags, so both read the
    // same byte: 0x2A is 42, which gives index 2, 512 bytes, with bDiskBlocks and bInclMyself set.
    options.nAllocUnit = kUnits[nChoice % 5];
    options.bDiskBlocks = (nChoice & 0x08) != 0;
    options.bHardLinksOnce = (nChoice & 0x10) != 0;
    options.bInclMyself = (nChoice & 0x20) != 0;
    options.bExclDirEnt = (nChoice & 0x40) != 0;
    std::FILE* pFile = ::fmemopen(const_cast<uint8_t*>(pData + 1), nSize - 1, "r");
    if (pFile == nullptr) {
        return 0;
    }
    CScanFileStatus status;
    const auto pScan = CNcduReader::ReadFrom(pFile, nSize - 1, options, status);
    std::fclose(pFile);
    // Null means that no scan was read. Otherwise the option is flipped from what it was read
    // with, so that the call makes a real change.
    if (pScan != nullptr) {
        pScan->SetInclMyself(!options.bInclMyself);
        pScan->Sort(SORT_SIZE_DESC);
    }
    return 0;
}
