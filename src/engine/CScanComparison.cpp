/*
 * Pairs the nodes of two trees by name, level by level from the two roots, and keeps the result in
 * two maps that the getters read. The constructor does all the matching; a child without a partner
 * is not descended into, so nodes below a new folder have no baseline and those below a removed
 * one are not listed themselves.
 */
#include "engine/CScanComparison.h"

#include "engine/CDirInfo.h"
#include "engine/CScanInfo.h"

#include <string_view>

CScanComparison::CScanComparison(CDirInfo& newRoot, CDirInfo& oldRoot) {
    struct Pair {
        CDirInfo* pNew;
        CDirInfo* pOld;
    };
    std::vector<Pair> pending{{&newRoot, &oldRoot}};
    // The roots are paired whatever their names, so trees with different start folders can be
    // compared.
    m_baselines[&newRoot] = &oldRoot;
    std::unordered_map<std::string, std::vector<int>> oldByName;
    while (!pending.empty()) {
        const Pair pair = pending.back();
        pending.pop_back();
        oldByName.clear();
        const int nOld = pair.pOld->GetChildCount();
        // Each name's children in the baseline's order: a name that repeats
        // (nothing but a network's lists can) matches in turn.
        for (int i = nOld - 1; i >= 0; --i) {
            oldByName[pair.pOld->GetChild(i)->GetName()].push_back(i);
        }
        std::vector<bool> matched(static_cast<size_t>(nOld), false);
        for (int i = 0; i < pair.pNew->GetChildCount(); ++i) {
            CDirInfo* pChild = pair.pNew->GetChild(i);
            auto it = oldByName.find(pChild->GetName());
            // An empty list means that earlier children of the same name used up the baseline's:
            // this one is new.
            if (it == oldByName.end() || it->second.empty()) {
                continue;
            }
            const int nMatch = it->second.back();
            it->second.pop_back();
            matched[static_cast<size_t>(nMatch)] = true;
            CDirInfo* pOldChild = pair.pOld->GetChild(nMatch);
            m_baselines[pChild] = pOldChild;
            pending.push_back({pChild, pOldChild});
        }
        for (int i = 0; i < nOld; ++i) {
            if (!matched[static_cast<size_t>(i)]) {
                m_removed[pair.pNew].push_back(pair.pOld->GetChild(i));
            }
        }
    }
}

std::string CScanComparison::FindDifference(const CScanInfo& newInfo, CDirInfo& newRoot,
                                            const CScanInfo& oldInfo, CDirInfo& oldRoot) {
    if (const char* pszOption = FindDifferingOption(newInfo, oldInfo)) {
        return pszOption;
    }
    if (newRoot.GetAllocUnit() != oldRoot.GetAllocUnit()) {
        return "cluster size";
    }
    return std::string();
}

CDirInfo* CScanComparison::GetBaseline(const CDirInfo* pNode) const {
    auto it = m_baselines.find(pNode);
    return it != m_baselines.end() ? it->second : nullptr;
}

const std::vector<CDirInfo*>& CScanComparison::GetRemoved(const CDirInfo* pNode) const {
    // A lasting empty list, since the result is returned by reference.
    static const std::vector<CDirInfo*> s_none;
    auto it = m_removed.find(pNode);
    return it != m_removed.end() ? it->second : s_none;
}
