/*
 * Runs network container nodes against an in-memory network, so scans, totals, labels and failure
 * handling can be checked without a real one. The fixture installs a recording enumerator through
 * a process-wide setter. Nodes under test call it during Scan or TotalUp, and the tests then
 * compare the resulting tree with the calls it recorded. Shares are read through a second
 * process-wide hook, a share reader factory, which the tests that set it put back to null at their
 * end. The enumerator must stay alive while it is installed, and a network may be replaced only
 * when no enumeration is open on it.
 */
#include "engine/CDirInfoThread.h"
#include "engine/CNetDirInfo.h"
#include "engine/FileQueries.h"
#include "engine/TreeTestUtil.h"
#include "platform/CMemoryException.h"
#include "platform/NetworkEnumerator.h"
#include "platform/ShareReader.h"
#include "res/StringTable.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One resource of the in-memory network and the resources it contains.
struct CFakeResource {
    uint32_t dwDisplayType = RESOURCEDISPLAYTYPE_GENERIC;
    uint32_t dwUsage = 0;
    // The pointers are borrowed, not copied: the text behind them, a literal or a string held by
    // the test, has to live as long as enumerations of this resource go on.
    const char* pszRemote = nullptr;
    const char* pszComment = nullptr;
    const char* pszProvider = nullptr;
    // Res leaves this null, so records built from its resources reach the node with a null local
    // name.
    const char* pszLocal = nullptr;
    std::vector<CFakeResource> children;
};

// Children are taken by value and moved in, so a whole network can be written as one nested
// expression.
CFakeResource Res(uint32_t dwDisplayType, uint32_t dwUsage, const char* pszRemote,
                  const char* pszComment, const char* pszProvider,
                  std::vector<CFakeResource> children = {}) {
    return {dwDisplayType, dwUsage, pszRemote,          pszComment,
            pszProvider,   nullptr, std::move(children)};
}

// What one OpenEnum call was given.
struct COpenCall {
    // The first three values are stored just as the node passed them, so a test can check what was
    // asked for as well as what came back.
    uint32_t dwScope;
    uint32_t dwType;
    uint32_t dwUsage;
    // Tells a call with no container, which lists the top of the network, from one whose container
    // merely has empty fields.
    bool bContainer;
    // The pointers in this copy may dangle once the call is over. Compare them with null at most,
    // and read the text from the strings below.
    CNetResource container; // the fields; strings are not kept
    std::string strRemote;
    std::string strComment;
    std::string strProvider;
};

// Which resource a container record stands for: its remote name, else its
// provider.
std::string KeyOf(const char* pszRemote, const char* pszProvider) {
    if (pszRemote != nullptr) {
        return pszRemote;
    }
    // With neither name the key is empty, so two such resources could not be told apart by a
    // lookup.
    return pszProvider != nullptr ? pszProvider : "";
}

// Makes a null pointer usable as a std::string. Null and empty text come out the same, so code
// that cares about the difference must test the pointer itself.
std::string Str(const char* psz) {
    return psz != nullptr ? psz : "";
}

// An in-memory network behind the enumeration interface. Records are written
// at the start of the caller's buffer and their strings after them, as many
// as fit (or at most nBatch), exactly as the interface describes; every call
// is recorded.
class CTestEnumerator : public INetworkEnumerator {
public:
    explicit CTestEnumerator(std::vector<CFakeResource> top) : m_top(std::move(top)) {}
    // Open handles point into this object's own resource lists, and a copy would carry handles
    // that refer to the original.
    CTestEnumerator(const CTestEnumerator&) = delete;
    CTestEnumerator& operator=(const CTestEnumerator&) = delete;
    // Destroying a std::thread that is still joinable ends the process, so the probes have to be
    // joined before the vector goes.
    ~CTestEnumerator() override { JoinLockProbes(); }

    // ErrorCode makes EnumResource return nFailCode; the other two make it throw, which shows that
    // a scan also closes its enumeration when an exception passes through it.
    enum class Failure { None, ErrorCode, ThrowMemory, ThrowBadAlloc };

    // Records per EnumResource call; 0 for as many as fit.
    uint32_t nBatch = 0;
    // After nFailAfter records of one enumeration the next call fails.
    Failure failure = Failure::None;
    // Compared with the position at the start of a call, not while records are being taken. With
    // nBatch 2 and nFailAfter 2, the first call delivers two records and the second fails; with
    // nBatch 0, five small records would all go out in the first call and no failure would follow.
    uint32_t nFailAfter = 0;
    uint32_t nFailCode = 0;
    // The container (by remote name or provider) whose OpenEnum fails.
    std::string strFailOpen;
    // When set, each call checks that no other thread holds this lock.
    CDirInfoThread* pLockOf = nullptr;

    // Refused opens are recorded too, so this list can be longer than nCloses even when nothing
    // leaks.
    std::vector<COpenCall> opens;
    int nCloses = 0;
    int nEnumCalls = 0;
    int nCallsUnderLock = 0;
    // Filled in step with bufferSizes: index i in both belongs to the same EnumResource call.
    std::vector<uint32_t> requestedCounts;
    std::vector<uint32_t> bufferSizes;

    // Waits for the lock probes; called while the lock is free and before
    // the thread object that owns it goes away.
    void JoinLockProbes() {
        // A probe still waiting in Lock ends only when the lock is released, so joining while this
        // thread holds the lock would hang.
        for (std::thread& t : m_lockProbes) {
            t.join();
        }
        m_lockProbes.clear();
        // Stops later calls from starting a probe on a thread object that may be about to go away.
        pLockOf = nullptr;
    }

    // Enumerations opened and not closed yet.
    size_t OpenHandles() const { return m_handles.size(); }

    // Looks the container up again by its key instead of by pointer, since the node hands over its
    // own copy of the record. An unknown key, or the one in strFailOpen, yields a null handle.
    void* OpenEnum(uint32_t dwScope, uint32_t dwType, uint32_t dwUsage,
                   const CNetResource* pContainer) override {
        ProbeLock();
        COpenCall call{dwScope, dwType, dwUsage, pContainer != nullptr, {}, {}, {}, {}};
        const std::vector<CFakeResource>* pList = &m_top;
        if (pContainer != nullptr) {
            call.container = *pContainer;
            call.strRemote = Str(pContainer->lpRemoteName);
            call.strComment = Str(pContainer->lpComment);
            call.strProvider = Str(pContainer->lpProvider);
            const std::string strKey = KeyOf(pContainer->lpRemoteName, pContainer->lpProvider);
            const CFakeResource* pFound = Find(m_top, strKey);
            // A null list stands for a refused open. A resource that exists but holds nothing
            // gives an empty list instead, and that opens normally.
            pList = (pFound != nullptr && strKey != strFailOpen) ? &pFound->children : nullptr;
        }
        // Recorded before the refusal is returned, so tests can count failed attempts and see that
        // they are not repeated.
        opens.push_back(call);
        if (pList == nullptr) {
            return nullptr;
        }
        // The handle is the address of a heap object. It is entered in m_handles and then released
        // to the caller, and CloseEnum is what deletes it.
        auto pEnum = std::make_unique<CEnum>(CEnum{pList, 0});
        m_handles.insert(pEnum.get());
        return pEnum.release();
    }

