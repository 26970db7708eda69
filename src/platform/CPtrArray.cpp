#include "CPtrArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

CPtrArray::~CPtrArray() {
    std::free(m_pData);
}

void CPtrArray::Reserve(uint32_t nCapacity) {
    void* p = std::realloc(m_pData, sizeof(void*) * nCapacity);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    m_pData = static_cast<void**>(p);
    m_nCapacity = nCapacity;
}

int CPtrArray::Add(void* p) {
    if (m_nSize == m_nCapacity) {
        Reserve(m_nCapacity == 0 ? 1 : m_nCapacity * 2);
    }
    m_pData[m_nSize] = p;
    return static_cast<int>(m_nSize++);
}

void CPtrArray::InsertAt(int i, void* p) {
    if (m_nSize == m_nCapacity) {
        Reserve(m_nCapacity == 0 ? 1 : m_nCapacity * 2);
    }
    std::memmove(m_pData + i + 1, m_pData + i, sizeof(void*) * (m_nSize - i));
    m_pData[i] = p;
    ++m_nSize;
}

void CPtrArray::RemoveAt(int i, int nCount) {
    std::memmove(m_pData + i, m_pData + i + nCount, sizeof(void*) * (m_nSize - i - nCount));
    m_nSize -= nCount;
}

void CPtrArray::RemoveAll() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
}

void CPtrArray::FreeExtra() {
    if (m_nSize == m_nCapacity) {
        return;
    }
    if (m_nSize == 0) {
        RemoveAll();
        return;
    }
    Reserve(m_nSize);
}
