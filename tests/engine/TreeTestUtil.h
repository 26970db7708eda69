#pragma once

#include "engine/CDirInfo.h"

#include <cmath>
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

// Every figure and share of two trees, node by node (children matched by
// name); the first difference, or empty.
inline std::string TreeDifference(CDirInfo& a, CDirInfo& b, const std::string& strWhere) {
    auto differs = [&](const char* pszWhat, auto x, auto y) {
        return x == y ? std::string()
                      : strWhere + ": " + pszWhat + " " + std::to_string(x) + " vs " +
                            std::to_string(y);
    };
    std::string str;
    for (bool bAlloc : {false, true}) {
        if (str.empty()) {
            str = differs("total size", a.GetTotalSize(bAlloc), b.GetTotalSize(bAlloc));
        }
        if (str.empty()) {
            str = differs("counted size", a.GetCountedSize(bAlloc), b.GetCountedSize(bAlloc));
        }
        // A share is a quotient whose rounding remainder goes to the first
        // of equal largest siblings, so two listings in other orders may
        // differ in the last bit; a share that was not recomputed differs
        // far more.
        if (str.empty() && std::abs(a.GetShare(bAlloc) - b.GetShare(bAlloc)) > 1e-12) {
            str = differs("share", a.GetShare(bAlloc), b.GetShare(bAlloc));
        }
    }
    for (const std::string& s :
         {differs("files", a.GetTotalFiles(), b.GetTotalFiles()),
          differs("counted files", a.GetCountedFiles(), b.GetCountedFiles()),
          differs("folders", a.GetTotalFolders(), b.GetTotalFolders()),
          differs("counted folders", a.GetCountedFolders(), b.GetCountedFolders()),
          differs("entry space", a.GetTotalDirSize(), b.GetTotalDirSize()),
          differs("children", a.GetChildCount(), b.GetChildCount()),
          differs("index", a.GetIndex(), b.GetIndex())}) {
        if (str.empty()) {
            str = s;
        }
    }
    for (int i = 0; i < a.GetChildCount() && str.empty(); ++i) {
        CDirInfo* pA = a.GetChild(i);
        CDirInfo* pB = ChildNamed(b, pA->GetName());
        str = pB == nullptr ? strWhere + ": no " + pA->GetName()
                            : TreeDifference(*pA, *pB, strWhere + "/" + pA->GetName());
    }
    return str;
}