    // On entry nCount is the most records wanted, on return the number written. A call either
    // delivers at least one record with NO_ERROR, or sets nCount to 0 and returns a code, or
    // throws.
    uint32_t EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                          uint32_t nBufferSize) override {
        ProbeLock();
        ++nEnumCalls;
        requestedCounts.push_back(nCount);
        bufferSizes.push_back(nBufferSize);
        EXPECT_EQ(m_handles.count(hEnum), 1u) << "EnumResource on a handle not open";
        auto* pEnum = static_cast<CEnum*>(hEnum);
        const std::vector<CFakeResource>& list = *pEnum->pList;
        // A failure strikes only while records remain. An enumeration that has already delivered
        // its whole list still ends normally with ERROR_NO_MORE_ITEMS.
        if (pEnum->nNext < list.size() && failure != Failure::None && pEnum->nNext >= nFailAfter) {
            nCount = 0;
            if (failure == Failure::ThrowMemory) {
                throw CMemoryException();
            }
            if (failure == Failure::ThrowBadAlloc) {
                throw std::bad_alloc();
            }
            return nFailCode;
        }
        // The end is reported by a call of its own, never together with the last records, so a
        // list that fits in one call takes two.
        if (pEnum->nNext >= list.size()) {
            nCount = 0;
            return ERROR_NO_MORE_ITEMS;
        }
        // As many records as fit, then at most the limits asked for.
        size_t nTake = 0;
        size_t nStrings = 0;
        // Sizes are added up first and nothing is written yet, because the strings start behind
        // the last record and that place depends on how many records go in.
        while (pEnum->nNext + nTake < list.size() && nTake < nCount &&
               (nBatch == 0 || nTake < nBatch)) {
            const CFakeResource& r = list[pEnum->nNext + nTake];
            const size_t nMore = StringBytes(r);
            // A record goes in whole, with its strings, or not at all. With comments of 1,000
            // bytes the strings alone take over 1,000 bytes a record, so 16,384 bytes hold at most
            // 16 of them.
            if ((nTake + 1) * sizeof(CNetResource) + nStrings + nMore > nBufferSize) {
                break;
            }
            nStrings += nMore;
            ++nTake;
        }
        // Not even the next record fits. The position stays where it is, so a call with a larger
        // buffer would get that same record.
        if (nTake == 0) {
            nCount = 0;
            return ERROR_MORE_DATA;
        }
        // Stale bytes everywhere, so that nothing can rely on a clean buffer.
        std::memset(pBuffer, 0xA5, nBufferSize);
        auto* pBytes = static_cast<char*>(pBuffer);
        char* pString = pBytes + nTake * sizeof(CNetResource);
        // Copies one string with its terminator to the next free place and returns its address
        // inside the caller's buffer. Null stays null and takes no room, which matches what
        // StringBytes counted.
        auto put = [&](const char* psz) -> char* {
            if (psz == nullptr) {
                return nullptr;
            }
            char* p = pString;
            const size_t n = std::strlen(psz) + 1;
            std::memcpy(p, psz, n);
            pString += n;
            return p;
        };
        for (size_t i = 0; i < nTake; ++i) {
            const CFakeResource& r = list[pEnum->nNext + i];
            // Placement new starts a record's lifetime in the raw bytes, so the caller's buffer
            // has to be aligned for CNetResource.
            auto* pRecord = new (pBytes + i * sizeof(CNetResource)) CNetResource;
            pRecord->dwScope = RESOURCE_GLOBALNET;
            pRecord->dwType = RESOURCETYPE_DISK;
            pRecord->dwDisplayType = r.dwDisplayType;
            pRecord->dwUsage = r.dwUsage;
            pRecord->lpLocalName = put(r.pszLocal);
            pRecord->lpRemoteName = put(r.pszRemote);
            pRecord->lpComment = put(r.pszComment);
            pRecord->lpProvider = put(r.pszProvider);
        }
        pEnum->nNext += nTake;
        nCount = static_cast<uint32_t>(nTake);
        return NO_ERROR;
    }

    // The handle must still be in the open set; closing it twice, or closing a value that was
    // never opened, shows up as a test failure here.
    void CloseEnum(void* hEnum) override {
        ProbeLock();
        ++nCloses;
        EXPECT_EQ(m_handles.erase(hEnum), 1u) << "CloseEnum on a handle not open";
        delete static_cast<CEnum*>(hEnum);
    }

private:
    // One open enumeration: the list being read, borrowed from the network's resources, and the
    // index of the next record to deliver. That list must neither move nor change until the handle
    // is closed.
    struct CEnum {
        const std::vector<CFakeResource>* pList;
        size_t nNext;
    };

    // Has to count the same four strings that EnumResource copies, or the fit check would no
    // longer match what is written. For "//alpha" with "Alpha box" and "Test Provider" the sum is
    // 8 + 10 + 14 = 32 bytes, terminators included; the null local name adds nothing.
    static size_t StringBytes(const CFakeResource& r) {
        size_t n = 0;
        for (const char* psz : {r.pszLocal, r.pszRemote, r.pszComment, r.pszProvider}) {
            n += psz != nullptr ? std::strlen(psz) + 1 : 0;
        }
        return n;
    }

    // Searches depth-first and tests a resource before its children; the first match wins, so keys
    // should be unique in a test network. "Test Provider" finds the nameless resource although
    // others share that provider, because their remote names take precedence.
    static const CFakeResource* Find(const std::vector<CFakeResource>& list,
                                     const std::string& strKey) {
        for (const CFakeResource& r : list) {
            if (KeyOf(r.pszRemote, r.pszProvider) == strKey) {
                return &r;
            }
            if (const CFakeResource* p = Find(r.children, strKey)) {
                return p;
            }
        }
        return nullptr;
    }

    // Another thread takes and releases the lock; if it cannot within a
    // generous while, the caller is holding it. The probe is joined at the
    // end, once the caller has let go.
    void ProbeLock() {
        if (pLockOf == nullptr) {
            return;
        }
        // Shared between this call and the probe: after a timeout this function returns while the
        // probe may still be waiting, and the promise must live until the probe sets it.
        auto pDone = std::make_shared<std::promise<void>>();
        std::future<void> done = pDone->get_future();
        // Captured by value as a local, because pLockOf can be cleared while the probe is still
        // running.
        CDirInfoThread* pThread = pLockOf;
        m_lockProbes.emplace_back([pThread, pDone] {
            pThread->Lock();
            pThread->Unlock();
            pDone->set_value();
        });
        // When the lock is free this returns as soon as the probe has had it, so the ten seconds
        // are spent only when the lock stays taken.
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // One finding is enough; later calls are not held up again.
            ++nCallsUnderLock;
            pLockOf = nullptr;
        }
    }

    // Handles and lookups point into this vector, so it stays unchanged after construction.
    std::vector<CFakeResource> m_top;
    std::set<void*> m_handles;
    std::vector<std::thread> m_lockProbes;
};

