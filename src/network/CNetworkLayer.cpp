/*
 * Lists workgroups, servers, shares and folders over SMB and answers questions about access and
 * volumes. Each SMB call is a job on the SMB thread, started through RunWithLogins, which bounds
 * the wait, retries after a broken connection or a refusal and records how the server answered.
 * Jobs write into shared results, so one that outlives its caller's wait still writes to live
 * memory. An enumeration gathers its records when it is opened and hands them out in portions.
 * m_mutex guards the logins, the named servers and the records kept by server.
 */
#include "network/CNetworkLayer.h"

#include "network/CSmbLibrary.h"
#include "network/SmbUrl.h"
#include "platform/CUnansweredServers.h"
#include "platform/ShareReader.h"
#include "res/StringTable.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

using namespace std::chrono_literals;

// How long a caller waits for each kind of call. The SMB thread's own
// timeout bounds every network wait inside a call; these leave room for a
// few of them and for jobs queued before.
constexpr auto kEnumTimeout = 30s;
constexpr auto kListTimeout = 60s;
constexpr auto kProbeTimeout = 20s;
constexpr auto kVolumeTimeout = 15s;
// The mDNS daemon's first answers after the start.
constexpr auto kMdnsWait = 1500ms;
constexpr uint16_t kSmbPort = 445;
// A folder that is a reparse point (a link or junction on the server).
constexpr uint16_t kAttrDirectory = 0x10;
constexpr uint16_t kAttrReparsePoint = 0x400;

// The two errors another login may cure: RunWithLogins retries on them, and Probe reports them as
// kNeedsLogin.
bool IsRefusal(int nError) {
    return nError == EACCES || nError == EPERM;
}

// A connection the library kept from an earlier call broke (the server was
// restarted, say): a new connection may well succeed.
bool IsLostConnection(int nError) {
    return nError == EPIPE || nError == ECONNRESET || nError == ENOTCONN || nError == ECONNABORTED;
}

// Reads the entries of an opened directory of the share list or browse
// list kind.
template <typename Fn> int ReadDirents(SMBCCTX* pContext, const std::string& strUrl, Fn fnEach) {
    // Cleared first, so that an old value is not taken for this call's error; an open that fails
    // without setting it counts as EIO.
    errno = 0;
    SMBCFILE* pDir = CSmbLibrary::Get()->pfnGetFunctionOpendir(pContext)(pContext, strUrl.c_str());
    if (pDir == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    while (const smbc_dirent* pEntry =
               CSmbLibrary::Get()->pfnGetFunctionReaddir(pContext)(pContext, pDir)) {
        fnEach(*pEntry);
    }
    CSmbLibrary::Get()->pfnGetFunctionClosedir(pContext)(pContext, pDir);
    return 0;
}

// The digest of a folder's listing (FNV-1a over each entry's name, kind,
// size and change and modification times); never 0.
class CListingDigest {
public:
    // Entries are mixed in as they come, so the digest depends on their order as well as on their
    // contents.
    void Add(const libsmb_file_info& info, const struct stat& st) {
        const std::string_view strName = info.name != nullptr ? info.name : "";
        AddBytes(strName.data(), strName.size());
        // The length marks where the name ends and the values begin.
        AddValue(static_cast<uint64_t>(strName.size()));
        AddValue(static_cast<uint64_t>(st.st_mode & S_IFMT));
        AddValue(info.attrs);
        AddValue(info.size);
        AddValue(static_cast<uint64_t>(info.mtime_ts.tv_sec));
        AddValue(static_cast<uint64_t>(info.mtime_ts.tv_nsec));
        AddValue(static_cast<uint64_t>(info.ctime_ts.tv_sec));
        AddValue(static_cast<uint64_t>(info.ctime_ts.tv_nsec));
    }
    uint64_t Get() const { return m_nHash != 0 ? m_nHash : 1; }

private:
    void AddBytes(const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            m_nHash = (m_nHash ^ static_cast<unsigned char>(p[i])) * kPrime;
        }
    }
    void AddValue(uint64_t n) {
        // Taken by shifts, lowest byte first, so the digest does not depend on the machine's byte
        // order.
        for (int i = 0; i < 8; ++i) {
            m_nHash = (m_nHash ^ ((n >> (8 * i)) & 0xFF)) * kPrime;
        }
    }

    static constexpr uint64_t kPrime = 0x100000001B3ULL;
    uint64_t m_nHash = 0xCBF29CE484222325ULL;
};

