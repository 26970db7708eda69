#pragma once

#include "platform/NetworkAccess.h"
#include "platform/ui/CPathQuery.h"

class QObject;

// Tries whether a network path ("//server/share...") can be opened, on a
// thread of its own, so that a server that does not answer never holds up
// the window. Without a thread or memory the path counts as unreachable.
class CNetProbeQuery final : public CPathQuery<NetworkAccessResult> {
public:
    CNetProbeQuery(QObject* pReceiver, Arrived fnArrived);
};