// The two usages the test records are built from. A connectable resource becomes a folder whose
// contents are read, while a plain container is enumerated for further resources.
constexpr uint32_t kContainer = RESOURCEUSAGE_CONTAINER;
constexpr uint32_t kConnectable = RESOURCEUSAGE_CONNECTABLE;

// A domain with two servers and their shares, and a provider without a
// remote name.
std::vector<CFakeResource> SampleNetwork() {
    // Many expected figures come from this tree: two top resources, two servers and three shares
    // make 7 folders, and leaving out the two at the top gives 5. Five enumerations cover it, one
    // for the pseudo-root and one for each of the four containers. The order matters too, since
    // tests take children by position.
    const char* pszProv = "Test Provider";
    CFakeResource alpha =
        Res(RESOURCEDISPLAYTYPE_SERVER, kContainer, "//alpha", "Alpha box", pszProv,
            {Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable, "//alpha/docs", "Documents", pszProv),
             Res(RESOURCEDISPLAYTYPE_SHAREADMIN, kConnectable, "//alpha/admin$", "Remote admin",
                 pszProv)});
    CFakeResource beta =
        Res(RESOURCEDISPLAYTYPE_SERVER, kContainer, "//beta", nullptr, pszProv,
            {Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable, "//beta/public", nullptr, pszProv)});
    return {
        Res(RESOURCEDISPLAYTYPE_DOMAIN, kContainer, "WORKGROUP", nullptr, pszProv, {alpha, beta}),
        Res(RESOURCEDISPLAYTYPE_NETWORK, kContainer, nullptr, "Provider comment", pszProv)};
}

// A server holding nShares shares "//many/sNN", each with a comment of
// nCommentSize bytes.
std::vector<CFakeResource> ServerWithShares(int nShares, size_t nCommentSize,
                                            std::vector<std::string>& storage) {
    // The resources only point at their text, so the caller owns the strings and must keep storage
    // alive and unchanged while the network is enumerated.
    storage.clear();
    storage.reserve(2 * nShares);
    CFakeResource server = Res(RESOURCEDISPLAYTYPE_SERVER, kContainer, "//many", nullptr, nullptr);
    for (int i = 0; i < nShares; ++i) {
        storage.push_back("//many/s" + std::to_string(i));
        // The fill letter changes from share to share, 'a' for share 0, 'b' for share 1 and again
        // 'a' for share 26, so a label attached to a neighbouring share is noticed.
        storage.push_back(std::string(nCommentSize, static_cast<char>('a' + i % 26)));
    }
    // Pointers are taken in a second pass, when storage no longer grows. A reallocation would move
    // the strings and could leave earlier pointers dangling.
    for (int i = 0; i < nShares; ++i) {
        server.children.push_back(Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable,
                                      storage[2 * i].c_str(), storage[2 * i + 1].c_str(), nullptr));
    }
    return {server};
}

// The fixed false keeps entry space in the figures; a test that wants it left out builds its root
// directly.
std::unique_ptr<CNetDirInfo> PseudoRoot(CDirInfoThread* pThread, bool bInclMyself,
                                        uint32_t nAllocUnit) {
    return std::make_unique<CNetDirInfo>(pThread, GetResourceString(IDS_NETWORK_COMPUTERS),
                                         bInclMyself, false, nAllocUnit);
}

// Every node of the sub-tree, the node first, depth-first.
std::vector<CDirInfo*> AllNodes(CDirInfo& node) {
    // Uses its own stack and pushes children last to first, so they are popped in their order in
    // the tree. The pointers are borrowed and hold only until nodes are added or removed.
    std::vector<CDirInfo*> nodes;
    std::vector<CDirInfo*> stack{&node};
    while (!stack.empty()) {
        CDirInfo* p = stack.back();
        stack.pop_back();
        nodes.push_back(p);
        for (int i = p->GetChildCount() - 1; i >= 0; --i) {
            stack.push_back(p->GetChild(i));
        }
    }
    return nodes;
}

// Looks at direct children only, so an entry below a share does not count for the container above
// it.
bool HasOwnFilesEntry(CDirInfo& node) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i)->IsSelf()) {
            return true;
        }
    }
    return false;
}

// Gives each test a fresh sample network, installed before its body and removed after it. The
// open-handle check in TearDown thus applies to every test on this fixture, whatever the test
// itself looks at.
class NetDirInfo : public ::testing::Test {
protected:
    void SetUp() override { SetNetworkEnumerator(m_pNet.get()); }
    void TearDown() override {
        // Uninstalled before m_pNet is destroyed, because the setter was given a plain pointer and
        // the fixture keeps ownership.
        SetNetworkEnumerator(nullptr);
        EXPECT_EQ(m_pNet->OpenHandles(), 0u) << "an enumeration was left open";
    }
    // Replaces the network (the old one must have no open enumeration).
    void UseNetwork(std::vector<CFakeResource> top) {
        ASSERT_EQ(m_pNet->OpenHandles(), 0u);
        m_pNet = std::make_unique<CTestEnumerator>(std::move(top));
        // The assignment above has destroyed the old enumerator, so the new one must be installed
        // before anything is scanned.
        SetNetworkEnumerator(m_pNet.get());
    }

    std::unique_ptr<CTestEnumerator> m_pNet = std::make_unique<CTestEnumerator>(SampleNetwork());
};

TEST_F(NetDirInfo, PseudoRootIsNamedByItsDisplayNameAndIsNoFolder) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    EXPECT_EQ(pRoot->GetPath(), "Network Computers");
    EXPECT_EQ(pRoot->GetName(), "Network Computers");
    EXPECT_EQ(pRoot->GetKind(), DIK_NETWORK);
    EXPECT_FALSE(pRoot->IsFolder());
    EXPECT_EQ(pRoot->GetLabel(), "");
    EXPECT_EQ(pRoot->GetIndex(), -1);
    EXPECT_EQ(pRoot->GetParent(), nullptr);
    EXPECT_EQ(pRoot->GetChildCount(), 0);
    // Constructing a root must cost no network access; listing begins with the first scan.
    EXPECT_TRUE(m_pNet->opens.empty()) << "enumerated before a scan";
}

