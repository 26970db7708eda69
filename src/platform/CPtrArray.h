#pragma once

#include <cstdint>

// A growable array of untyped pointers, kept to one word because every
// folder node of a tree holds one. A single element whose lowest bit is
// clear (any pointer to an object of alignment 2 or more) is kept in that
// word, tagged, so the common folder with nothing but its own-files entry
// needs no heap block; otherwise the word points to a block holding the
// size, the capacity and the elements. It never owns what the pointers
// point to.
class CPtrArray {
public:
    CPtrArray() = default;
    CPtrArray(const CPtrArray&) = delete;
    CPtrArray& operator=(const CPtrArray&) = delete;
    ~CPtrArray();

    int GetSize() const;
    bool IsEmpty() const { return GetSize() == 0; }
    void* GetAt(int i) const;
    void SetAt(int i, void* p);

    // Appends p and returns its index; throws std::bad_alloc when memory is out.
    int Add(void* p);
    // Inserts p before element i (0 <= i <= size).
    void InsertAt(int i, void* p);
    void RemoveAt(int i, int nCount = 1);
    void RemoveAll();
    // Releases the capacity beyond the current size.
    void FreeExtra();

    // The capacity a full block of nCapacity (at least 1) grows to: twice
    // as much, but never beyond INT_MAX, the most elements GetSize can
    // report. Throws std::bad_alloc when nCapacity is already INT_MAX.
    static uint32_t GrownCapacity(uint32_t nCapacity);

private:
    // The heap block's header; the elements follow it.
    struct Block {
        uint32_t nSize;
        uint32_t nCapacity;
    };

    static constexpr uintptr_t kInlineTag = 1;

    bool IsInline() const { return (m_nWord & kInlineTag) != 0; }
    Block* GetBlock() const { return reinterpret_cast<Block*>(m_nWord); }
    static void** Elements(Block* pBlock) { return reinterpret_cast<void**>(pBlock + 1); }
    static bool CanInline(void* p) { return (reinterpret_cast<uintptr_t>(p) & kInlineTag) == 0; }
    // Moves the elements into a block of nCapacity (at least the size).
    void MoveToBlock(uint32_t nCapacity);

    uintptr_t m_nWord = 0;
};
