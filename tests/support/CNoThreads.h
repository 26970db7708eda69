#pragma once

#include "platform/ui/CBackgroundQuery.h"

// No thread can be started for work off the user-interface thread while
// the object lives, as when the system refuses one.
class CNoThreads {
public:
    CNoThreads() { CBackgroundQuery::RefuseThreadsForTests(true); }
    CNoThreads(const CNoThreads&) = delete;
    CNoThreads& operator=(const CNoThreads&) = delete;
    ~CNoThreads() { CBackgroundQuery::RefuseThreadsForTests(false); }
};