TEST_F(NetDirInfo, PseudoRootScanListsTheTopOfTheNetworkInOrder) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    EXPECT_EQ(pRoot->Scan(), 2);
    // The second resource has no remote name, so its provider's name appears in its place.
    EXPECT_EQ(ChildNames(*pRoot), (std::vector<std::string>{"WORKGROUP", "Test Provider"}));
    for (int i = 0; i < 2; ++i) {
        CDirInfo* pChild = pRoot->GetChild(i);
        // Indexes count from 1 in the order the records arrived; a root has -1.
        EXPECT_EQ(pChild->GetIndex(), i + 1);
        EXPECT_EQ(pChild->GetParent(), pRoot.get());
        EXPECT_EQ(pChild->GetChildCount(), 0) << "a child was scanned along";
    }
    EXPECT_EQ(pRoot->GetChild(1)->GetPath(), "Test Provider");
    // The resources found are the root's own folders.
    EXPECT_EQ(pRoot->GetTotalFolders(), 2u);
    // The total includes the resources directly below the root, while the counted figure leaves
    // them out as long as the own-files option is off. The next test turns it on and gets 2.
    EXPECT_EQ(pRoot->GetCountedFolders(), 0u);
    EXPECT_EQ(pRoot->GetTotalFiles(), 0u);
    EXPECT_EQ(pRoot->GetTotalSize(true), 0u);

    ASSERT_EQ(m_pNet->opens.size(), 1u);
    const COpenCall& open = m_pNet->opens[0];
    EXPECT_EQ(open.dwScope, RESOURCE_GLOBALNET);
    EXPECT_EQ(open.dwType, RESOURCETYPE_DISK);
    EXPECT_EQ(open.dwUsage, RESOURCEUSAGE_CONTAINER);
    EXPECT_FALSE(open.bContainer) << "the pseudo-root enumerates the top, with no container";
    EXPECT_EQ(m_pNet->nCloses, 1);
    // One call takes everything, the next one reports the end.
    EXPECT_EQ(m_pNet->nEnumCalls, 2);
    // The largest count asks for as many records as fit, so the 16,384-byte buffer is the real
    // limit on a call.
    for (size_t i = 0; i < m_pNet->requestedCounts.size(); ++i) {
        EXPECT_EQ(m_pNet->requestedCounts[i], 0xFFFFFFFFu);
        EXPECT_EQ(m_pNet->bufferSizes[i], 16384u);
    }
}

TEST_F(NetDirInfo, CountedFoldersOfAScannedContainerIncludeOwnWithInclMyself) {
    auto pRoot = PseudoRoot(nullptr, true, 0);
    pRoot->Scan();
    EXPECT_EQ(pRoot->GetCountedFolders(), 2u);
    // The option changes the counted figure but adds no child: a network container has no files of
    // its own to show.
    EXPECT_FALSE(HasOwnFilesEntry(*pRoot));
}

TEST_F(NetDirInfo, ContainersPassTheirOwnRecordAndListWhatTheyHold) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    pRoot->Scan();
    CDirInfo* pDomain = ChildNamed(*pRoot, "WORKGROUP");
    ASSERT_NE(pDomain, nullptr);
    EXPECT_EQ(pDomain->Scan(), 2);
    EXPECT_EQ(ChildNames(*pDomain), (std::vector<std::string>{"alpha", "beta"}));
    CDirInfo* pAlpha = ChildNamed(*pDomain, "alpha");
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(pAlpha->GetPath(), "//alpha");
    EXPECT_EQ(pAlpha->Scan(), 2);
    EXPECT_EQ(ChildNames(*pAlpha), (std::vector<std::string>{"docs", "admin$"}));
    EXPECT_EQ(pAlpha->GetChild(0)->GetPath(), "//alpha/docs");
    EXPECT_EQ(pAlpha->GetChild(0)->GetIndex(), 1);
    EXPECT_EQ(pAlpha->GetChild(1)->GetIndex(), 2);
    EXPECT_EQ(pAlpha->GetChild(0)->GetParent(), pAlpha);
    EXPECT_EQ(pAlpha->GetTotalFolders(), 2u);

    ASSERT_EQ(m_pNet->opens.size(), 3u);
    // Index 2 is the third open: the root came first, then the domain, then alpha. Its record must
    // carry the same strings and fields the enumeration gave for alpha.
    const COpenCall& open = m_pNet->opens[2];
    ASSERT_TRUE(open.bContainer);
    EXPECT_EQ(open.strRemote, "//alpha");
    EXPECT_EQ(open.strComment, "Alpha box");
    EXPECT_EQ(open.strProvider, "Test Provider");
    EXPECT_EQ(open.container.dwDisplayType, RESOURCEDISPLAYTYPE_SERVER);
    EXPECT_EQ(open.container.dwUsage, RESOURCEUSAGE_CONTAINER);
    EXPECT_EQ(open.container.dwScope, RESOURCE_GLOBALNET);
    EXPECT_EQ(open.container.dwType, RESOURCETYPE_DISK);
    EXPECT_EQ(open.container.lpLocalName, nullptr);
    EXPECT_EQ(m_pNet->nCloses, 3);
}

TEST_F(NetDirInfo, SampleNodesReportTheirKindsAndLabels) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    // Totalling up scans the whole tree, so nodes at every level exist before they are looked up
    // by path.
    pRoot->TotalUp(0);
    struct Case {
        std::string strPath;
        int nKind;
        bool bFolder;
        std::string strLabel;
    };
    const Case cases[] = {
        {"WORKGROUP", DIK_NETOTHER, false, ""},
        {"//alpha", DIK_SERVER, false, "Alpha box"},
        {"//alpha/docs", DIK_FOLDER, true, "Documents"},
        {"//alpha/admin$", DIK_FOLDER, true, "Remote admin"},
        {"//beta", DIK_SERVER, false, ""},
        {"//beta/public", DIK_FOLDER, true, ""},
        // The comment is set, but without a remote name there is no label.
        {"Test Provider", DIK_NETCONTAINER, false, ""},
    };
    std::vector<CDirInfo*> nodes = AllNodes(*pRoot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath);
        CDirInfo* pNode = nullptr;
        for (CDirInfo* p : nodes) {
            if (!p->IsSelf() && p->GetPath() == c.strPath) {
                pNode = p;
            }
        }
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->GetKind(), c.nKind);
        EXPECT_EQ(pNode->IsFolder(), c.bFolder);
        EXPECT_EQ(pNode->GetLabel(), c.strLabel);
    }
}

// Builds one resource node from a record, as a scan would.
std::unique_ptr<CNetDirInfo> ResourceNode(CDirInfo* pParent, const CNetResource& record,
                                          uint32_t nAllocUnit = 0) {
    // Builds the node without a thread or a scan, with index 1 and both options off, so what a
    // test sees comes from the record and the unit alone.
    return std::make_unique<CNetDirInfo>(nullptr, pParent, record, false, false, nAllocUnit, 1);
}

