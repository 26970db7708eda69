#pragma once

#include "platform/ui/CWaitCursor.h"

#include <optional>

// The cursor the folder tree dialog shows while its automatic expansion
// runs: the wait cursor from Begin to End. Begin and End nest; only the
// outermost End puts the previous cursor back. User-interface thread only.
class CExpansionCursor {
public:
    void Begin();
    void End();
    bool IsBusy() const { return m_nBusy > 0; }

private:
    int m_nBusy = 0;
    std::optional<CWaitCursor> m_waitCursor;
};
