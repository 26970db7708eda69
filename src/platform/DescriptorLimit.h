#pragma once

#include <sys/resource.h>

// Raises the soft RLIMIT_NOFILE to the hard limit, as tools that walk trees
// do, so that a desktop's default soft limit (1024) is not what bounds the
// walk's descriptors. The soft limit found is kept for the programs this
// one starts. Called once at start, before any thread.
void RaiseDescriptorLimit();

// In a child about to run another program: puts back the soft limit found
// at start, since programs that use select() break above 1024. Does nothing
// when the limit was never raised. Async-signal-safe.
void RestoreDescriptorLimitForChild();
