/*
 * Opens the key read-only once LoadFile succeeds, so SetString then returns EBADF.
 */
#include "platform/CRegistryReader.h"

#include <utility>

CRegistryReader::CRegistryReader(std::string strPath) : CRegistryKey(std::move(strPath)) {
    if (LoadFile() == 0) {
        SetOpen(false);
    }
}

CRegistryReader::~CRegistryReader() = default;
