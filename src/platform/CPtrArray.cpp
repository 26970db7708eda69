/*
 * Keeps the array's whole state in one word with three forms: zero when empty, a tagged pointer
 * for a single element, or the address of a heap block. Methods find out the form before they
 * touch elements. Adding turns the inline form into a block when needed, while removing elements
 * keeps the block; only FreeExtra shrinks it or returns to the inline form. Indices must be in
 * range, as they are not checked.
 */
#include "platform/CPtrArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

CPtrArray::~CPtrArray() {
    RemoveAll();
}

int CPtrArray::GetSize() const {
    if (m_nWord == 0) {
        return 0;
    }
    return IsInline() ? 1 : static_cast<int>(GetBlock()->nSize);
}

void* CPtrArray::GetAt(int i) const {
    // The sole element has index 0, so i is not needed; clearing the tag gives back the pointer.
    if (IsInline()) {
        return reinterpret_cast<void*>(m_nWord & ~kInlineTag);
    }
    return Elements(GetBlock())[i];
}

void CPtrArray::SetAt(int i, void* p) {
    if (IsInline()) {
        if (CanInline(p)) {
            m_nWord = reinterpret_cast<uintptr_t>(p) | kInlineTag;
            return;
        }
        // A pointer with its lowest bit set cannot carry the tag, so even a single one needs a
        // block.
        MoveToBlock(1);
    }
    Elements(GetBlock())[i] = p;
}

void CPtrArray::MoveToBlock(uint32_t nCapacity) {
    const uint32_t nSize = static_cast<uint32_t>(GetSize());
    Block* pBlock;
    if (m_nWord == 0 || IsInline()) {
        pBlock = static_cast<Block*>(std::malloc(sizeof(Block) + sizeof(void*) * nCapacity));
        if (pBlock == nullptr) {
            throw std::bad_alloc();
        }
        if (nSize == 1) {
            // GetAt still reads the old word here, which is why m_nWord is replaced last.
            Elements(pBlock)[0] = GetAt(0);
        }
    } else {
        pBlock = static_cast<Block*>(
            std::realloc(GetBlock(), sizeof(Block) + sizeof(void*) * nCapacity));
        // A failed realloc leaves the old block in place and m_nWord pointing to it, so the array
        // is unchanged when this throws.
        if (pBlock == nullptr) {
            throw std::bad_alloc();
        }
    }
    pBlock->nSize = nSize;
    pBlock->nCapacity = nCapacity;
    m_nWord = reinterpret_cast<uintptr_t>(pBlock);
}

uint32_t CPtrArray::GrownCapacity(uint32_t nCapacity) {
    constexpr uint32_t kMaxCapacity = INT_MAX;
    if (nCapacity >= kMaxCapacity) {
        throw std::bad_alloc();
    }
    // Comparing with half the limit avoids overflow: 1073741823 doubles to 2147483646, and
    // anything larger goes straight to INT_MAX.
    return nCapacity > kMaxCapacity / 2 ? kMaxCapacity : nCapacity * 2;
}

int CPtrArray::Add(void* p) {
    const int nIndex = GetSize();
    InsertAt(nIndex, p);
    return nIndex;
}

void CPtrArray::InsertAt(int i, void* p) {
    if (m_nWord == 0 && CanInline(p)) {
        m_nWord = reinterpret_cast<uintptr_t>(p) | kInlineTag;
        return;
    }
    // An inline word is no block address, so this case must be ruled out before GetBlock is used.
    if (m_nWord == 0 || IsInline()) {
        MoveToBlock(4);
    } else if (GetBlock()->nSize == GetBlock()->nCapacity) {
        MoveToBlock(GrownCapacity(GetBlock()->nCapacity));
    }
    Block* pBlock = GetBlock();
    // The regions overlap, hence memmove. With 3 elements and i = 1, two pointers move up one
    // slot; at the end of the array nothing moves.
    std::memmove(Elements(pBlock) + i + 1, Elements(pBlock) + i,
                 sizeof(void*) * (pBlock->nSize - i));
    Elements(pBlock)[i] = p;
    ++pBlock->nSize;
}

void CPtrArray::RemoveAt(int i, int nCount) {
    if (IsInline()) {
        m_nWord = 0;
        return;
    }
    Block* pBlock = GetBlock();
    std::memmove(Elements(pBlock) + i, Elements(pBlock) + i + nCount,
                 sizeof(void*) * (pBlock->nSize - i - nCount));
    // The block stays allocated even at size 0, ready for new elements.
    pBlock->nSize -= nCount;
}

void CPtrArray::RemoveAll() {
    if (m_nWord != 0 && !IsInline()) {
        std::free(GetBlock());
    }
    m_nWord = 0;
}

void CPtrArray::FreeExtra() {
    if (m_nWord == 0 || IsInline()) {
        return;
    }
    Block* pBlock = GetBlock();
    if (pBlock->nSize == 0) {
        RemoveAll();
    } else if (pBlock->nSize == 1 && CanInline(Elements(pBlock)[0])) {
        // The element is copied out first, because it lies in the block about to be freed.
        void* p = Elements(pBlock)[0];
        std::free(pBlock);
        m_nWord = reinterpret_cast<uintptr_t>(p) | kInlineTag;
    } else if (pBlock->nSize < pBlock->nCapacity) {
        MoveToBlock(pBlock->nSize);
    }
}