// A null comment becomes no value, while an empty one stays an empty string; EnumResource keeps
// that difference, as a null pointer against an empty text.
std::optional<std::string> CommentOf(const smbc_dirent& entry) {
    if (entry.comment == nullptr) {
        return std::nullopt;
    }
    return std::string(entry.comment);
}

} // namespace

CNetworkLayer::CNetworkLayer() = default;

// The browser is made at the first call, which loads the mDNS library and starts its thread. The
// lock keeps two callers from making one each; the reference is used after the lock is released,
// as the browser has its own mutex.
CMdnsBrowser& CNetworkLayer::Mdns() {
    std::lock_guard lock(m_mdnsMutex);
    if (m_pMdns == nullptr) {
        m_pMdns = std::make_unique<CMdnsBrowser>();
    }
    return *m_pMdns;
}

// Returns 0 or an errno value. The attempt runs up to three times in one job: at first, again
// after a lost connection, and again with the login after a refusal. ETIMEDOUT also stands for a
// job that was not done when the wait ended.
int CNetworkLayer::RunWithLogins(const std::string& strPath, const Attempt& attempt, bool bBrowsing,
                                 std::chrono::milliseconds nTimeout,
                                 const std::function<bool()>& fnContinue) {
    const std::string strServer = GetServerOfPath(strPath);
    std::optional<CNetworkLogin> login;
    {
        std::lock_guard lock(m_mutex);
        // The login of the server with its port comes first, then that of the host alone, then the
        // default one: "nas:4450" is looked up as such and then as "nas".
        const size_t nColon = strServer.rfind(':');
        auto it = m_logins.find(strServer);
        if (it == m_logins.end() && nColon != std::string::npos) {
            it = m_logins.find(strServer.substr(0, nColon));
        }
        if (it != m_logins.end()) {
            login = it->second;
        } else {
            login = m_defaultLogin;
        }
    }
    // A server already listed as unanswered gets ETIMEDOUT at once, without a job; the records in
    // m_refused and m_unanswered stay as they are.
    CUnansweredServers* pUnanswered = strServer.empty() ? nullptr : GetUnansweredServers();
    if (pUnanswered != nullptr && pUnanswered->Contains(strServer)) {
        return ETIMEDOUT;
    }
    // A job that never runs (no network interface) reaches nothing.
    auto pResult = std::make_shared<int>(ENETUNREACH);
    // The job holds copies of its data and a share of the result, as it may still run when this
    // function has returned. It also uses this object, which must therefore outlive its jobs.
    const bool bDone = m_thread.Run(
        [this, pResult, attempt, login, bBrowsing, strServer](SMBCCTX* pContext) {
            m_thread.SetBrowsing(bBrowsing);
            // The connection kept to a server that did not answer is of no
            // use any more; letting it go may wait for the server once.
            if (TimedOut(strServer)) {
                CSmbLibrary::Get()->pfnGetFunctionPurgeCachedServers(pContext)(pContext);
            }
            // The login chosen above is not set yet: it is used only once the server has refused
            // this attempt.
            int nError = attempt(pContext);
            if (IsLostConnection(nError)) {
                CSmbLibrary::Get()->pfnGetFunctionPurgeCachedServers(pContext)(pContext);
                nError = attempt(pContext);
            }
            if (IsRefusal(nError) && login) {
                m_thread.SetLogin(login->strDomain, login->strUser, login->strPassword);
                nError = attempt(pContext);
            }
            // Recorded by the job itself, so it is noted even when the caller has stopped waiting;
            // the next job for this server then drops the kept connections first.
            SetTimedOut(strServer, nError == ETIMEDOUT);
            *pResult = nError;
        },
        nTimeout, fnContinue);
    // The result is read only when the job is done, since an unfinished one may still write it.
    const int nError = bDone ? *pResult : ETIMEDOUT;
    // The server did not answer in time (the wait was not ended by a stop):
    // the rest of the calculation does not wait for it again.
    if (nError == ETIMEDOUT && pUnanswered != nullptr && (!fnContinue || fnContinue())) {
        pUnanswered->Add(strServer);
    }
    if (!strServer.empty()) {
        std::lock_guard lock(m_mutex);
        // An unfinished job says nothing about the login, so the earlier record stays.
        if (bDone) {
            m_refused[strServer] = IsRefusal(nError);
        }
        // A result other than a timeout, even a refusal, takes the server off the list again.
        // Unlike m_timedOut, this list also gets servers whose job outlasted the caller's wait.
        if (nError == ETIMEDOUT) {
            m_unanswered.insert(strServer);
        } else {
            m_unanswered.erase(strServer);
        }
    }
    return nError;
}

