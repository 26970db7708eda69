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
// The file is written once, by Close or when the writer goes away, and
// only when a value changed: a new file (mode 0600) beside the file (or
// beside the file a symbolic link in its place names, so that the link
// stays), synced, renamed over the old one, then the folder synced, so that
// the key's file is always either the old one or the new one, whole. A
// file the user made read-only (no write permission bit, also for root) is
// left as it is. Any failure on the way removes the new file and leaves the
// old one as it was.
class CRegistryWriter : public CRegistryKey {
public:
    explicit CRegistryWriter(std::string strPath);
    // Closes the key without telling whether its file could be written.
    ~CRegistryWriter() override;

    // Writes the file now (when a value changed) and closes the key: 0, or
    // the errno of the failure (that of the open when the key could not be
    // opened), and the values are not stored.
    int Close();

private:
    int m_nOpenError = 0;
};
