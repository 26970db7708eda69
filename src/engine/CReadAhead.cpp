#include "engine/CReadAhead.h"

#include "engine/CDirInfoThread.h"
#include "engine/MountsBelow.h"
#include "platform/CFolderListing.h"
#include "platform/DriveInfo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

// Bytes of entries read ahead that the walk has not taken yet: beyond this
// the threads wait, unless the walk itself waits for a folder.
constexpr size_t kMaxBuffered = size_t{1} << 20;

// More threads than this stop making a calculation faster.
constexpr int kMaxChosenThreads = 16;

// How long the end of a pool waits for its threads' listings to return
// before it leaves the threads to end on their own.
constexpr auto kEndWait = std::chrono::milliseconds(200);

std::atomic<int> g_nLiveThreads{0};

// How often a walk that waits for a folder checks for a stop.
constexpr auto kStopCheck = std::chrono::milliseconds(10);

CReadAhead::ListHook& ListHookSlot() {
    static CReadAhead::ListHook hook;
    return hook;
}

} // namespace

struct CReadAhead::CFolder {
    struct CEntry {
        uint32_t nName = 0; // offset of the name in strNames
        bool bFolder = false;
        bool bMountPoint = false;
        bool bLink = false;
        uint64_t nSize = 0;
    };
    enum class State { kRunning, kListed, kByWalk };

    CFolder* pParent = nullptr;
    // Its place among the parent's sub-folders, or among the tops.
    size_t nIndex = 0;
    size_t nDepth = 0;
    State state = State::kRunning;
    // The entries' names, each followed by a NUL.
    std::string strNames;
    std::vector<CEntry> entries;
    bool bIncomplete = false;
    uint64_t nDevice = 0;
    bool bMountsBelow = false;
    std::string strRealPath;
    // The sub-folders the walk enters: their names' offsets, and the
    // folders once the pool has taken them up.
    std::vector<uint32_t> subNames;
    std::vector<std::unique_ptr<CFolder>> subs;
    size_t nNextOpen = 0;
    // The pool's descriptor of it while sub-folders are left to open, and
    // how many threads are opening one below it now.
    int fd = -1;
    int nOpening = 0;
    bool bLeft = false;

    size_t Bytes() const { return strNames.size() + entries.size() * sizeof(CEntry); }
    const char* SubName(size_t n) const { return strNames.c_str() + subNames[n]; }
};

struct CEarlier {
    bool operator()(const CReadAhead::CFolder* pA, const CReadAhead::CFolder* pB) const;
};

struct CReadAhead::CShared {
    CShared(const std::vector<std::string>& mountPoints, int nDescriptors)
        : m_mountPoints(mountPoints), m_nDescriptors(nDescriptors) {}
    CShared(const CShared&) = delete;
    CShared& operator=(const CShared&) = delete;
    ~CShared() {
        for (std::unique_ptr<CFolder>& pTop : m_tops) {
            if (pTop != nullptr) {
                Free(pTop.release());
            }
        }
    }

    const std::vector<std::string> m_mountPoints;
    const int m_nDescriptors;
    int m_nThreads = 0;

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    // The threads still in their loop, and their signal on leaving it.
    int m_nRunning = 0;
    std::condition_variable m_ended;
    std::set<CFolder*, CEarlier> m_frontier;
    std::vector<std::unique_ptr<CFolder>> m_tops;
    size_t m_nBuffered = 0;
    int m_nOpen = 0;
    bool m_bWalkWaits = false;
    bool m_bQuit = false;
    bool m_bOutOfMemory = false;
};

bool CReadAhead::CReplay::OpenPath(const std::string& /*strPath*/) {
    return false;
}

bool CReadAhead::CReplay::Next(CFolderEntry& entry) {
    if (!m_bOpen || m_nNext >= m_folder.entries.size()) {
        return false;
    }
    const CFolder::CEntry& listed = m_folder.entries[m_nNext++];
    entry.strName = std::string_view(m_folder.strNames.c_str() + listed.nName);
    entry.bFolder = listed.bFolder;
    entry.bMountPoint = listed.bMountPoint;
    entry.bLink = listed.bLink;
    entry.nSize = listed.nSize;
    return true;
}