bool CNetworkLayer::TimedOut(const std::string& strServer) {
    std::lock_guard lock(m_mutex);
    return m_timedOut.contains(strServer);
}

void CNetworkLayer::SetTimedOut(const std::string& strServer, bool bTimedOut) {
    std::lock_guard lock(m_mutex);
    if (bTimedOut) {
        m_timedOut.insert(strServer);
    } else {
        m_timedOut.erase(strServer);
    }
}

// The first three arguments have no effect. A null container means the top level; one of an
// unknown kind gives null. The handle is a CEnum on the heap that the caller must pass to
// CloseEnum. A listing that fails or finds nothing still gives a handle, with no records in it.
void* CNetworkLayer::OpenEnum(uint32_t, uint32_t, uint32_t, const CNetResource* pContainer) {
    auto pEnum = std::make_unique<CEnum>();
    if (pContainer == nullptr) {
        pEnum->records = ListTop();
        return pEnum.release();
    }
    const char* pszRemote = pContainer->lpRemoteName;
    const char* pszProvider = pContainer->lpProvider;
    // The containers made by ListTop have no remote name and are told apart by their provider
    // text, so both places must use the same resource strings.
    if (pContainer->dwDisplayType == RESOURCEDISPLAYTYPE_NETWORK && pszRemote == nullptr &&
        pszProvider != nullptr) {
        if (std::strcmp(pszProvider, GetResourceString(IDS_LOCAL_NETWORK_SERVERS)) == 0) {
            pEnum->records = ListMdnsServers();
            return pEnum.release();
        }
        if (std::strcmp(pszProvider, GetResourceString(IDS_NAMED_SERVERS)) == 0) {
            pEnum->records = ListNamedServers();
            return pEnum.release();
        }
        return nullptr;
    }
    if (pszRemote == nullptr) {
        return nullptr;
    }
    if (pContainer->dwDisplayType == RESOURCEDISPLAYTYPE_DOMAIN) {
        pEnum->records = ListWorkgroup(pszRemote);
    } else if (pContainer->dwDisplayType == RESOURCEDISPLAYTYPE_SERVER) {
        pEnum->records = ListShares(pszRemote);
    } else {
        return nullptr;
    }
    return pEnum.release();
}