TEST(NetDirInfoRecord, KindFollowsDisplayTypeUnlessConnectable) {
    struct Case {
        uint32_t dwDisplayType;
        int nKind;
    };
    const Case cases[] = {
        {RESOURCEDISPLAYTYPE_GENERIC, DIK_NETOTHER},
        {RESOURCEDISPLAYTYPE_DOMAIN, DIK_NETOTHER},
        {RESOURCEDISPLAYTYPE_SERVER, DIK_SERVER},
        {RESOURCEDISPLAYTYPE_SHARE, DIK_FOLDER},
        {RESOURCEDISPLAYTYPE_FILE, DIK_FOLDER},
        {RESOURCEDISPLAYTYPE_GROUP, DIK_NETCONTAINER},
        {RESOURCEDISPLAYTYPE_NETWORK, DIK_NETCONTAINER},
        {RESOURCEDISPLAYTYPE_ROOT, DIK_NETCONTAINER},
        {RESOURCEDISPLAYTYPE_SHAREADMIN, DIK_NETOTHER},
        {RESOURCEDISPLAYTYPE_DIRECTORY, DIK_FOLDER},
        {RESOURCEDISPLAYTYPE_TREE, DIK_FOLDER},
        {11, DIK_NETOTHER},
        {0xFFFFFFFF, DIK_NETOTHER},
    };
    char szRemote[] = "//host/thing";
    auto pParent = PseudoRoot(nullptr, false, 0);
    for (const Case& c : cases) {
        // The third usage sets both bits and shows that connectable wins over container.
        for (uint32_t dwUsage : {kContainer, kConnectable, kConnectable | kContainer}) {
            SCOPED_TRACE("display type " + std::to_string(c.dwDisplayType) + ", usage " +
                         std::to_string(dwUsage));
            CNetResource record;
            record.dwDisplayType = c.dwDisplayType;
            record.dwUsage = dwUsage;
            record.lpRemoteName = szRemote;
            auto pNode = ResourceNode(pParent.get(), record);
            const bool bConnectable = (dwUsage & kConnectable) != 0;
            // Kind and IsFolder can differ: a share record that is only a container has kind
            // DIK_FOLDER, yet IsFolder is false. Code that needs to know whether a node can be
            // read as a folder should ask IsFolder.
            EXPECT_EQ(pNode->GetKind(), bConnectable ? DIK_FOLDER : c.nKind);
            EXPECT_EQ(pNode->IsFolder(), bConnectable);
        }
    }
}

TEST(NetDirInfoRecord, PathNameAndLabelComeFromTheRecordStrings) {
    struct Case {
        const char* pszRemote;
        const char* pszProvider;
        const char* pszComment;
        std::string strPath;
        std::string strName;
        std::string strLabel;
    };
    const Case cases[] = {
        {"//alpha", "Prov", "Alpha box", "//alpha", "alpha", "Alpha box"},
        {"//alpha/docs", "Prov", "Documents", "//alpha/docs", "docs", "Documents"},
        {"WORKGROUP", "Prov", nullptr, "WORKGROUP", "WORKGROUP", ""},
        {nullptr, "Test Provider", "Has a comment", "Test Provider", "Test Provider", ""},
        {nullptr, nullptr, "Has a comment", "", "", ""},
        {"//beta", nullptr, "", "//beta", "beta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath);
        std::string strRemote = Str(c.pszRemote);
        std::string strProvider = Str(c.pszProvider);
        std::string strComment = Str(c.pszComment);
        CNetResource record;
        record.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
        record.dwUsage = kContainer;
        // Null is kept as null because it changes the result: without a remote name the path falls
        // back to the provider and the label stays empty even when there is a comment.
        record.lpRemoteName = c.pszRemote != nullptr ? strRemote.data() : nullptr;
        record.lpProvider = c.pszProvider != nullptr ? strProvider.data() : nullptr;
        record.lpComment = c.pszComment != nullptr ? strComment.data() : nullptr;
        auto pNode = ResourceNode(nullptr, record);
        EXPECT_EQ(pNode->GetPath(), c.strPath);
        EXPECT_EQ(pNode->GetName(), c.strName);
        EXPECT_EQ(pNode->GetLabel(), c.strLabel);
    }
}

TEST(NetDirInfoRecord, CopyStaysIntactWhenTheSourceBufferIsReused) {
    char buffer[256];
    char* p = buffer;
    // Packs the strings one after another as an enumeration buffer does. The four take 3 + 8 + 10
    // + 5 = 26 of the 256 bytes.
    auto put = [&p](const char* psz) {
        char* pStart = p;
        std::strcpy(p, psz);
        p += std::strlen(psz) + 1;
        return pStart;
    };
    CNetResource record;
    record.dwScope = RESOURCE_GLOBALNET;
    record.dwType = RESOURCETYPE_DISK;
    record.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    record.dwUsage = kContainer;
    record.lpLocalName = put("X:");
    record.lpRemoteName = put("//gamma");
    record.lpComment = put("Gamma box");
    record.lpProvider = put("Prov");
    auto pNode = ResourceNode(nullptr, record);
    // Overwrites the terminators as well as the text, so a node that had kept a pointer into the
    // buffer would show wrong names. The changed display type below checks the same for the plain
    // fields.
    std::memset(buffer, 'Z', sizeof(buffer));
    record.dwDisplayType = RESOURCEDISPLAYTYPE_GROUP;
    EXPECT_EQ(pNode->GetPath(), "//gamma");
    EXPECT_EQ(pNode->GetName(), "gamma");
    EXPECT_EQ(pNode->GetLabel(), "Gamma box");
    EXPECT_EQ(pNode->GetKind(), DIK_SERVER);
}

TEST(NetDirInfoRecord, ConnectableShareResolvesTheClusterUnitOthersKeepIt) {
    CTempTree tree;
    std::string strLocal = tree.Path();
    // The process id makes a host name that should not exist, so no cluster size can be found for
    // it.
    std::string strMissing = "//nohost-" + std::to_string(::getpid()) + "/share";
    struct Case {
        std::string* pPath;
        uint32_t dwUsage;
        uint32_t nGiven;
        uint32_t nExpected;
    };
    // On a compressed volume the expected unit is 0, not the cluster size, so the first case holds
    // on either kind of volume.
    const uint32_t nCluster = IsCompressedVolume(strLocal) ? 0 : GetClusterSize(strLocal);
    ASSERT_GT(GetClusterSize(strLocal), 0u);
    // Only a connectable resource asked for the cluster unit resolves it, to 0 when the path
    // cannot be queried. A given size such as 512 stays, and a container keeps the cluster request
    // so that it can hand it on to its shares.
    const Case cases[] = {
        {&strLocal, kConnectable, ALLOC_UNIT_CLUSTER, nCluster},
        {&strMissing, kConnectable, ALLOC_UNIT_CLUSTER, 0},
        {&strLocal, kConnectable, 512, 512},
        {&strMissing, kContainer, ALLOC_UNIT_CLUSTER, ALLOC_UNIT_CLUSTER},
        {&strLocal, kContainer, ALLOC_UNIT_CLUSTER, ALLOC_UNIT_CLUSTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.pPath + " usage " + std::to_string(c.dwUsage) + " unit " +
                     std::to_string(c.nGiven));
        CNetResource record;
        record.dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
        record.dwUsage = c.dwUsage;
        record.lpRemoteName = c.pPath->data();
        EXPECT_EQ(ResourceNode(nullptr, record, c.nGiven)->GetAllocUnit(), c.nExpected);
    }
}

TEST_F(NetDirInfo, RecordsCopiedFromTheScanBufferOutliveIt) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    pRoot->Scan();
    CDirInfo* pDomain = pRoot->GetChild(0);
    pDomain->Scan();
    CDirInfo* pAlpha = pDomain->GetChild(0);
    // Enumerating another container rewrites a buffer of the same size.
    pAlpha->Scan();
    pDomain->GetChild(1)->Scan();
    EXPECT_EQ(pAlpha->GetLabel(), "Alpha box");
    EXPECT_EQ(pAlpha->GetChild(0)->GetLabel(), "Documents");
    EXPECT_EQ(pAlpha->GetChild(1)->GetLabel(), "Remote admin");
    EXPECT_EQ(pAlpha->GetChild(1)->GetName(), "admin$");
    EXPECT_EQ(pDomain->GetKind(), DIK_NETOTHER);
}

