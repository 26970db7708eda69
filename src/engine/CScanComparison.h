#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class CDirInfo;
class CDirInfoThread;
struct CScanInfo;

// Two calculations of what may be the same tree at two times, matched
// folder by folder: a node of the newer tree and the node of the baseline
// at the same path relative to each tree's start folder (the own-files
// entries match each other). The window's list shows beside each node the
// change from its baseline (none: a new folder) and, among a folder's
// children, the baseline's children that have no match (removed folders).
//
// The trees must have ended and stay as they are while the comparison
// lives (the sort and the own-files option rearrange them: compare again
// after those).
class CScanComparison {
public:
    CScanComparison(CDirInfo& newRoot, CDirInfo& oldRoot);

    // Why the two calculations' figures cannot be compared (the setting
    // that differs, or "cluster size" where the applied cluster units do),
    // or empty when they can.
    static std::string FindDifference(const CScanInfo& newInfo, CDirInfo& newRoot,
                                      const CScanInfo& oldInfo, CDirInfo& oldRoot);

    // The baseline's node matching pNode of the newer tree; null for a
    // folder that is new.
    CDirInfo* GetBaseline(const CDirInfo* pNode) const;
    // The baseline's children of pNode's match that no child of pNode
    // matches, in the baseline's order.
    const std::vector<CDirInfo*>& GetRemoved(const CDirInfo* pNode) const;

private:
    std::unordered_map<const CDirInfo*, CDirInfo*> m_baselines;
    std::unordered_map<const CDirInfo*, std::vector<CDirInfo*>> m_removed;
};
