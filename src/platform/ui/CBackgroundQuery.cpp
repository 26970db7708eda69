#include "platform/ui/CBackgroundQuery.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> g_bRefuseThreads{false};

} // namespace

// What the working threads share with their owner: whether the owner is
// still there, and which requests it still waits for.
struct CBackgroundQuery::CShared {
    std::mutex mutex;
    QObject* pReceiver = nullptr;
    bool bOwnerGone = false;
    // Answers of requests made before the latest Cancel are dropped.
    uint64_t nGeneration = 0;

    // Hands fnAnswer to the receiver's thread, where it runs unless the
    // owner has gone or cancelled by then. Callable on any thread.
    static void Post(const std::shared_ptr<CShared>& pShared, uint64_t nGeneration,
                     std::function<void()> fnAnswer) {
        std::lock_guard lock(pShared->mutex);
        if (pShared->bOwnerGone || nGeneration != pShared->nGeneration) {
            return;
        }
        QMetaObject::invokeMethod(
            pShared->pReceiver,
            [pShared, nGeneration, fnAnswer = std::move(fnAnswer)] {
                if (!pShared->bOwnerGone && nGeneration == pShared->nGeneration) {
                    fnAnswer();
                }
            },
            Qt::QueuedConnection);
    }
};

void CBackgroundQuery::RefuseThreadsForTests(bool bRefuse) {
    g_bRefuseThreads.store(bRefuse);
}

CBackgroundQuery::CBackgroundQuery(QObject* pReceiver) : m_pShared(std::make_shared<CShared>()) {
    m_pShared->pReceiver = pReceiver;
}

CBackgroundQuery::~CBackgroundQuery() {
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->bOwnerGone = true;
}

void CBackgroundQuery::Cancel() {
    std::lock_guard lock(m_pShared->mutex);
    ++m_pShared->nGeneration;
}

void CBackgroundQuery::Start(std::function<std::function<void()>()> fnWork,
                             std::function<void()> fnFailure) {
    uint64_t nGeneration = 0;
    {
        std::lock_guard lock(m_pShared->mutex);
        nGeneration = m_pShared->nGeneration;
    }
    std::shared_ptr<CShared> pShared = m_pShared;
    try {
        if (g_bRefuseThreads.load()) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        std::thread([pShared, nGeneration, fnWork = std::move(fnWork), fnFailure]() mutable {
            try {
                std::function<void()> fnAnswer;
                try {
                    fnAnswer = fnWork();
                } catch (const std::bad_alloc&) {
                    fnAnswer = std::move(fnFailure);
                }
                CShared::Post(pShared, nGeneration, std::move(fnAnswer));
            } catch (const std::bad_alloc&) {
                // Not even the answer could be posted: the request stays
                // unanswered, like one that hangs.
            }
        }).detach();
    } catch (const std::system_error&) {
        CShared::Post(pShared, nGeneration, std::move(fnFailure));
    }
}
