#include "dialogs/CNodeScanQuery.h"

#include "engine/CDirInfo.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// What a reading thread shares with its owner: the owner until it ends.
struct CNodeScanQuery::CShared {
    std::mutex mutex;
    CNodeScanQuery* pOwner = nullptr;
    QObject* pReceiver = nullptr;
};

namespace {

std::atomic<NodeScanHook> g_pScanHook{nullptr};
std::atomic<int> g_nRunning{0};

// The reading itself: the node's children, then what each of them is.
std::vector<CNodeScanQuery::CChild> Fill(CDirInfo* pNode) {
    if (NodeScanHook pHook = g_pScanHook.load()) {
        pHook(pNode->GetPath());
    }
    const int nCount = pNode->ScanIfNeeded();
    std::vector<CNodeScanQuery::CChild> children;
    children.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        if (CDirInfo* pChild = pNode->GetChild(i)) {
            children.push_back({pChild, pChild->GetKind(), pChild->GetLabel()});
        }
    }
    return children;
}

} // namespace

void SetNodeScanHook(NodeScanHook pHook) {
    g_pScanHook.store(pHook);
}

int CNodeScanQuery::GetRunningCount() {
    return g_nRunning.load();
}

CNodeScanQuery::CNodeScanQuery(QObject* pReceiver, Arrived fnArrived)
    : m_pShared(std::make_shared<CShared>()), m_fnArrived(std::move(fnArrived)) {
    m_pShared->pOwner = this;
    m_pShared->pReceiver = pReceiver;
}

CNodeScanQuery::~CNodeScanQuery() {
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->pOwner = nullptr;
}

void CNodeScanQuery::Request(const std::shared_ptr<CDirInfo>& pRoot, CDirInfo* pNode) {
    if (!m_pending.insert(pNode).second) {
        return;
    }
    std::shared_ptr<CShared> pShared = m_pShared;
    using Children = std::shared_ptr<const std::vector<CChild>>;
    // Runs on the receiver's thread; the owner may have gone by then.
    auto fnArrive = [pShared, pNode](const Children& pChildren) {
        if (pShared->pOwner != nullptr) {
            pShared->pOwner->Arrive(pNode, *pChildren);
        }
    };
    auto fnPost = [pShared, fnArrive](const Children& pChildren) {
        std::lock_guard lock(pShared->mutex);
        if (pShared->pOwner != nullptr) {
            QMetaObject::invokeMethod(
                pShared->pReceiver, [fnArrive, pChildren] { fnArrive(pChildren); },
                Qt::QueuedConnection);
        }
    };
    ++g_nRunning;
    try {
        std::thread([pTree = pRoot, pNode, fnPost]() mutable {
            try {
                Children pChildren;
                try {
                    pChildren = std::make_shared<const std::vector<CChild>>(Fill(pNode));
                } catch (const std::bad_alloc&) {
                    // No memory to read with: the node shows no children.
                    pChildren = std::make_shared<const std::vector<CChild>>();
                }
                fnPost(pChildren);
            } catch (const std::bad_alloc&) {
                // Not even the answer could be posted: the node stays
                // pending, like one whose folder does not answer.
            }
            // A tree whose owner has gone is deleted here, before the
            // reading counts as ended.
            pTree.reset();
            --g_nRunning;
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the node is filled here and now, and
        // answered, as always, later.
        --g_nRunning;
        fnPost(std::make_shared<const std::vector<CChild>>(Fill(pNode)));
    }
}

void CNodeScanQuery::Arrive(CDirInfo* pNode, const std::vector<CChild>& children) {
    m_pending.erase(pNode);
    m_fnArrived(pNode, children);
}