// nCount is the most records wanted on entry and the number delivered on return, 0 unless the
// result is NO_ERROR. The strings lie in pBuffer too, so the records are valid only as long as it
// is.
uint32_t CNetworkLayer::EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                                     uint32_t nBufferSize) {
    auto* pEnum = static_cast<CEnum*>(hEnum);
    const uint32_t nWanted = nCount;
    nCount = 0;
    if (pEnum == nullptr || pEnum->nNext >= pEnum->records.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    // A missing string needs no room, an empty one needs a byte for its terminator.
    auto stringSize = [](const std::optional<std::string>& str) -> size_t {
        return str ? str->size() + 1 : 0;
    };
    // The records go at the start, their strings after all of them: first
    // find how many fit.
    size_t nFit = 0;
    size_t nBytes = 0;
    for (size_t i = pEnum->nNext; i < pEnum->records.size() && nFit < nWanted; ++i) {
        const CRecord& record = pEnum->records[i];
        // A record with only the remote name "//nas" needs the structure and 6 bytes, 5 characters
        // and the terminator.
        const size_t nMore = sizeof(CNetResource) + stringSize(record.strRemoteName) +
                             stringSize(record.strComment) + stringSize(record.strProvider);
        if (nBytes + nMore > nBufferSize) {
            break;
        }
        nBytes += nMore;
        ++nFit;
    }
    // Not even the next record fits, or none was wanted. The position has not moved, so the call
    // can be repeated with a larger buffer.
    if (nFit == 0) {
        return ERROR_MORE_DATA;
    }
    // The buffer must be aligned for CNetResource, as the structures are assigned in place.
    auto* pRecords = static_cast<CNetResource*>(pBuffer);
    // With two records the strings start at 2 * sizeof(CNetResource); nBytes has already counted
    // them, so they end within the buffer.
    char* pStrings = static_cast<char*>(pBuffer) + nFit * sizeof(CNetResource);
    auto place = [&pStrings](const std::optional<std::string>& str) -> char* {
        if (!str) {
            return nullptr;
        }
        char* psz = pStrings;
        std::memcpy(psz, str->c_str(), str->size() + 1);
        pStrings += str->size() + 1;
        return psz;
    };
    for (size_t k = 0; k < nFit; ++k) {
        const CRecord& record = pEnum->records[pEnum->nNext + k];
        CNetResource resource;
        resource.dwScope = RESOURCE_GLOBALNET;
        resource.dwType = RESOURCETYPE_DISK;
        resource.dwDisplayType = record.dwDisplayType;
        resource.dwUsage = record.dwUsage;
        resource.lpRemoteName = place(record.strRemoteName);
        resource.lpComment = place(record.strComment);
        resource.lpProvider = place(record.strProvider);
        pRecords[k] = resource;
    }
    // Moved only past what was delivered, so the next call goes on with the record that did not
    // fit.
    pEnum->nNext += nFit;
    nCount = static_cast<uint32_t>(nFit);
    return NO_ERROR;
}

void CNetworkLayer::CloseEnum(void* hEnum) {
    delete static_cast<CEnum*>(hEnum);
}

// A failed SMB browse costs only the workgroups; the containers for mDNS and named servers are
// still added.
std::vector<CNetworkLayer::CRecord> CNetworkLayer::ListTop() {
    auto pRecords = std::make_shared<std::vector<CRecord>>();
    const int nError = RunWithLogins(
        std::string(),
        [pRecords](SMBCCTX* pContext) {
            return ReadDirents(pContext, "smb://", [&](const smbc_dirent& entry) {
                if (entry.smbc_type == SMBC_WORKGROUP) {
                    pRecords->push_back(CRecord{RESOURCEDISPLAYTYPE_DOMAIN, RESOURCEUSAGE_CONTAINER,
                                                std::string(entry.name), CommentOf(entry),
                                                std::nullopt});
                }
            });
        },
        true, kEnumTimeout, &ShouldNetworkWaitContinue);
    std::vector<CRecord> records;
    // After a timeout the job may still be filling the vector, so it is read only on success.
    if (nError == 0) {
        records = *pRecords;
    }
    auto container = [](int nId) {
        return CRecord{RESOURCEDISPLAYTYPE_NETWORK, RESOURCEUSAGE_CONTAINER, std::nullopt,
                       std::nullopt, std::string(GetResourceString(nId))};
    };
    // Shown as soon as the browser runs, even if no server has announced itself yet.
    if (Mdns().IsRunning()) {
        records.push_back(container(IDS_LOCAL_NETWORK_SERVERS));
    }
    bool bNamed = false;
    {
        std::lock_guard lock(m_mutex);
        bNamed = !m_namedServers.empty();
    }
    if (bNamed) {
        records.push_back(container(IDS_NAMED_SERVERS));
    }
    return records;
}

// The empty path names no server, so m_refused and m_unanswered get no entry from this call.
std::vector<CNetworkLayer::CRecord> CNetworkLayer::ListWorkgroup(const std::string& strWorkgroup) {
    auto pRecords = std::make_shared<std::vector<CRecord>>();
    const std::string strUrl = WorkgroupUrl(strWorkgroup);
    const int nError = RunWithLogins(
        std::string(),
        [pRecords, strUrl](SMBCCTX* pContext) {
            return ReadDirents(pContext, strUrl, [&](const smbc_dirent& entry) {
                if (entry.smbc_type == SMBC_SERVER) {
                    pRecords->push_back(CRecord{RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                                                "//" + std::string(entry.name), CommentOf(entry),
                                                std::nullopt});
                }
            });
        },
        true, kEnumTimeout, &ShouldNetworkWaitContinue);
    // A failure looks the same to the caller as an empty workgroup.
    return nError == 0 ? *pRecords : std::vector<CRecord>();
}

std::vector<CNetworkLayer::CRecord> CNetworkLayer::ListShares(const std::string& strServerPath) {
    auto pRecords = std::make_shared<std::vector<CRecord>>();
    const std::string strUrl = ToSmbUrl(strServerPath);
    const int nError = RunWithLogins(
        strServerPath,
        [pRecords, strUrl, strServerPath](SMBCCTX* pContext) {
            // A further attempt starts from an empty list.
            pRecords->clear();
            return ReadDirents(pContext, strUrl, [&](const smbc_dirent& entry) {
                // Disk shares only; a name ending in '$' is hidden.
                const std::string strName(entry.name);
                if (entry.smbc_type == SMBC_FILE_SHARE && !strName.empty() &&
                    !strName.ends_with('$')) {
                    pRecords->push_back(
                        CRecord{RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE,
                                strServerPath + "/" + strName, CommentOf(entry), std::nullopt});
                }
            });
        },
        false, kEnumTimeout, &ShouldNetworkWaitContinue);
    return nError == 0 ? *pRecords : std::vector<CRecord>();
}

std::vector<CNetworkLayer::CRecord> CNetworkLayer::ListMdnsServers() {
    std::vector<CRecord> records;
    for (const CMdnsBrowser::CServer& server : Mdns().GetServers(kMdnsWait)) {
        std::string strRemote = "//" + server.strAddress;
        // The SMB port is left out of the path; a server on 4450 gets ":4450" after its address.
        if (server.nPort != kSmbPort) {
            strRemote += ":" + std::to_string(server.nPort);
        }
        // The path holds only the address, so the service's name is passed on as the comment.
        records.push_back(CRecord{RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                                  std::move(strRemote), server.strName, std::nullopt});
    }
    return records;
}

// The names are listed as they were set, without asking the servers.
std::vector<CNetworkLayer::CRecord> CNetworkLayer::ListNamedServers() {
    std::lock_guard lock(m_mutex);
    std::vector<CRecord> records;
    for (const std::string& strServer : m_namedServers) {
        records.push_back(CRecord{RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                                  "//" + strServer, std::nullopt, std::nullopt});
    }
    return records;
}

NetworkAccessResult CNetworkLayer::Probe(const std::string& strPath) {
    const int nError = TryFolder(strPath);
    if (nError == 0) {
        return NetworkAccessResult::kOpened;
    }
    // Whatever is not a refusal counts as unreachable, a timeout and a bad path included.
    return IsRefusal(nError) ? NetworkAccessResult::kNeedsLogin : NetworkAccessResult::kUnreachable;
}

// Opens the folder and reads its listing without keeping it; returns 0 or an errno value. A path
// without a server gives EINVAL before any job is started.
int CNetworkLayer::TryFolder(const std::string& strPath) {
    if (!IsNetworkPath(strPath) || GetServerOfPath(strPath).empty()) {
        return EINVAL;
    }
    const std::string strUrl = ToSmbUrl(strPath);
    // No stop function is passed, so a timeout here counts as the server's failure to answer, not
    // as a stop.
    return RunWithLogins(strPath,
                         [strUrl](SMBCCTX* pContext) {
                             return ReadDirents(pContext, strUrl, [](const smbc_dirent&) {});
                         },
                         false, kProbeTimeout, {});
}

// Answers from the record of the last job that finished in time, without a network call; false for
// a server not tried yet.
bool CNetworkLayer::IsLoginRefused(const std::string& strPath) {
    std::lock_guard lock(m_mutex);
    const auto it = m_refused.find(GetServerOfPath(strPath));
    return it != m_refused.end() && it->second;
}

bool CNetworkLayer::IsUnanswered(const std::string& strPath) {
    std::lock_guard lock(m_mutex);
    return m_unanswered.contains(GetServerOfPath(strPath));
}

// Replaces an earlier login for the same key, which may be a host or a host with its port. A call
// under way keeps the copy it took.
void CNetworkLayer::SetLogin(const std::string& strServer, const CNetworkLogin& login) {
    std::lock_guard lock(m_mutex);
    m_logins[strServer] = login;
}

void CNetworkLayer::SetDefaultLogin(const CNetworkLogin& login) {
    std::lock_guard lock(m_mutex);
    m_defaultLogin = login;
}

void CNetworkLayer::SetNamedServers(const std::vector<std::string>& servers) {
    std::lock_guard lock(m_mutex);
    m_namedServers = servers;
}

// The caller's entries and identity are written only on success; after a failure they are as they
// were.
bool CNetworkLayer::ListFolder(const std::string& strPath, std::vector<CShareEntry>& entries,
                               IShareReader::CIdentity& identity) {
    auto pEntries = std::make_shared<std::vector<CShareEntry>>();
    auto pIdentity = std::make_shared<IShareReader::CIdentity>();
    const std::string strUrl = ToSmbUrl(strPath);
    const int nError = RunWithLogins(
        strPath,
        [pEntries, pIdentity, strUrl](SMBCCTX* pContext) {
            // Entries, identity and digest start afresh in each attempt, so a retry does not mix
            // two listings.
            pEntries->clear();
            *pIdentity = IShareReader::CIdentity();
            CListingDigest digest;
            errno = 0;
            SMBCFILE* pDir =
                CSmbLibrary::Get()->pfnGetFunctionOpendir(pContext)(pContext, strUrl.c_str());
            if (pDir == nullptr) {
                return errno != 0 ? errno : EIO;
            }
            struct stat st;
            // The attributes come with each entry and fill st as well, so no separate query per
            // entry is needed.
            while (const libsmb_file_info* pInfo = CSmbLibrary::Get()->pfnGetFunctionReaddirPlus2(
                       pContext)(pContext, pDir, &st)) {
                CShareEntry entry;
                entry.strName = pInfo->name != nullptr ? pInfo->name : "";
                // Either the mode or the server's attribute is enough to make it a folder.
                const bool bDirectory = S_ISDIR(st.st_mode) || (pInfo->attrs & kAttrDirectory) != 0;
                // A link or junction on the server is counted as a file, as
                // a local link is, and never entered.
                entry.bLink = S_ISLNK(st.st_mode) || (pInfo->attrs & kAttrReparsePoint) != 0;
                entry.bFolder = bDirectory && !entry.bLink;
                // A folder has no size of its own here; a link keeps the size the server gives.
                entry.nSize = entry.bFolder ? 0 : pInfo->size;
                entry.nInode = st.st_ino;
                // The entry "." carries the folder's own inode. It is still added to the entries
                // below, so whoever reads them must expect it.
                if (entry.strName == ".") {
                    pIdentity->nInode = st.st_ino;
                }
                digest.Add(*pInfo, st);
                pEntries->push_back(std::move(entry));
            }
            CSmbLibrary::Get()->pfnGetFunctionClosedir(pContext)(pContext, pDir);
            pIdentity->nDigest = digest.Get();
            return 0;
        },
        false, kListTimeout, &ShouldNetworkWaitContinue);
    if (nError != 0) {
        return false;
    }
    // The job is done when the error is 0, so nothing else writes the entries and they can be
    // moved out.
    entries = std::move(*pEntries);
    identity = *pIdentity;
    return true;
}

bool CNetworkLayer::QueryVolume(const std::string& strPath, CVolumeFigures& figures) {
    auto pVfs = std::make_shared<struct statvfs>();
    // The share's root is asked, not the folder itself, while the login and the records still go
    // by the server of strPath.
    const std::string strUrl = ToSmbUrl(ShareRootOf(strPath));
    const int nError = RunWithLogins(
        strPath,
        [pVfs, strUrl](SMBCCTX* pContext) {
            errno = 0;
            // The library's function takes a path that is not const, so each attempt gets its own
            // copy.
            std::string strCopy = strUrl;
            if (CSmbLibrary::Get()->pfnGetFunctionStatVFS(pContext)(pContext, strCopy.data(),
                                                                    pVfs.get()) != 0) {
                return errno != 0 ? errno : EIO;
            }
            return 0;
        },
        false, kVolumeTimeout, &ShouldNetworkWaitContinue);
    if (nError != 0) {
        return false;
    }
    const struct statvfs& vfs = *pVfs;
    // SMB2/3: f_bsize is the sector's bytes and f_frsize the sectors per
    // unit. SMB1 with the UNIX extensions answers as statvfs does, with
    // f_frsize 0.
    uint64_t nCluster = 0;
    // 512 bytes a sector and 8 sectors a unit give 4096; in the other case f_frsize 0 and f_bsize
    // 4096 give 4096 as well.
    if ((vfs.f_flag & SMBC_VFS_FEATURE_NO_UNIXCIFS) != 0) {
        nCluster = static_cast<uint64_t>(vfs.f_bsize) * vfs.f_frsize;
    } else {
        nCluster = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    }
    figures.nClusterSize = nCluster;
    figures.nTotalClusters = vfs.f_blocks;
    // f_bavail counts the blocks open to ordinary users, which can be fewer than those free.
    figures.nFreeClusters = vfs.f_bavail;
    return true;
}
