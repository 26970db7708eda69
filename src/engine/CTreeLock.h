#pragma once

#include "engine/CDirInfoThread.h"

// Holds the tree lock of a calculation for a scope; a node without a thread
// (a tree built by the folder tree dialog) takes no lock.
class CTreeLock {
public:
    explicit CTreeLock(CDirInfoThread* pThread) : m_pThread(pThread) {
        if (m_pThread != nullptr) {
            m_pThread->Lock();
        }
    }
    CTreeLock(const CTreeLock&) = delete;
    CTreeLock& operator=(const CTreeLock&) = delete;
    ~CTreeLock() {
        if (m_pThread != nullptr) {
            m_pThread->Unlock();
        }
    }

private:
    CDirInfoThread* m_pThread;
};