TEST_F(NetDirInfo, SecondScanReturnsTheCountWithoutEnumeratingAgain) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    ASSERT_EQ(pRoot->Scan(), 2);
    EXPECT_EQ(pRoot->Scan(), 2);
    EXPECT_EQ(pRoot->ScanIfNeeded(), 2);
    EXPECT_EQ(pRoot->GetChildCount(), 2);
    EXPECT_EQ(pRoot->GetTotalFolders(), 2u);
    EXPECT_EQ(m_pNet->opens.size(), 1u);
    // One call for the records and one for the end, both from the first scan; the later calls
    // added none.
    EXPECT_EQ(m_pNet->nEnumCalls, 2);
}

TEST_F(NetDirInfo, ScanIfNeededOnAnUnscannedContainerEnumeratesOnce) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    EXPECT_EQ(pRoot->ScanIfNeeded(), 2);
    EXPECT_EQ(pRoot->ScanIfNeeded(), 2);
    EXPECT_EQ(m_pNet->opens.size(), 1u);
}

TEST_F(NetDirInfo, RecordsArriveOverSeveralCallsInOrder) {
    struct Case {
        uint32_t nBatch;
        int nShares;
        size_t nCommentSize;
    };
    // Batches of a few records; and records so large that 16384 bytes hold
    // only some of them, so the buffer itself forces several calls.
    const Case cases[] = {
        {1, 5, 4}, {2, 5, 4}, {3, 5, 4}, {5, 5, 4}, {0, 5, 4}, {0, 40, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("batch " + std::to_string(c.nBatch) + ", shares " + std::to_string(c.nShares));
        std::vector<std::string> storage;
        UseNetwork(ServerWithShares(c.nShares, c.nCommentSize, storage));
        m_pNet->nBatch = c.nBatch;
        auto pRoot = PseudoRoot(nullptr, false, 0);
        ASSERT_EQ(pRoot->Scan(), 1);
        CDirInfo* pServer = pRoot->GetChild(0);
        // Listing the root already used some calls, and the figures below are for the server
        // alone.
        m_pNet->nEnumCalls = 0;
        ASSERT_EQ(pServer->Scan(), c.nShares);
        EXPECT_EQ(pServer->GetTotalFolders(), static_cast<uint32_t>(c.nShares));
        for (int i = 0; i < c.nShares; ++i) {
            CDirInfo* pShare = pServer->GetChild(i);
            EXPECT_EQ(pShare->GetName(), "s" + std::to_string(i));
            EXPECT_EQ(pShare->GetIndex(), i + 1);
            EXPECT_EQ(pShare->GetLabel(), storage[2 * i + 1]);
        }
        if (c.nBatch != 0) {
            // Shares divided by batch, rounded up, plus the call that reports the end. Five shares
            // in batches of 2 give (5 + 2 - 1) / 2 = 3, then 4 with the last call; in batches of 5
            // it is 2.
            const int nCalls = (c.nShares + static_cast<int>(c.nBatch) - 1) / c.nBatch + 1;
            EXPECT_EQ(m_pNet->nEnumCalls, nCalls);
        } else {
            // Without a batch limit the buffer decides. Small records take one call and the end, 2
            // in all; 40 shares with comments of 1,000 bytes need at least three calls before the
            // end.
            EXPECT_GT(m_pNet->nEnumCalls, c.nCommentSize > 100 ? 2 : 1);
        }
        EXPECT_EQ(m_pNet->OpenHandles(), 0u);
    }
}

TEST_F(NetDirInfo, FailureMidwayKeepsWhatWasFoundAndCloses) {
    struct Case {
        const char* pszWhat;
        CTestEnumerator::Failure failure;
        uint32_t nCode;
    };
    // The "more data" case returns that code with no records. The scan has to stop there as for
    // other errors, since repeating the same request could go on for ever.
    const Case cases[] = {
        {"error code", CTestEnumerator::Failure::ErrorCode, 53},
        {"more data", CTestEnumerator::Failure::ErrorCode, ERROR_MORE_DATA},
        {"framework memory exception", CTestEnumerator::Failure::ThrowMemory, 0},
        {"bad_alloc", CTestEnumerator::Failure::ThrowBadAlloc, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<std::string> storage;
        UseNetwork(ServerWithShares(5, 4, storage));
        auto pRoot = PseudoRoot(nullptr, false, 0);
        ASSERT_EQ(pRoot->Scan(), 1);
        CDirInfo* pServer = pRoot->GetChild(0);
        // Set after the root's scan, so the failure falls on the server. Its first call brings s0
        // and s1, the second starts at position 2 and fails.
        m_pNet->nBatch = 2;
        m_pNet->failure = c.failure;
        m_pNet->nFailAfter = 2;
        m_pNet->nFailCode = c.nCode;
        EXPECT_EQ(pServer->Scan(), 2);
        EXPECT_EQ(ChildNames(*pServer), (std::vector<std::string>{"s0", "s1"}));
        EXPECT_EQ(pServer->GetTotalFolders(), 2u);
        // One close for the root and one for the server: a failed enumeration is closed like a
        // finished one.
        EXPECT_EQ(m_pNet->nCloses, 2);
        EXPECT_EQ(m_pNet->OpenHandles(), 0u);
        // The failed container counts as scanned: no second attempt.
        EXPECT_EQ(pServer->Scan(), 2);
        EXPECT_EQ(m_pNet->opens.size(), 2u);
    }
}

TEST_F(NetDirInfo, FailureOnTheFirstCallLeavesNoChildren) {
    // nFailAfter is still 0, so the first call fails before any record is delivered. The open
    // itself worked, hence the one close expected below.
    m_pNet->failure = CTestEnumerator::Failure::ErrorCode;
    m_pNet->nFailCode = 1222; // no network
    auto pRoot = PseudoRoot(nullptr, false, 0);
    EXPECT_EQ(pRoot->Scan(), 0);
    EXPECT_EQ(pRoot->GetTotalFolders(), 0u);
    EXPECT_EQ(m_pNet->nCloses, 1);
}

TEST_F(NetDirInfo, ContainerThatCannotBeOpenedShowsNoChildren) {
    m_pNet->strFailOpen = "//beta";
    auto pRoot = PseudoRoot(nullptr, false, 0);
    pRoot->TotalUp(0);
    CDirInfo* pDomain = ChildNamed(*pRoot, "WORKGROUP");
    ASSERT_NE(pDomain, nullptr);
    CDirInfo* pBeta = ChildNamed(*pDomain, "beta");
    ASSERT_NE(pBeta, nullptr);
    EXPECT_EQ(pBeta->GetChildCount(), 0);
    EXPECT_EQ(pBeta->GetTotalFolders(), 0u);
    // The refused container counts as scanned: this call returns 0 without another open, as the
    // total of five below confirms.
    EXPECT_EQ(pBeta->Scan(), 0);
    // Its siblings are not affected.
    EXPECT_EQ(ChildNamed(*pDomain, "alpha")->GetChildCount(), 2);
    // Root, domain, alpha, beta (refused) and the provider were opened.
    EXPECT_EQ(m_pNet->opens.size(), 5u);
    // A refused open gives no handle, so there is one close fewer than there are opens.
    EXPECT_EQ(m_pNet->nCloses, 4);
}

TEST_F(NetDirInfo, TotalUpAddsNoOwnFilesEntryToNetworkNodes) {
    auto pRoot = PseudoRoot(nullptr, true, ALLOC_UNIT_CLUSTER);
    ASSERT_TRUE(pRoot->TotalUp(0));
    for (CDirInfo* pNode : AllNodes(*pRoot)) {
        // Own-files entries are passed over: with the option on, shares may have them, and the
        // checks here are about the resources themselves.
        if (pNode->IsSelf()) {
            continue;
        }
        SCOPED_TRACE(pNode->GetPath());
        if (pNode->IsFolder()) {
            // A share that does not exist here: zero figures, unit 0.
            EXPECT_EQ(pNode->GetTotalSize(false), 0u);
            EXPECT_EQ(pNode->GetTotalSize(true), 0u);
            EXPECT_EQ(pNode->GetTotalFiles(), 0u);
            EXPECT_EQ(pNode->GetTotalFolders(), 0u);
            EXPECT_EQ(pNode->GetAllocUnit(), 0u);
        } else {
            EXPECT_FALSE(HasOwnFilesEntry(*pNode));
            // Containers keep the request for the cluster unit unresolved; it is worked out only
            // where a share is reached.
            EXPECT_EQ(pNode->GetAllocUnit(), ALLOC_UNIT_CLUSTER);
        }
    }
    // Two top resources, two servers, three shares.
    EXPECT_EQ(pRoot->GetTotalFolders(), 7u);
    EXPECT_EQ(pRoot->GetCountedFolders(), 7u);
    EXPECT_EQ(pRoot->GetTotalSize(false), 0u);
    EXPECT_EQ(m_pNet->opens.size(), 5u);
    EXPECT_EQ(m_pNet->nCloses, 5);
}

// A share's folder as a network layer would read it: a fixed listing (its
// folder "sub" is empty), and the paths it was asked to open.
class CTestShareReader final : public IShareReader {
public:
    // Static because the factory creates the readers and the tree code owns them, so a test cannot
    // reach an instance. It must be cleared before each case that looks at it.
    static std::vector<std::string> s_opened;

    bool OpenPath(const std::string& strPath) override {
        s_opened.push_back(strPath);
        m_nNext = 0;
        m_bOpen = true;
        // Without this distinction "sub" would list another "sub" inside itself and the walk would
        // never end.
        m_bSub = strPath.ends_with("/sub");
        return true;
    }
    bool Next(CFolderEntry& entry) override {
        static const CFolderEntry kEntries[] = {{".", true, false, 0},
                                                {"..", true, false, 0},
                                                {"own.bin", false, false, 100},
                                                {"sub", true, false, 0}};
        // The empty folder uses just the first two entries, "." and "..", so the order of the
        // table matters.
        const size_t nEntries = m_bSub ? 2 : std::size(kEntries);
        // A closed reader and a finished listing both give false; opening a path starts again from
        // the first entry.
        if (!m_bOpen || m_nNext == nEntries) {
            return false;
        }
        entry = kEntries[m_nNext++];
        return true;
    }
    void Close() override { m_bOpen = false; }
    bool IsOpen() const override { return m_bOpen; }
    bool IsIncomplete() const override { return false; }
    CIdentity GetIdentity() const override { return CIdentity(); }

private:
    size_t m_nNext = 0;
    bool m_bOpen = false;
    bool m_bSub = false;
};

std::vector<std::string> CTestShareReader::s_opened;

std::unique_ptr<IShareReader> CreateTestShareReader() {
    return std::make_unique<CTestShareReader>();
}

// A share "//host/path" is never opened as the local "/host/path" (a single
// and a double leading slash name the same local folder), even where that
// folder exists and holds files; it is read through the share reader only.
TEST_F(NetDirInfo, ShareIsReadThroughTheShareReaderNeverLocally) {
    CTempTree tree;
    tree.MakeFile("own.bin", 100);
    tree.MakeFile("sub/inner.bin", 50);
    // With an absolute temporary path this gives a name with two leading slashes that also exists
    // locally. Its local files are there to be noticed: reading them by mistake would give
    // non-zero sizes without a reader, and count inner.bin's 50 bytes with one.
    const std::string strShare = "/" + tree.Path();
    UseNetwork(
        {Res(RESOURCEDISPLAYTYPE_SERVER, kContainer, "//local", nullptr, nullptr,
             {Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable, strShare.c_str(), "Here", nullptr),
              Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable, nullptr, nullptr, nullptr)})});

    for (bool bReader : {false, true}) {
        SCOPED_TRACE(bReader ? "with a share reader" : "without one");
        // The list outlives the readers, so paths from the previous round would otherwise still be
        // in it.
        CTestShareReader::s_opened.clear();
        SetShareReaderFactory(bReader ? &CreateTestShareReader : nullptr);
        auto pRoot = PseudoRoot(nullptr, false, ALLOC_UNIT_CLUSTER);
        ASSERT_TRUE(pRoot->TotalUp(0));
        CDirInfo* pServer = pRoot->GetChild(0);
        ASSERT_NE(pServer, nullptr);
        CDirInfo* pShare = pServer->GetChild(0);
        CDirInfo* pNoRemote = pServer->GetChild(1);
        ASSERT_NE(pShare, nullptr);
        ASSERT_NE(pNoRemote, nullptr);
        EXPECT_EQ(pShare->GetPath(), strShare);
        EXPECT_EQ(pShare->GetKind(), DIK_FOLDER);
        EXPECT_TRUE(pShare->IsFolder());
        // No local volume is asked for the cluster size.
        EXPECT_EQ(pShare->GetAllocUnit(), 0u);
        // The second share has no strings at all. It stays in the tree with an empty path and zero
        // figures, and the list of opened paths below shows that the reader was not asked for it.
        EXPECT_EQ(pNoRemote->GetPath(), "");
        EXPECT_EQ(pNoRemote->GetTotalSize(false), 0u);
        EXPECT_EQ(pNoRemote->GetChildCount(), 0);
        if (bReader) {
            // The reader's own file counts; its sub-folder is a folder of
            // the share, read through the reader too (and empty).
            EXPECT_EQ(CTestShareReader::s_opened,
                      (std::vector<std::string>{strShare, strShare + "/sub"}));
            ASSERT_EQ(ChildNames(*pShare), (std::vector<std::string>{"sub"}));
            EXPECT_EQ(pShare->GetTotalSize(false), 100u);
            EXPECT_EQ(pShare->GetTotalFiles(), 1u);
            EXPECT_EQ(pShare->GetChild(0)->GetTotalSize(false), 0u);
            EXPECT_EQ(pShare->GetChild(0)->GetPath(), strShare + "/sub");
        } else {
            EXPECT_EQ(pShare->GetChildCount(), 0);
            EXPECT_EQ(pShare->GetTotalSize(false), 0u);
        }
        EXPECT_EQ(pRoot->GetTotalSize(false), bReader ? 100u : 0u);
    }
    // The factory is process-wide, so leaving it set would let later tests read shares through it.
    SetShareReaderFactory(nullptr);
}

