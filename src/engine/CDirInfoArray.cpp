#include "CDirInfoArray.h"

#include "CDirInfo.h"
#include "CTreeLock.h"
#include "SortOrder.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Byte comparison with A-Z taken as a-z; a prefix comes first.
int ComparePathsNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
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

bool CDirInfoArray::Sort(int nOrder) {
    if (nOrder < SORT_NATURAL || nOrder > SORT_NAME_ASC) {
        return true;
    }
    const int n = GetSize();
    int h = 1;
    while (h < n / 3) {
        h = 3 * h + 1;
    }
    for (; h > 0; h /= 3) {
        for (int i = h; i < n; ++i) {
            for (int j = i - h; j >= 0; j -= h) {
                auto* pFirst = static_cast<CDirInfo*>(GetAt(j));
                auto* pSecond = static_cast<CDirInfo*>(GetAt(j + h));
                if (StaysBefore(pFirst, pSecond, nOrder)) {
                    break;
                }
                SetAt(j, pSecond);
                SetAt(j + h, pFirst);
            }
        }
    }
    return true;
}

bool CDirInfoArray::StaysBefore(CDirInfo* x, CDirInfo* y, int nOrder) {
    CTreeLock lock(x->m_pThread);
    const bool bDescending = nOrder % 2 == 1;
    switch (nOrder) {
    case SORT_NATURAL:
        // Signed 32-bit subtraction, wrapping as the machine does.
        return static_cast<int32_t>(static_cast<uint32_t>(x->m_nIndex) -
                                    static_cast<uint32_t>(y->m_nIndex)) < 0;
    case SORT_SIZE_DESC:
    case SORT_SIZE_ASC:
        return KeyStaysBefore(x->m_nTotalSize, y->m_nTotalSize, bDescending);
    case SORT_ALLOC_DESC:
    case SORT_ALLOC_ASC:
        return KeyStaysBefore(x->m_nTotalAlloc, y->m_nTotalAlloc, bDescending);
    case SORT_FILES_DESC:
    case SORT_FILES_ASC:
        return KeyStaysBefore(x->m_nTotalFiles, y->m_nTotalFiles, bDescending);
    case SORT_FOLDERS_DESC:
    case SORT_FOLDERS_ASC:
        return KeyStaysBefore(x->m_nTotalFolders, y->m_nTotalFolders, bDescending);
    default:
        return KeyStaysBefore(ComparePaths(x, y), 0, bDescending);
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
