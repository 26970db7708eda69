/*
 * Runs each folder read on a detached thread and posts the result back to the receiver's thread.
 * The threads hold a shared block instead of the query itself, so a read may outlast the query
 * that started it. A serial number, raised by Request and Clear, marks which answer still counts;
 * Arrive drops the others. Failures take the same queued path as results, so the callback never
 * runs inside Request.
 */
#include "dialogs/CSubFolderQuery.h"

#include "dialogs/NaturalOrder.h"
#include "platform/CSubFolderList.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// What a reading thread shares with its owner: the owner until it ends.
struct CSubFolderQuery::CShared {
    // Guards pOwner between the reading threads and the destructor. pReceiver must stay alive as
    // long as pOwner is set, because answers are posted to it.
    std::mutex mutex;
    CSubFolderQuery* pOwner = nullptr;
    QObject* pReceiver = nullptr;
};

namespace {

std::shared_ptr<const CSubFolderList> ReadSorted(const std::string& strPath) {
    auto pList = std::make_shared<CSubFolderList>(CSubFolderList::Read(strPath));
    std::sort(pList->GetEntries().begin(), pList->GetEntries().end(),
              [](const CSubFolderList::CEntry& a, const CSubFolderList::CEntry& b) {
                  return IsNaturallyBefore(a.strName, b.strName);
              });
    return pList;
}

} // namespace

CSubFolderQuery::CSubFolderQuery(QObject* pReceiver, Arrived fnArrived)
    : m_pShared(std::make_shared<CShared>()), m_fnArrived(std::move(fnArrived)) {
    m_pShared->pOwner = this;
    m_pShared->pReceiver = pReceiver;
}

CSubFolderQuery::~CSubFolderQuery() {
    // Waits at most for a thread that is just posting its answer, never for a read. Answers
    // already queued find a null owner and do nothing.
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->pOwner = nullptr;
}

void CSubFolderQuery::Request(const std::string& strPath) {
    // If a first request has serial 1 and a second 2, the first answer arrives with 1, differs
    // from m_nSerial and is dropped, whichever read ends first.
    const uint64_t nSerial = ++m_nSerial;
    m_bPending = true;
    std::shared_ptr<CShared> pShared = m_pShared;
    // A null list: there was no memory to read with.
    auto fnArrive = [pShared, nSerial,
                     strPath](const std::shared_ptr<const CSubFolderList>& pList) {
        // Read without the lock: this runs on the receiver's thread, where the query is also used
        // and destroyed.
        if (pShared->pOwner != nullptr) {
            pShared->pOwner->Arrive(nSerial, strPath, pList.get());
        }
    };
    try {
        std::thread([pShared, strPath, fnArrive] {
            try {
                std::shared_ptr<const CSubFolderList> pList;
                try {
                    // Runs before the lock is taken, so a hung folder cannot block the owner's
                    // destructor. If memory runs out, pList stays null and Arrive reports ENOMEM.
                    pList = ReadSorted(strPath);
                } catch (const std::bad_alloc&) {
                }
                // Held across the post, so the owner cannot go away between the test and the use
                // of the receiver.
                std::lock_guard lock(pShared->mutex);
                if (pShared->pOwner != nullptr) {
                    QMetaObject::invokeMethod(
                        pShared->pReceiver, [fnArrive, pList] { fnArrive(pList); },
                        Qt::QueuedConnection);
                }
            } catch (const std::bad_alloc&) {
                // Not even the answer could be posted: the request stays
                // pending, like one whose folder does not answer.
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: answered, as always later, as a folder that
        // cannot be read.
        std::shared_ptr<const CSubFolderList> pFailure =
            std::make_shared<CSubFolderList>(CSubFolderList::Failure(EAGAIN));
        QMetaObject::invokeMethod(
            pShared->pReceiver, [fnArrive, pFailure] { fnArrive(pFailure); }, Qt::QueuedConnection);
    }
}

void CSubFolderQuery::Clear() {
    // Makes the serial of a running read stale; the thread itself runs on.
    ++m_nSerial;
    m_bPending = false;
}

void CSubFolderQuery::Arrive(uint64_t nSerial, const std::string& strPath,
                             const CSubFolderList* pList) {
    if (nSerial != m_nSerial) {
        return;
    }
    // Cleared before the callback, which therefore sees IsPending as false and may start a new
    // request.
    m_bPending = false;
    if (pList != nullptr) {
        m_fnArrived(strPath, *pList);
    } else {
        m_fnArrived(strPath, CSubFolderList::Failure(ENOMEM));
    }
}
