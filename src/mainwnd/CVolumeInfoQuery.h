#pragma once

#include "platform/ui/CBackgroundQuery.h"

#include <cstdint>
#include <functional>
#include <string>

class QObject;

// The volume figures the status panel shows (disk size, free space,
// compression, cluster size), queried on a thread of their own so that a
// volume that does not answer, such as a hung network mount, never holds up
// the window. Nothing ever waits for a query: one that hangs is left to
// itself, and its answer is dropped when a later request or the owner's end
// has come first.
class CVolumeInfoQuery {
public:
    struct CFigures {
        uint64_t nTotal = 0; // DISK_BYTES_FAILED when the volume did not answer
        uint64_t nFree = 0;  // likewise
        bool bCompressed = false;
        uint32_t nCluster = 0; // 0 when it could not be read
    };

    // fnArrived runs on pReceiver's thread when the figures of the latest
    // request arrive.
    CVolumeInfoQuery(QObject* pReceiver, std::function<void()> fnArrived);
    CVolumeInfoQuery(const CVolumeInfoQuery&) = delete;
    CVolumeInfoQuery& operator=(const CVolumeInfoQuery&) = delete;

    // Queries the volume holding strPath on behalf of pKey (the node whose
    // volume it is); the figures held so far are dropped.
    void Request(const void* pKey, const std::string& strPath);
    // Whether the latest request was made on behalf of pKey.
    bool IsRequestedFor(const void* pKey) const { return m_pKey != nullptr && m_pKey == pKey; }
    // The figures of the latest request once they have arrived, else null.
    const CFigures* GetFigures() const { return m_bArrived ? &m_figures : nullptr; }
    // Forgets the latest request (its tree is gone).
    void Clear();

private:
    void Arrive(const CFigures& figures);

    CBackgroundQuery m_query;
    std::function<void()> m_fnArrived;
    const void* m_pKey = nullptr;
    bool m_bArrived = false;
    CFigures m_figures;
};
