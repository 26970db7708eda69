#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QObject;

// Work done off the user-interface thread, its answer handed to the owner
// on the receiver's thread. One policy for every user: the work never runs
// on the receiver's thread; the answer always comes later, never from
// within Run; when no thread can be started or the work runs out of
// memory, the failure answer comes instead; an answer that Cancel or the
// owner's end has overtaken is dropped. Nothing ever waits for the work: a
// request that hangs is left to itself. Used on the receiver's thread; the
// owner keeps the query as a member, so that the answers may use the owner.
class CBackgroundQuery {
public:
    explicit CBackgroundQuery(QObject* pReceiver);
    CBackgroundQuery(const CBackgroundQuery&) = delete;
    CBackgroundQuery& operator=(const CBackgroundQuery&) = delete;
    // Drops every answer still to come.
    ~CBackgroundQuery();

    // Runs fnWork on a thread of its own and then fnAnswer with its result
    // on the receiver's thread; fnAnswer gets failure instead when there is
    // no thread or the work throws std::bad_alloc.
    template <typename Result, typename Work, typename Answer>
    void Run(Work fnWork, Result failure, Answer fnAnswer) {
        Start(
            [fnWork = std::move(fnWork), fnAnswer]() mutable -> std::function<void()> {
                return [fnAnswer, result = fnWork()]() mutable { fnAnswer(std::move(result)); };
            },
            [fnAnswer, failure = std::move(failure)]() mutable { fnAnswer(std::move(failure)); });
    }
    // Drops the answers of the requests made so far.
    void Cancel();

    // For tests: while set, no thread can be started, as when the system
    // refuses one.
    static void RefuseThreadsForTests(bool bRefuse);

private:
    struct CShared;

    void Start(std::function<std::function<void()>()> fnWork, std::function<void()> fnFailure);

    std::shared_ptr<CShared> m_pShared;
};
