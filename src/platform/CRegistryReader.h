#pragma once

#include "platform/CRegistryKey.h"

#include <string>

// Opens a key for one read pass: its file is read once, here, and the
// reads answer from memory. A missing or unreadable file (or anything but
// a regular file in its place) leaves the key not open, so that every read
// gives its default; a file of any content opens and yields what parses.
class CRegistryReader : public CRegistryKey {
public:
    explicit CRegistryReader(std::string strPath);
    ~CRegistryReader() override;
};
