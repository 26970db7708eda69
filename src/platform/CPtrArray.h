#pragma once

#include <cstdint>

// A growable array of untyped pointers, kept compact (16 bytes) because every
// folder node of a tree holds one. It never owns what the pointers point to.
class CPtrArray {
public:
    CPtrArray() = default;
    CPtrArray(const CPtrArray&) = delete;
    CPtrArray& operator=(const CPtrArray&) = delete;
    ~CPtrArray();

    int GetSize() const { return static_cast<int>(m_nSize); }
    bool IsEmpty() const { return m_nSize == 0; }
    void* GetAt(int i) const { return m_pData[i]; }
    void SetAt(int i, void* p) { m_pData[i] = p; }
    void*& ElementAt(int i) { return m_pData[i]; }
    void** GetData() { return m_pData; }

    // Appends p and returns its index; throws std::bad_alloc when memory is out.
    int Add(void* p);
    // Inserts p before element i (0 <= i <= size).
    void InsertAt(int i, void* p);
    void RemoveAt(int i, int nCount = 1);
    void RemoveAll();
    // Releases the capacity beyond the current size.
    void FreeExtra();

private:
    void Reserve(uint32_t nCapacity);

    void** m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nCapacity = 0;
};