bool CReadAhead::CReplay::IsIncomplete() const {
    return m_folder.bIncomplete;
}

// Orders the folders that have sub-folders left to open by the depth-first
// position of the next of them.
bool CEarlier::operator()(const CReadAhead::CFolder* pA, const CReadAhead::CFolder* pB) const {
    if (pA == pB) {
        return false;
    }
    // The positions of the two next sub-folders, lifted to the nearest
    // folder (or the tops) that both lie below.
    size_t nA = pA->nNextOpen;
    size_t nB = pB->nNextOpen;
    const CReadAhead::CFolder* pUpA = pA;
    const CReadAhead::CFolder* pUpB = pB;
    while (pUpA->nDepth > pUpB->nDepth) {
        nA = pUpA->nIndex;
        pUpA = pUpA->pParent;
    }
    while (pUpB->nDepth > pUpA->nDepth) {
        nB = pUpB->nIndex;
        pUpB = pUpB->pParent;
    }
    while (pUpA != pUpB && pUpA != nullptr) {
        nA = pUpA->nIndex;
        nB = pUpB->nIndex;
        pUpA = pUpA->pParent;
        pUpB = pUpB->pParent;
    }
    return nA < nB;
}

int CReadAhead::ChooseThreadCount(const std::string& strStartPath) {
    if (IsOnRotationalDisk(strStartPath)) {
        return 1;
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxChosenThreads);
}

void CReadAhead::SetListHook(ListHook hook) {
    ListHookSlot() = std::move(hook);
}

void CReadAhead::RunListHook(const char* pszName) {
    if (const ListHook& hook = ListHookSlot()) {
        hook(pszName);
    }
}

CReadAhead::CReadAhead(int nThreads, int nDescriptors, const std::vector<std::string>& mountPoints,
                       CDirInfoThread* pThread)
    : m_pThread(pThread), m_pShared(std::make_shared<CShared>(mountPoints, nDescriptors)) {
    CShared& s = *m_pShared;
    std::lock_guard lock(s.m_lock);
    for (int n = 0; n < nThreads; ++n) {
        try {
            m_threads.emplace_back(&CReadAhead::ThreadMain, m_pShared);
        } catch (const std::system_error&) {
            break;
        }
        ++s.m_nThreads;
        ++s.m_nRunning;
        g_nLiveThreads.fetch_add(1);
    }
}

CReadAhead::~CReadAhead() {
    CShared& s = *m_pShared;
    bool bAllEnded = false;
    {
        std::unique_lock lock(s.m_lock);
        s.m_bQuit = true;
        s.m_work.notify_all();
        bAllEnded = s.m_ended.wait_for(lock, kEndWait, [&s] { return s.m_nRunning == 0; });
    }
    for (std::thread& thread : m_threads) {
        if (bAllEnded) {
            thread.join();
        } else {
            thread.detach();
        }
    }
}

int CReadAhead::CountLiveThreads() {
    return g_nLiveThreads.load();
}

size_t CReadAhead::GetSubCount(const CFolder* pFolder) {
    return pFolder->subNames.size();
}

uint64_t CReadAhead::GetDevice(const CFolder* pFolder) {
    return pFolder->nDevice;
}

CReadAhead::CFolder* CReadAhead::AddListed(CFolder* pParent, size_t nIndex, int fd,
                                           uint64_t nDevice, bool bMountsBelow,
                                           const std::string& strRealPath,
                                           std::string strSubNames) {
    auto pFolder = std::make_unique<CFolder>();
    pFolder->state = CFolder::State::kListed;
    pFolder->nDevice = nDevice;
    pFolder->bMountsBelow = bMountsBelow;
    pFolder->strRealPath = strRealPath;
    pFolder->strNames = std::move(strSubNames);
    for (size_t nPos = 0; nPos < pFolder->strNames.size();
         nPos = pFolder->strNames.find('\0', nPos) + 1) {
        pFolder->subNames.push_back(static_cast<uint32_t>(nPos));
    }
    if (pFolder->subNames.empty()) {
        return nullptr;
    }
    pFolder->subs.resize(pFolder->subNames.size());
    CShared& s = *m_pShared;
    std::lock_guard lock(s.m_lock);
    // The threads' own descriptors stay free, so that a listing can always
    // be started.
    if (s.m_nOpen + s.m_nThreads >= s.m_nDescriptors) {
        return nullptr;
    }
    if (pParent == nullptr) {
        s.m_tops.emplace_back();
    }
    pFolder->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (pFolder->fd < 0) {
        if (pParent == nullptr) {
            s.m_tops.pop_back();
        }
        return nullptr;
    }
    ++s.m_nOpen;
    CFolder* pAdded = pFolder.get();
    if (pParent == nullptr) {
        pFolder->nIndex = s.m_tops.size() - 1;
        s.m_tops.back() = std::move(pFolder);
    } else {
        pFolder->pParent = pParent;
        pFolder->nIndex = nIndex;
        pFolder->nDepth = pParent->nDepth + 1;
        pParent->subs[nIndex] = std::move(pFolder);
    }
    s.m_frontier.insert(pAdded);
    s.m_work.notify_one();
    return pAdded;
}

