#include "app/Uninstaller.h"

#include "app/InstallManifest.h"
#include "app/PackageOwner.h"
#include "app/UninstallScript.h"
#include "engine/FileQueries.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/DetachedStart.h"
#include "platform/FormatMessage.h"
#include "platform/Win32Types.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for the longest path the program's name can be read as.
constexpr size_t kModulePathSize = 4097;

// The program's folder D, its base name B (its file name cut at the last
// period) and its own file name.
struct ProgramNames {
    std::string strFolder;
    std::string strBase;
    std::string strFileName;
};

ProgramNames GetProgramNames() {
    std::vector<char> buffer(kModulePathSize);
    ProgramNames names;
    // The call returns the base name and leaves the folder in the buffer, so the buffer is read
    // only afterwards.
    names.strBase = GetModuleBaseName(nullptr, buffer.data(), buffer.size());
    names.strFolder = buffer.data();
    const std::string strFile = GetModuleFilePath(nullptr);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    names.strFileName = strFile.substr(strFile.rfind('/') + 1);
    return names;
}

std::pair<std::string, std::string> SplitAtTab(const std::string& strText) {
    const size_t nTab = strText.find('\t');
    if (nTab == std::string::npos) {
        return {strText, std::string()};
    }
    return {strText.substr(0, nTab), strText.substr(nTab + 1)};
}

std::string GetManifestPath(const ProgramNames& names) {
    return names.strFolder + "/" + GetInstallManifestName(names.strBase);
}

// The files to remove, in order: the help, contents and index files, the
// program, the other files of the manifest, and the manifest itself.
std::vector<std::string> GetFilesToRemove(const ProgramNames& names) {
    const std::string strStem = names.strFolder + "/" + names.strBase;
    std::vector<std::string> files{strStem + ".hlp", strStem + ".cnt", strStem + ".gid",
                                   names.strFolder + "/" + names.strFileName};
    const std::string strManifest = GetManifestPath(names);
    for (const std::string& strPath : ReadInstallManifest(names.strFolder, strManifest)) {
        if (std::find(files.begin(), files.end(), strPath) == files.end() &&
            strPath != strManifest) {
            files.push_back(strPath);
        }
    }
    files.push_back(strManifest);
    return files;
}

// The folders the installation made, but the program's folder, which goes
// first in any case.
std::vector<std::string> GetMadeFolders(const ProgramNames& names) {
    std::vector<std::string> folders =
        ReadInstallManifestFolders(names.strFolder, GetManifestPath(names));
    std::erase(folders, names.strFolder);
    return folders;
}

// The desktop's databases of the prefix that an installation with a
// manifest brought up to date.
std::vector<UninstallDatabase> GetDatabases(const ProgramNames& names) {
    if (::access(GetManifestPath(names).c_str(), F_OK) != 0) {
        return {};
    }
    const std::string strPrefix = GetInstallPrefix(names.strFolder);
    return {{strPrefix + "/share/mime", "update-mime-database", "mime.cache"},
            {strPrefix + "/share/applications", "update-desktop-database", "mimeinfo.cache"}};
}

std::string GetParentFolder(const std::string& strPath) {
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == 0 || nSlash == std::string::npos) {
        return "/";
    }
    return strPath.substr(0, nSlash);
}

// True when this process may remove the path, or when there is nothing to
// remove: the folder that holds it can be written and searched, and, when
// that folder is sticky, this process owns the path or the folder (or is
// root).
bool MayRemove(const std::string& strPath) {
    struct stat st;
    if (::lstat(strPath.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    const std::string strParent = GetParentFolder(strPath);
    struct stat parent;
    if (::stat(strParent.c_str(), &parent) != 0 ||
        ::faccessat(AT_FDCWD, strParent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return false;
    }
    const uid_t nUser = ::geteuid();
    return (parent.st_mode & S_ISVTX) == 0 || nUser == 0 || nUser == st.st_uid ||
           nUser == parent.st_uid;
}

bool WriteAll(int fd, const std::string& strText) {
    size_t nDone = 0;
    while (nDone < strText.size()) {
        // write may take only part of the text, so the loop goes on from nDone. An interrupted
        // call is repeated; a result of 0 counts as failure, which keeps the loop from running
        // forever.
        const ssize_t n = ::write(fd, strText.data() + nDone, strText.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool LeaveToPackageManager() {
    const std::string strPackage = FindOwningPackage(GetModuleFilePath(nullptr));
    if (strPackage.empty()) {
        return false;
    }
    const auto [strText, strCaption] =
        SplitAtTab(FormatMessage(GetResourceString(IDS_REMOVE_PACKAGE), {strPackage}));
    MessageBox(nullptr, strText, strCaption, MB_ICONINFORMATION);
    return true;
}

bool ConfirmUninstall() {
    const ProgramNames names = GetProgramNames();
    // The names as the user reads them: a line break or a direction control in the
    // folder's path must not hide or reorder what is deleted.
    const std::string strFolder = DisplayPath(names.strFolder).toStdString();
    const std::string strBase = DisplayName(names.strBase).toStdString();
    const std::string strQuestion =
        FormatMessage(GetResourceString(IDS_CONFIRM_UNINSTALL),
                      {strFolder, strBase, "hlp", strFolder, strBase, "cnt", strFolder,
                       DisplayName(names.strFileName).toStdString()});
    const auto [strText, strCaption] = SplitAtTab(strQuestion);
    return MessageBox(nullptr, strText, strCaption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

bool CanRemoveAll(const std::vector<std::string>& paths) {
    return std::all_of(paths.begin(), paths.end(), MayRemove);
}

bool RunUninstall() {
    // Nothing is deleted, the settings neither, when the program's files or
    // its folder cannot be removed.
    const ProgramNames names = GetProgramNames();
    std::vector<std::string> paths = GetFilesToRemove(names);
    paths.push_back(names.strFolder);
    if (!CanRemoveAll(paths)) {
        return false;
    }
    CTormavenDlg::DeleteSettings();
    const std::string strScript = WriteUninstallBatch();
    if (strScript.empty()) {
        return false;
    }
    DetachedStartOptions options;
    options.bNewSession = true;
    options.bLowestPriority = true;
    options.bIdleIo = true;
    // Away from the program's folder, so that it is not in use.
    options.strWorkDir = "/";
    return StartDetached({"/bin/sh", strScript}, options).nError == 0;
}

std::string WriteUninstallBatch() {
    const std::string strTempBase = GetTempBaseName("TMP");
    if (strTempBase.empty()) {
        return std::string();
    }
    const std::string strPath = strTempBase + ".sh";
    // A fresh file only: never one that someone put there first.
    const int fd =
        ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::string();
    }
    const ProgramNames names = GetProgramNames();
    UninstallScriptParts parts;
    parts.nProgramPid = ::getpid();
    parts.files = GetFilesToRemove(names);
    parts.strFolder = names.strFolder;
    parts.madeFolders = GetMadeFolders(names);
    parts.databases = GetDatabases(names);
    parts.strDoneMessage = GetResourceString(IDS_UNINSTALL_DONE);
    parts.strIgnoreMessage = GetResourceString(IDS_UNINSTALL_IGNORE_ERRORS);
    parts.strTempBase = strTempBase;
    const bool bWritten = WriteAll(fd, BuildUninstallScript(parts));
    if (::close(fd) != 0 || !bWritten) {
        ::unlink(strPath.c_str());
        return std::string();
    }
    return strPath;
}

int ShowResourceMessage(int nId, unsigned nType) {
    const auto [strText, strCaption] = SplitAtTab(GetResourceString(nId));
    return MessageBox(nullptr, strText, strCaption, nType);
}
