#pragma once

#include "engine/CDirInfo.h"

#include <memory>
#include <string>
#include <vector>

// A totalled tree of a folder, built without a thread.
inline std::unique_ptr<CDirInfo> TotalledTree(const std::string& strPath, bool bInclMyself,
                                              bool bExclDirEnt, uint32_t nAllocUnit) {
    auto pRoot = std::make_unique<CDirInfo>(nullptr, strPath, bInclMyself, bExclDirEnt, nAllocUnit);
    pRoot->TotalUp(0);
    return pRoot;
}

// The names of a node's children in array order.
inline std::vector<std::string> ChildNames(CDirInfo& node) {
    std::vector<std::string> names;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        names.push_back(node.GetChild(i)->GetName());
    }
    return names;
}

// The child named strName, or null.
inline CDirInfo* ChildNamed(CDirInfo& node, const std::string& strName) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i)->GetName() == strName) {
            return node.GetChild(i);
        }
    }
    return nullptr;
}
