#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct _SMBCCTX;
class CSmbLibrary;

// The one thread that makes every libsmbclient call of the process, on one
// context: the library is not thread-safe, and separate contexts used from
// several threads crash it.
//
// Callers post a job and wait for it with a deadline and a predicate to go
// on; a caller that stops waiting returns at once, and its job, when it
// runs late, writes only into state the job itself owns (callers capture a
// shared_ptr to their result). Jobs not yet started when their caller gave
// up are dropped. The context's timeout bounds each network wait of a job,
// so a server that stops answering frees the thread in bounded time.
//
// Inside a job, SetLogin chooses what the authentication callback answers:
// a guest (empty user and password) unless a login is set.
//
// The context is made by the first job that runs while a network interface
// is up; until then jobs do not run (they end at once, their results
// untouched).
class CSmbThread {
public:
    using Job = std::function<void(_SMBCCTX* pContext)>;
    using Continue = std::function<bool()>;

    // The thread starts with the first job.
    CSmbThread();
    CSmbThread(const CSmbThread&) = delete;
    CSmbThread& operator=(const CSmbThread&) = delete;
    // Drops the jobs not started, waits for the running one, frees the
    // context and ends the thread; on the thread itself it leaves the
    // thread to run out.
    ~CSmbThread();

    // Runs job on the thread; true when it ran to its end within nTimeout
    // while fnContinue (may be empty) kept returning true, checked every few
    // tens of milliseconds.
    bool Run(Job job, std::chrono::milliseconds nTimeout, const Continue& fnContinue = {});

    // On the thread only: the login the next connections authenticate with
    // (empty user: guest), and the protocols they may negotiate (browsing
    // needs SMB1; everything else prefers SMB2/3).
    void SetLogin(const std::string& strDomain, const std::string& strUser,
                  const std::string& strPassword);
    void SetBrowsing(bool bBrowsing);

private:
    struct CTask {
        Job job;
        bool bDone = false;
        bool bAbandoned = false;
    };

    void ThreadMain();
    // A context set up for this thread's jobs; null when it cannot be made
    // or no network interface is up.
    _SMBCCTX* MakeContext(const CSmbLibrary& library);
    static void Authenticate(_SMBCCTX* pContext, const char* pszServer, const char* pszShare,
                             char* pszWorkgroup, int nWorkgroupSize, char* pszUser, int nUserSize,
                             char* pszPassword, int nPasswordSize);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<CTask>> m_queue;
    bool m_bQuit = false;
    // Touched on the thread only.
    _SMBCCTX* m_pContext = nullptr;
    std::string m_strDomain;
    std::string m_strUser;
    std::string m_strPassword;
    bool m_bBrowsing = false;
    std::thread m_thread;
};
