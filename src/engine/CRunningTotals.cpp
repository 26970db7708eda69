#include "engine/CRunningTotals.h"

#include "engine/CDirInfo.h"

void CRunningTotals::Push(CDirInfo* pNode) {
    m_path.push_back({pNode, CSubTreeTotals()});
}

void CRunningTotals::Pop() {
    const CDirInfo* pLeft = m_path.back().pNode;
    m_path.pop_back();
    if (!m_path.empty()) {
        CEntry& parent = m_path.back();
        parent.pNode->AddGrowthOf(pLeft, parent.taken);
        parent.taken = CSubTreeTotals();
    }
}

void CRunningTotals::Publish() {
    // From the deepest up, so that each folder passes on what it has just
    // taken in.
    for (size_t i = m_path.size(); i-- > 1;) {
        CEntry& parent = m_path[i - 1];
        parent.pNode->AddGrowthOf(m_path[i].pNode, parent.taken);
    }
}
