#pragma once

#include "engine/CSubTreeTotals.h"

#include <vector>

class CDirInfo;

// The folders on a walk's path, deepest last, each with what it has taken
// in so far of the folder below it. The walk gives a folder's totals to
// its parent when it leaves it (Pop), so that its cost per folder is the
// same at any depth; Publish, which the window calls before it shows the
// figures, brings every folder on the path up to what was listed below it,
// at a cost of the path's length. The final totals are the same, whenever
// and however often Publish ran. The caller holds the tree lock.
class CRunningTotals {
public:
    void Clear() { m_path.clear(); }
    // pNode was entered: a child of the deepest folder on the path, or the
    // first folder.
    void Push(CDirInfo* pNode);
    // The deepest folder was left: what its parent has not taken of it yet
    // goes there.
    void Pop();
    // Every folder on the path takes in what the one below it holds now.
    void Publish();

private:
    struct CEntry {
        CDirInfo* pNode;
        CSubTreeTotals taken;
    };
    std::vector<CEntry> m_path;
};
