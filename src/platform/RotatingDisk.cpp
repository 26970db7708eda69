#include "platform/RotatingDisk.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Loops and stacks of device-mapper devices are followed this deep.
constexpr int kMaxDepth = 8;

std::string ReadLine(const std::string& strPath) {
    std::ifstream in(strPath);
    std::string strLine;
    std::getline(in, strLine);
    return strLine;
}

bool Exists(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0;
}

std::string Lower(std::string str) {
    std::transform(str.begin(), str.end(), str.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return str;
}

// A disk that a hypervisor provides: by the bus it hangs on, or by what its
// vendor and model say.
bool IsVirtualDisk(const std::string& strDiskDir) {
    const std::string strDir = Lower(strDiskDir);
    for (const char* pszBus : {"/virtio", "/xen", "/vbd-", "/vmbus"}) {
        if (strDir.find(pszBus) != std::string::npos) {
            return true;
        }
    }
    const std::string strIdentity = Lower(ReadLine(strDiskDir + "/device/vendor") + " " +
                                          ReadLine(strDiskDir + "/device/model"));
    for (const char* pszWord : {"virtual", "qemu", "vmware", "vbox", "msft"}) {
        if (strIdentity.find(pszWord) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool IsPhysicalRotating(const std::string& strSysRoot, unsigned nMajor, unsigned nMinor,
                        int nDepth);

// A device named "MAJOR:MINOR".
bool IsPhysicalRotatingByName(const std::string& strSysRoot, const std::string& strDev,
                              int nDepth) {
    unsigned nMajor = 0;
    unsigned nMinor = 0;
    return std::sscanf(strDev.c_str(), "%u:%u", &nMajor, &nMinor) == 2 &&
           IsPhysicalRotating(strSysRoot, nMajor, nMinor, nDepth);
}

bool IsPhysicalRotating(const std::string& strSysRoot, unsigned nMajor, unsigned nMinor,
                        int nDepth) {
    if (nDepth > kMaxDepth) {
        return false;
    }
    const std::string strLink =
        strSysRoot + "/dev/block/" + std::to_string(nMajor) + ":" + std::to_string(nMinor);
    char szDir[PATH_MAX];
    if (::realpath(strLink.c_str(), szDir) == nullptr) {
        return false;
    }
    std::string strDisk = szDir;
    // A partition has no queue of its own; its disk, one level up, has it.
    if (Exists(strDisk + "/partition")) {
        strDisk.erase(strDisk.rfind('/'));
    }
    // A loop device is what its backing file lies on.
    const std::string strBacking = ReadLine(strDisk + "/loop/backing_file");
    if (!strBacking.empty()) {
        struct stat st;
        return ::stat(strBacking.c_str(), &st) == 0 &&
               IsPhysicalRotating(strSysRoot, major(st.st_dev), minor(st.st_dev), nDepth + 1);
    }
    // A device-mapper or RAID device is what one of the devices below it is.
    if (DIR* pSlaves = ::opendir((strDisk + "/slaves").c_str())) {
        bool bAny = false;
        bool bRotating = false;
        while (const dirent* pEntry = ::readdir(pSlaves)) {
            if (pEntry->d_name[0] == '.') {
                continue;
            }
            bAny = true;
            bRotating = bRotating ||
                        IsPhysicalRotatingByName(
                            strSysRoot, ReadLine(strDisk + "/slaves/" + pEntry->d_name + "/dev"),
                            nDepth + 1);
        }
        ::closedir(pSlaves);
        if (bAny) {
            return bRotating;
        }
    }
    return !IsVirtualDisk(strDisk) && ReadLine(strDisk + "/queue/rotational") == "1";
}

} // namespace

bool IsPhysicalRotatingDevice(const std::string& strSysRoot, unsigned nMajor, unsigned nMinor) {
    return IsPhysicalRotating(strSysRoot, nMajor, nMinor, 0);
}

bool IsOnPhysicalRotatingDisk(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 &&
           IsPhysicalRotatingDevice("/sys", major(st.st_dev), minor(st.st_dev));
}