CReadAhead::TakeResult CReadAhead::Take(CFolder* pParent, size_t nIndex, CFolder*& pFolder) {
    CShared& s = *m_pShared;
    std::unique_lock lock(s.m_lock);
    for (;;) {
        if (s.m_bOutOfMemory) {
            throw std::bad_alloc();
        }
        if (nIndex < pParent->nNextOpen) {
            std::unique_ptr<CFolder>& pSub = pParent->subs[nIndex];
            if (pSub->state == CFolder::State::kListed) {
                s.m_nBuffered -= pSub->Bytes();
                pFolder = pSub.get();
                return TakeResult::kListed;
            }
            if (pSub->state == CFolder::State::kByWalk) {
                pSub.reset();
                return TakeResult::kByWalk;
            }
        } else if (pParent->fd < 0) {
            // Its sub-folders were left to the walk.
            return TakeResult::kByWalk;
        }
        if (m_pThread != nullptr && !m_pThread->ShouldContinue()) {
            return TakeResult::kStopped;
        }
        s.m_bWalkWaits = true;
        s.m_work.notify_one();
        s.m_done.wait_for(lock, kStopCheck);
        s.m_bWalkWaits = false;
    }
}

void CReadAhead::Release(CFolder* pFolder) {
    CShared& s = *m_pShared;
    std::lock_guard lock(s.m_lock);
    pFolder->bLeft = true;
    if ((pFolder->fd >= 0 && pFolder->nNextOpen < pFolder->subs.size()) || pFolder->nOpening > 0) {
        return; // the walk stopped: the pool frees it at its end
    }
    for (const std::unique_ptr<CFolder>& pSub : pFolder->subs) {
        if (pSub != nullptr) {
            return;
        }
    }
    if (pFolder->fd >= 0) {
        ::close(pFolder->fd);
        --s.m_nOpen;
    }
    std::unique_ptr<CFolder>& pSlot = pFolder->pParent == nullptr
                                          ? s.m_tops[pFolder->nIndex]
                                          : pFolder->pParent->subs[pFolder->nIndex];
    pSlot.reset();
}