// The unit given to the pseudo-root is handed down through the containers
// unchanged and rounds up the files of each share; asking for the cluster
// size asks no local volume, so a share's files then count as they are.
TEST_F(NetDirInfo, UnitGivenToThePseudoRootRoundsUpTheFilesOfItsShares) {
    const std::string strShare = "//local/share";
    UseNetwork(
        {Res(RESOURCEDISPLAYTYPE_SERVER, kContainer, "//local", nullptr, nullptr,
             {Res(RESOURCEDISPLAYTYPE_SHARE, kConnectable, strShare.c_str(), nullptr, nullptr)})});
    SetShareReaderFactory(&CreateTestShareReader);
    struct Case {
        uint32_t nUnit;
        uint32_t nShareUnit;
        uint64_t nAlloc; // of the reader's one file of 100 bytes
    };
    // The 100-byte file rounds up to one whole unit, 512 or 4,096. With unit 0 nothing is rounded,
    // and the cluster request becomes 0 at the share, so the figure stays 100.
    const Case cases[] = {
        {0, 0, 100},
        {512, 512, 512},
        {4096, 4096, 4096},
        {ALLOC_UNIT_CLUSTER, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(c.nUnit));
        // Entry space left out, so that the allocated figure is the file's.
        CNetDirInfo root(nullptr, GetResourceString(IDS_NETWORK_COMPUTERS), false, true, c.nUnit);
        ASSERT_TRUE(root.TotalUp(0));
        CDirInfo* pServer = root.GetChild(0);
        ASSERT_NE(pServer, nullptr);
        CDirInfo* pShare = pServer->GetChild(0);
        ASSERT_NE(pShare, nullptr);
        // The server keeps the value as given, even the cluster request, while the share below it
        // shows the resolved unit.
        EXPECT_EQ(pServer->GetAllocUnit(), c.nUnit);
        EXPECT_EQ(pShare->GetAllocUnit(), c.nShareUnit);
        EXPECT_EQ(pShare->GetTotalSize(false), 100u);
        EXPECT_EQ(pShare->GetTotalSize(true), c.nAlloc);
        EXPECT_EQ(root.GetTotalSize(true), c.nAlloc);
    }
    SetShareReaderFactory(nullptr);
}

