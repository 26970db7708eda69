#include "dialogs/CNodeScanQuery.h"

#include "engine/CDirInfo.h"

#include <atomic>

namespace {

std::atomic<NodeScanHook> g_pScanHook{nullptr};
std::atomic<int> g_nRunning{0};

// A reading's share of the tree: a tree whose owner has gone is deleted
// when the last reading lets go, before that reading counts as ended.
struct CTreeShare {
    explicit CTreeShare(std::shared_ptr<CDirInfo> pTree) : pTree(std::move(pTree)) { ++g_nRunning; }
    CTreeShare(const CTreeShare&) = delete;
    CTreeShare& operator=(const CTreeShare&) = delete;
    ~CTreeShare() {
        pTree.reset();
        --g_nRunning;
    }
    std::shared_ptr<CDirInfo> pTree;
};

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
    : m_query(pReceiver), m_fnArrived(std::move(fnArrived)) {}

void CNodeScanQuery::Request(const std::shared_ptr<CDirInfo>& pRoot, CDirInfo* pNode) {
    if (!m_pending.insert(pNode).second) {
        return;
    }
    // Without a thread or memory the node shows no children; it is not
    // filled on this thread, which the reading exists to spare.
    auto pShare = std::make_shared<CTreeShare>(pRoot);
    m_query.Run(
        [pShare, pNode]() mutable {
            std::vector<CChild> children = Fill(pNode);
            pShare.reset();
            return children;
        },
        std::vector<CChild>(),
        [this, pNode](const std::vector<CChild>& children) {
            m_pending.erase(pNode);
            m_fnArrived(pNode, children);
        });
}
