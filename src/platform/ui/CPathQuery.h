#pragma once

#include "platform/ui/CBackgroundQuery.h"

#include <functional>
#include <string>
#include <utility>

class QObject;

// Asks something of a path off the user-interface thread (CBackgroundQuery):
// only the latest request's answer reaches the receiver, an earlier one is
// dropped, and Clear forgets the latest. Nothing ever waits for an answer:
// a path that does not answer is left to itself. Used on the receiver's
// thread.
template <typename Result> class CPathQuery {
public:
    // Runs on the receiver's thread with the path and the result of the
    // latest request.
    using Arrived = std::function<void(const std::string& strPath, const Result& result)>;
    // The asking itself, on a thread of its own.
    using Work = Result (*)(const std::string& strPath);

    // failure is the answer when no thread or no memory could be had.
    CPathQuery(QObject* pReceiver, Work fnWork, Result failure, Arrived fnArrived)
        : m_query(pReceiver), m_fnWork(fnWork), m_failure(std::move(failure)),
          m_fnArrived(std::move(fnArrived)) {}
    CPathQuery(const CPathQuery&) = delete;
    CPathQuery& operator=(const CPathQuery&) = delete;

    // Asks of strPath; the answer of an earlier request is dropped.
    void Request(const std::string& strPath) {
        Clear();
        m_bPending = true;
        m_query.Run([fnWork = m_fnWork, strPath] { return fnWork(strPath); }, m_failure,
                    [this, strPath](const Result& result) {
                        m_bPending = false;
                        if (m_fnArrived) {
                            m_fnArrived(strPath, result);
                        }
                    });
    }
    // Forgets the latest request.
    void Clear() {
        m_query.Cancel();
        m_bPending = false;
    }
    // Whether the answer of the latest request is still to come.
    bool IsPending() const { return m_bPending; }

private:
    CBackgroundQuery m_query;
    Work m_fnWork;
    Result m_failure;
    Arrived m_fnArrived;
    bool m_bPending = false;
};
