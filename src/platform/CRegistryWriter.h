#pragma once

#include "platform/CRegistryKey.h"

#include <string>

// Opens a key for one write pass. The key's folder is made (mode 0700,
// with any missing parents) and its file, if there is one, loaded, so that
// the lines the program does not know (comments, blank lines, other names)
// keep their places; values are changed in place and new ones appended in
// the order written. When the folder cannot be made, or the file is there
// but cannot be read, the key is not open and every write gives -1.
//
// The file is written once, when the writer goes away, and only when a
// value changed: a new file (mode 0600) in the same folder, synced, renamed
// over the old one, then the folder synced, so that the key's file is
// always either the old one or the new one, whole. Any failure on the way
// removes the new file, leaves the old one as it was, and is not reported.
class CRegistryWriter : public CRegistryKey {
public:
    explicit CRegistryWriter(std::string strPath);
    ~CRegistryWriter() override;
};