TEST_F(NetDirInfo, OwnFilesOptionTurnedOnLaterSkipsNetworkContainers) {
    auto pRoot = PseudoRoot(nullptr, false, 0);
    ASSERT_TRUE(pRoot->TotalUp(0));
    // Applies to a tree that is already totalled up, so entries must be added to existing nodes
    // without listing the network again.
    pRoot->SetInclMyself(true);
    for (CDirInfo* pNode : AllNodes(*pRoot)) {
        if (pNode->IsSelf()) {
            continue;
        }
        SCOPED_TRACE(pNode->GetPath());
        // Shares are folders (kind 0) and get the entry; the containers'
        // kinds are 6 to 9.
        EXPECT_EQ(HasOwnFilesEntry(*pNode), pNode->IsFolder());
    }
    EXPECT_EQ(pRoot->GetCountedFolders(), 7u);
    pRoot->SetInclMyself(false);
    // The nodes are collected afresh because turning the option off removes entries, and pointers
    // gathered earlier could refer to them.
    for (CDirInfo* pNode : AllNodes(*pRoot)) {
        EXPECT_FALSE(pNode->IsSelf());
    }
    // The total of 7 less the root's own two resources: counted folders leave those out again once
    // the option is off.
    EXPECT_EQ(pRoot->GetCountedFolders(), 5u);
}

TEST_F(NetDirInfo, EnumeratorIsCalledWithoutTheTreeLock) {
    CDirInfoThread thread(0);
    // From here on each enumerator call starts a probe that must obtain this lock. The root is
    // given the same thread object, so it is the lock its scan would use.
    m_pNet->pLockOf = &thread;
    auto pRoot = PseudoRoot(&thread, false, 0);
    EXPECT_TRUE(pRoot->TotalUp(0));
    // The lock is free again: every probe can finish before the thread goes.
    m_pNet->JoinLockProbes();
    EXPECT_EQ(m_pNet->nCallsUnderLock, 0);
    // The figures are checked as well, to show that working with a thread and its lock gives the
    // same tree as working without one.
    EXPECT_EQ(pRoot->GetTotalFolders(), 7u);
    CDirInfo* pAlpha = ChildNamed(*pRoot->GetChild(0), "alpha");
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(pAlpha->GetKind(), DIK_SERVER);
    EXPECT_EQ(pAlpha->GetLabel(), "Alpha box");
}

// Stands outside the fixture, which would install an enumerator. Without one, a scan finds nothing
// and totalling up still succeeds: an empty network is not an error.
TEST(NetDirInfoDefault, WithoutAnEnumeratorTheNetworkIsEmpty) {
    SetNetworkEnumerator(nullptr);
    auto pRoot = PseudoRoot(nullptr, true, 0);
    EXPECT_EQ(pRoot->Scan(), 0);
    EXPECT_TRUE(pRoot->TotalUp(0));
    EXPECT_EQ(pRoot->GetChildCount(), 0);
    EXPECT_EQ(pRoot->GetTotalFolders(), 0u);
    EXPECT_EQ(pRoot->GetTotalSize(true), 0u);
}

} // namespace