void CReadAhead::ThreadMain(const std::shared_ptr<CShared>& pShared) {
    CShared& s = *pShared;
    CFolderListing listing;
    std::unique_lock lock(s.m_lock);
    // Leaves the loop: the end of the pool may stop waiting.
    auto leave = [&s] {
        --s.m_nRunning;
        s.m_ended.notify_all();
        g_nLiveThreads.fetch_sub(1);
    };
    for (;;) {
        s.m_work.wait(lock, [&s] {
            return s.m_bQuit || (!s.m_frontier.empty() && s.m_nOpen < s.m_nDescriptors &&
                                 (s.m_nBuffered < kMaxBuffered || s.m_bWalkWaits));
        });
        if (s.m_bQuit) {
            leave();
            return;
        }
        CFolder* pParent = *s.m_frontier.begin();
        s.m_frontier.erase(s.m_frontier.begin());
        CFolder* pFolder = nullptr;
        try {
            const size_t nIndex = pParent->nNextOpen;
            auto pNew = std::make_unique<CFolder>();
            pNew->pParent = pParent;
            pNew->nIndex = nIndex;
            pNew->nDepth = pParent->nDepth + 1;
            pNew->bMountsBelow = pParent->bMountsBelow;
            if (pNew->bMountsBelow) {
                pNew->strRealPath = pParent->strRealPath;
                DescendMountsBelow(s.m_mountPoints, pParent->SubName(nIndex), pNew->bMountsBelow,
                                   pNew->strRealPath);
            }
            pFolder = pNew.get();
            pParent->subs[nIndex] = std::move(pNew);
            ++pParent->nNextOpen;
            if (pParent->nNextOpen < pParent->subs.size()) {
                s.m_frontier.insert(pParent);
                // One thread wakes the next while work is left.
                s.m_work.notify_one();
            }
        } catch (const std::bad_alloc&) {
            s.m_bOutOfMemory = true;
            s.m_done.notify_all();
            leave();
            return;
        }
        ++pParent->nOpening;
        ++s.m_nOpen;
        lock.unlock();
        bool bOutOfMemory = false;
        try {
            List(listing, pParent, pFolder);
        } catch (const std::bad_alloc&) {
            bOutOfMemory = true;
        }
        const int fd = listing.DetachFd();
        lock.lock();
        --pParent->nOpening;
        CloseIfDone(s, pParent);
        if (bOutOfMemory) {
            if (fd >= 0) {
                ::close(fd);
            }
            --s.m_nOpen;
            pFolder->state = CFolder::State::kByWalk;
            s.m_bOutOfMemory = true;
            s.m_done.notify_all();
            leave();
            return;
        }
        if (fd < 0) {
            --s.m_nOpen;
            pFolder->state = CFolder::State::kByWalk;
        } else {
            pFolder->state = CFolder::State::kListed;
            s.m_nBuffered += pFolder->Bytes();
            // It keeps its descriptor for its sub-folders only when that
            // leaves each thread one of its own.
            if (!pFolder->subs.empty() && s.m_nOpen + s.m_nThreads <= s.m_nDescriptors) {
                pFolder->fd = fd;
                try {
                    s.m_frontier.insert(pFolder);
                    s.m_work.notify_one();
                } catch (const std::bad_alloc&) {
                    pFolder->fd = -1;
                    ::close(fd);
                    --s.m_nOpen;
                }
            } else {
                ::close(fd);
                --s.m_nOpen;
            }
        }
        if (s.m_bWalkWaits) {
            s.m_done.notify_all();
        }
    }
}

void CReadAhead::List(CFolderListing& listing, CFolder* pParent, CFolder* pFolder) {
    const char* pszName = pParent->SubName(pFolder->nIndex);
    RunListHook(pszName);
    listing.SetStatFolders(pFolder->bMountsBelow);
    if (!listing.OpenAt(pParent->fd, pszName, pParent->nDevice)) {
        return;
    }
    CFolderEntry entry;
    while (listing.Next(entry)) {
        const auto nName = static_cast<uint32_t>(pFolder->strNames.size());
        pFolder->strNames.append(entry.strName);
        pFolder->strNames.push_back('\0');
        pFolder->entries.push_back(
            {nName, entry.bFolder, entry.bMountPoint, entry.bLink, entry.nSize});
        if (entry.bFolder && !entry.bMountPoint && entry.strName != "." && entry.strName != "..") {
            pFolder->subNames.push_back(nName);
        }
    }
    pFolder->bIncomplete = listing.IsIncomplete();
    pFolder->nDevice = listing.GetDevice();
    pFolder->subs.resize(pFolder->subNames.size());
}

void CReadAhead::CloseIfDone(CShared& s, CFolder* pFolder) {
    if (pFolder->fd >= 0 && pFolder->nOpening == 0 && pFolder->nNextOpen == pFolder->subs.size()) {
        ::close(pFolder->fd);
        pFolder->fd = -1;
        --s.m_nOpen;
    }
}

void CReadAhead::Free(CFolder* pFolder) {
    // Deep trees are freed with an explicit stack.
    std::vector<std::unique_ptr<CFolder>> pending;
    pending.emplace_back(pFolder);
    while (!pending.empty()) {
        std::unique_ptr<CFolder> pNext = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<CFolder>& pSub : pNext->subs) {
            if (pSub != nullptr) {
                pending.push_back(std::move(pSub));
            }
        }
        if (pNext->fd >= 0) {
            ::close(pNext->fd);
        }
    }
}
