#include "platform/DescriptorLimit.h"

namespace {

// The soft limit found at start; written once before any thread starts.
bool g_bRaised = false;
rlim_t g_nOriginalSoft = 0;

} // namespace

void RaiseDescriptorLimit() {
    struct rlimit limit;
    if (g_bRaised || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) {
        return;
    }
    const rlim_t nOriginal = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
        g_nOriginalSoft = nOriginal;
        g_bRaised = true;
    }
}

void RestoreDescriptorLimitForChild() {
    struct rlimit limit;
    if (g_bRaised && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = g_nOriginalSoft;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}
