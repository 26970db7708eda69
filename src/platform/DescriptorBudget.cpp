#include "platform/DescriptorBudget.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

namespace {

// Probing descriptor by descriptor, when /proc is not there, stops here.
constexpr long kMaxProbed = 65536;

// The descriptors open now; -1 when /proc/self/fd cannot be read.
long CountOpenFromProc() {
    DIR* pDir = ::opendir("/proc/self/fd");
    if (pDir == nullptr) {
        return -1;
    }
    long nCount = 0;
    while (const struct dirent* pEntry = ::readdir(pDir)) {
        if (pEntry->d_name[0] != '.') {
            ++nCount;
        }
    }
    ::closedir(pDir);
    // The listing's own descriptor was counted too.
    return nCount - 1;
}

long CountOpenByProbing(long nLimit) {
    long nCount = 0;
    for (long fd = 0; fd < std::min(nLimit, kMaxProbed); ++fd) {
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) {
            ++nCount;
        }
    }
    return nCount;
}

} // namespace

int CountSpareDescriptors() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    const long nLimit = limit.rlim_cur == RLIM_INFINITY
                            ? kMaxProbed
                            : static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 30));
    long nOpen = CountOpenFromProc();
    if (nOpen < 0) {
        nOpen = CountOpenByProbing(nLimit);
    }
    return static_cast<int>(std::max(0L, nLimit - nOpen));
}
