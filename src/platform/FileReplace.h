#pragma once

#include <functional>
#include <span>
#include <string>
#include <sys/types.h>

// Replacing a file whole, never in place: the pieces are written one after
// another to a new file in the same folder, which is synced and renamed
// over the old one, and then the folder is synced. The file's name is thus
// at every moment either the old file or the new one, complete; any failure
// on the way (a full disk, a write error, a folder that cannot be written)
// removes the new file and leaves the old one as it was. No Qt.
//
// A symbolic link (or a chain of them) is followed to the file it names,
// which is made when it does not exist yet; the link stays as it is. A file
// the user may not write is refused (EACCES) and left as it is; one without
// any write permission bit counts as such, also for root. After a
// replacement, the new files that killed writers left in the folder (of
// this user, named as this code names them, unchanged for over a minute)
// are removed.

// Replaces the regular file strFile (or makes it); the new file has the
// permission bits nMode. Returns 0, or the errno of the failure.
int ReplaceFileWith(const std::string& strFile, std::span<const std::string> pieces, mode_t nMode);

// Saves the pieces as the file a user named: a regular file keeps its
// permission bits (a new one gets 0666 less the umask). When the folder
// cannot take a new file because the user may not write it, a regular file
// the user may write is written in place instead (emptied, then written;
// not whole at every moment). A FIFO, a socket or a character device is
// written directly; a folder (EISDIR) and a block device (ENOTSUP) are
// refused. Returns 0, or the errno of the failure.
int SaveFileWith(const std::string& strFile, std::span<const std::string> pieces);

// Writes a file's bytes into the descriptor fd, piece by piece as they are
// made; returns 0, or the errno of the failure (which fails the save).
using FileContentWriter = std::function<int(int fd)>;

// As ReplaceFileWith and SaveFileWith, with the bytes written by fnWrite
// instead of held in memory.
int ReplaceFileWithWriter(const std::string& strFile, const FileContentWriter& fnWrite,
                          mode_t nMode);
int SaveFileWithWriter(const std::string& strFile, const FileContentWriter& fnWrite);
