#pragma once

#include <span>
#include <string>
#include <sys/types.h>

// Replacing a file whole, never in place: the pieces are written one after
// another to a new file in the same folder, which is synced and renamed
// over the old one, and then the folder is synced. The file's name is thus
// at every moment either the old file or the new one, complete; any failure
// on the way (a full disk, a write error, a folder that cannot be written)
// removes the new file and leaves the old one as it was. No Qt.

// Replaces strFile as it is named (a symbolic link there is replaced, not
// followed); the new file has the permission bits nMode. Returns 0, or the
// errno of the failure.
int ReplaceFileWith(const std::string& strFile, std::span<const std::string> pieces, mode_t nMode);

// Saves the pieces as the file a user named: a symbolic link is followed to
// the file it names, and the file keeps its permission bits (a new one gets
// 0666 less the umask). Returns 0, or the errno of the failure.
int SaveFileWith(const std::string& strFile, std::span<const std::string> pieces);
