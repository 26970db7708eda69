#include "engine/CDirInfoArray.h"

#include "engine/AsciiCase.h"
#include "engine/CDirInfo.h"
#include "engine/CTreeLock.h"
#include "engine/ShellOrder.h"
#include "engine/SortOrder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Byte comparison with A-Z taken as a-z; a prefix comes first.
int ComparePathsNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T> bool KeyStaysBefore(T x, T y, bool bDescending) {
    return bDescending ? x > y : x < y;
}

} // namespace

bool CDirInfoArray::Sort(SortOrder nOrder) {
    if (nOrder < SORT_NATURAL || nOrder > SORT_NAME_ASC) {
        return true;
    }
    const int n = GetSize();
    if (n < 2) {
        return true;
    }
    auto* pFirst = static_cast<CDirInfo*>(GetAt(0));
    // Nothing else changes the tree while it is sorted; the lock is held
    // throughout so that the keys are read once.
    CTreeLock lock(pFirst->m_pThread);
    std::vector<CKeyed> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto* pNode = static_cast<CDirInfo*>(GetAt(i));
        items[static_cast<size_t>(i)] = {KeyOf(pNode, nOrder), pNode};
    }
    const bool bDescending = nOrder % 2 == 1;
    if (nOrder == SORT_NAME_DESC || nOrder == SORT_NAME_ASC) {
        SortInShellOrder(items, [bDescending](const CKeyed& x, const CKeyed& y) {
            return KeyStaysBefore(ComparePaths(x.pNode, y.pNode), 0, bDescending);
        });
    } else {
        SortInShellOrder(items, [bDescending](const CKeyed& x, const CKeyed& y) {
            return KeyStaysBefore(x.nKey, y.nKey, bDescending);
        });
    }
    for (int i = 0; i < n; ++i) {
        SetAt(i, items[static_cast<size_t>(i)].pNode);
    }
    return true;
}

uint64_t CDirInfoArray::KeyOf(CDirInfo* pNode, SortOrder nOrder) {
    switch (nOrder) {
    case SORT_NATURAL:
        // Shifted so that every index (from -1) compares as it does signed.
        return static_cast<uint64_t>(static_cast<int64_t>(pNode->m_nIndex) + (int64_t{1} << 32));
    case SORT_SIZE_DESC:
    case SORT_SIZE_ASC:
        return pNode->m_nTotalSize;
    case SORT_ALLOC_DESC:
    case SORT_ALLOC_ASC:
        return pNode->m_nTotalAlloc;
    case SORT_FILES_DESC:
    case SORT_FILES_ASC:
        return pNode->m_nTotalFiles;
    case SORT_FOLDERS_DESC:
    case SORT_FOLDERS_ASC:
        return pNode->m_nTotalFolders;
    default:
        return 0;
    }
}

int CDirInfoArray::ComparePaths(CDirInfo* x, CDirInfo* y) {
    // Siblings share their parent's path: comparing their names (and the
    // own-files entry, whose path is that prefix itself, as the smallest)
    // gives the order of their whole paths without building them.
    if (x->m_pParent != nullptr && x->m_pParent == y->m_pParent && (x->m_bSelf || x->m_bNameOnly) &&
        (y->m_bSelf || y->m_bNameOnly)) {
        if (x->m_bSelf || y->m_bSelf) {
            return x->m_bSelf == y->m_bSelf ? 0 : (x->m_bSelf ? -1 : 1);
        }
        return ComparePathsNoCase(x->m_strPath.View(), y->m_strPath.View());
    }
    return ComparePathsNoCase(x->PathUnlocked(), y->PathUnlocked());
}
