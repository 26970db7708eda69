#pragma once

#include "engine/DirInfoKind.h"
#include "platform/ui/CBackgroundQuery.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDirInfo;
class QObject;

// Fills nodes of a folder tree without a calculation thread on threads of
// their own, so that a folder that takes long to list (a slow network
// mount) never holds up the dialog that asked. A reading thread calls the
// node's ScanIfNeeded and then reads each child's kind and label, which may
// also ask the file system; the answer reaches the receiver's thread.
//
// While a node is being filled, its owner touches neither the node nor its
// children; the rest of the tree stays the owner's. Each reading holds a
// share of the node's root tree, so a reading that is still running when its
// owner goes keeps the tree alive until it ends, and the tree is deleted
// then; its answer is dropped. Nothing ever waits for a reading.
// Used on the receiver's thread.
class CNodeScanQuery {
public:
    // One child of a filled node, with what the reading found out about it.
    struct CChild {
        CDirInfo* pNode = nullptr;
        DirInfoKind nKind = DIK_UNKNOWN;
        std::string strLabel;
    };
    // Runs on the receiver's thread with the node filled and its children in
    // index order.
    using Arrived = std::function<void(CDirInfo* pNode, const std::vector<CChild>& children)>;

    CNodeScanQuery(QObject* pReceiver, Arrived fnArrived);
    CNodeScanQuery(const CNodeScanQuery&) = delete;
    CNodeScanQuery& operator=(const CNodeScanQuery&) = delete;

    // Fills pNode, a node of the tree pRoot; a node already being filled is
    // not asked for again.
    void Request(const std::shared_ptr<CDirInfo>& pRoot, CDirInfo* pNode);
    bool IsPending(const CDirInfo* pNode) const { return m_pending.count(pNode) != 0; }
    bool IsAnyPending() const { return !m_pending.empty(); }

    // The number of reading threads that have not yet ended, whoever asked.
    static int GetRunningCount();

private:
    CBackgroundQuery m_query;
    Arrived m_fnArrived;
    std::set<const CDirInfo*> m_pending;
};

// For tests: called with the node's path at the start of every reading (on
// the reading thread), so that a test can make a folder answer late. Null:
// none.
using NodeScanHook = void (*)(const std::string& strPath);
void SetNodeScanHook(NodeScanHook pHook);
