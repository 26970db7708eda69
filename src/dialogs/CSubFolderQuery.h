#pragma once

#include "platform/CSubFolderList.h"
#include "platform/ui/CPathQuery.h"

class QObject;

// Reads the sub-folders of a folder on a thread of its own and puts them in
// the natural name order, so that a folder that does not answer, such as
// one on a hung network mount, never holds up the dialog that asked.
// Without a thread or memory the folder counts as one that cannot be read.
class CSubFolderQuery final : public CPathQuery<CSubFolderList> {
public:
    CSubFolderQuery(QObject* pReceiver, Arrived fnArrived);
};
