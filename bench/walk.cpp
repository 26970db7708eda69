// The bare walk a calculation is measured against: N threads list a tree
// (openat, getdents64, one statx per entry), sum the sizes of what is not a
// folder and keep nothing else. No tree is built, nothing is ordered, no
// descriptor budget is kept: the floor of what listing the tree costs.
//
//   walk [--threads N] FOLDER
//
// Prints the entries that are not folders, their bytes (apparent sizes,
// links not followed) and the folders below FOLDER.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A folder found and not listed yet: its name below its parent, whose
// descriptor stays open while any of its sub-folders waits.
struct CParent {
    explicit CParent(int fdOpen) : fd(fdOpen) {}
    CParent(const CParent&) = delete;
    CParent& operator=(const CParent&) = delete;
    ~CParent() { ::close(fd); }
    int fd;
};

struct CItem {
    std::shared_ptr<CParent> pParent;
    std::string strName;
};

struct CTotals {
    uint64_t nFiles = 0;
    uint64_t nBytes = 0;
    uint64_t nFolders = 0;
};

class CWalk {
public:
    void Push(CItem item) {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
        ++m_nOutstanding;
        m_ready.notify_one();
    }

    // Runs on each thread until no folder is left anywhere.
    void Work(CTotals& totals) {
        std::vector<char> buffer(size_t{32} * 1024);
        for (;;) {
            CItem item;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_items.empty() || m_nOutstanding == 0; });
                if (m_items.empty()) {
                    return;
                }
                // The latest first: the tree is walked about depth first,
                // so few parents stay open.
                item = std::move(m_items.back());
                m_items.pop_back();
            }
            List(item, totals, buffer);
            item.pParent.reset();
            std::lock_guard lock(m_mutex);
            if (--m_nOutstanding == 0) {
                m_ready.notify_all();
            }
        }
    }

private:
    void List(const CItem& item, CTotals& totals, std::vector<char>& buffer) {
        const int fd = item.pParent == nullptr
                           ? ::open(item.strName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : ::openat(item.pParent->fd, item.strName.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        auto pSelf = std::make_shared<CParent>(fd);
        for (;;) {
            const long nRead = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            if (nRead <= 0) {
                break;
            }
            for (long nPos = 0; nPos < nRead;) {
                struct Dirent64 {
                    uint64_t d_ino;
                    int64_t d_off;
                    unsigned short d_reclen;
                    unsigned char d_type;
                    char d_name[1];
                };
                const auto* pEntry = reinterpret_cast<const Dirent64*>(buffer.data() + nPos);
                nPos += pEntry->d_reclen;
                const char* pszName = pEntry->d_name;
                if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0) {
                    continue;
                }
                struct statx stx;
                if (::statx(fd, pszName, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &stx) != 0) {
                    continue;
                }
                if (S_ISDIR(stx.stx_mode)) {
                    ++totals.nFolders;
                    Push({pSelf, pszName});
                } else {
                    ++totals.nFiles;
                    totals.nBytes += stx.stx_size;
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<CItem> m_items;
    size_t m_nOutstanding = 0;
};

} // namespace

int main(int argc, char** argv) {
    int nThreads = 1;
    const char* pszFolder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            nThreads = std::atoi(argv[++i]);
        } else {
            pszFolder = argv[i];
        }
    }
    if (pszFolder == nullptr || nThreads < 1) {
        std::fputs("usage: walk [--threads N] FOLDER\n", stderr);
        return 2;
    }
    // As many descriptors as the system allows: open parents are not
    // budgeted.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    CWalk walk;
    walk.Push({nullptr, pszFolder});
    std::vector<CTotals> totals(static_cast<size_t>(nThreads));
    std::vector<std::thread> threads;
    for (int n = 1; n < nThreads; ++n) {
        threads.emplace_back([&walk, &totals, n] { walk.Work(totals[static_cast<size_t>(n)]); });
    }
    walk.Work(totals[0]);
    CTotals sum;
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const CTotals& part : totals) {
        sum.nFiles += part.nFiles;
        sum.nBytes += part.nBytes;
        sum.nFolders += part.nFolders;
    }
    std::printf(
        "entries=%llu bytes=%llu folders=%llu\n", static_cast<unsigned long long>(sum.nFiles),
        static_cast<unsigned long long>(sum.nBytes), static_cast<unsigned long long>(sum.nFolders));
    return 0;
}
