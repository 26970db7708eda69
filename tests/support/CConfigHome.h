#pragma once

#include "support/CTempTree.h"

#include <optional>
#include <string>
#include <vector>

// A fresh settings folder for one test: XDG_CONFIG_HOME names the folder
// "config" of a temporary tree (not made yet) while the object lives, and
// is put back as it was afterwards. The key "Software\Tormaven" lives in
// Folder(), as File().
class CConfigHome {
public:
    CConfigHome();
    CConfigHome(const CConfigHome&) = delete;
    CConfigHome& operator=(const CConfigHome&) = delete;
    ~CConfigHome();

    const CTempTree& Tree() const { return m_tree; }
    // The XDG_CONFIG_HOME of the test.
    std::string Path() const { return m_tree.Sub("config"); }
    std::string Folder() const { return Path() + "/Tormaven"; }
    std::string File() const { return Folder() + "/Tormaven.conf"; }

    // Writes the bytes as the key's file, making its folders (mode 0755).
    void PutFile(const std::string& strBytes) const;
    // The bytes of the key's file; nothing when it cannot be read.
    std::optional<std::string> FileBytes() const;
    // The names in the key's folder, sorted.
    std::vector<std::string> FolderNames() const;

private:
    CTempTree m_tree;
    std::optional<std::string> m_strSaved;
};
