/*
 * Lists a folder's sub-folders in two passes: real folders are taken directly from the listing,
 * while links are set aside and resolved afterwards. Errors are recorded in the returned object.
 */
#include "platform/CSubFolderList.h"

#include "platform/CFolderListing.h"
#include "platform/PathOpen.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic because the hook may be set on one thread while Read runs on another.
std::atomic<SubFolderListHook> g_pListHook{nullptr};

} // namespace

void SetSubFolderListHook(SubFolderListHook pHook) {
    g_pListHook.store(pHook);
}

CSubFolderList CSubFolderList::Failure(int nError) {
    CSubFolderList list;
    list.m_nError = nError;
    return list;
}

CSubFolderList CSubFolderList::Read(const std::string& strPath) {
    // Loaded once, so the pointer tested is the pointer called even if the hook is replaced
    // meanwhile.
    if (SubFolderListHook pHook = g_pListHook.load()) {
        pHook(strPath);
    }
    CSubFolderList list;
    struct stat st;
    if (!StatPath(strPath, st)) {
        list.m_nError = errno;
        return list;
    }
    if (!S_ISDIR(st.st_mode)) {
        list.m_nError = ENOTDIR;
        return list;
    }
    // Set before the listing is opened, so a folder that exists but cannot be listed reports both
    // IsFolder and an error.
    list.m_bFolder = true;
    CFolderListing listing;
    // Only a sub-folder's kind is wanted, which the listing itself gives.
    listing.SetStatFolders(false);
    if (!listing.OpenPath(strPath)) {
        list.m_nError = errno;
        return list;
    }
    std::vector<std::string> links;
    CFolderEntry entry;
    while (listing.Next(entry)) {
        if (entry.bFolder && entry.strName != "." && entry.strName != "..") {
            list.m_entries.push_back({std::string(entry.strName), false});
        } else if (entry.bLink) {
            links.emplace_back(entry.strName);
        }
    }
    list.m_bIncomplete = listing.IsIncomplete();
    // The links are followed once the listing is done, relative to the
    // folder it kept open.
    const int fd = listing.DetachFd();
    // Without a descriptor the links cannot be resolved, and the result holds the real folders
    // only.
    if (fd < 0) {
        return list;
    }
    for (std::string& strLink : links) {
        struct stat stTarget;
        // Flags of 0 make fstatat follow the link. A dangling link or one to a file is left out
        // without marking the list incomplete.
        if (::fstatat(fd, strLink.c_str(), &stTarget, 0) == 0 && S_ISDIR(stTarget.st_mode)) {
            list.m_entries.push_back({std::move(strLink), true});
        }
    }
    ::close(fd);
    return list;
}
