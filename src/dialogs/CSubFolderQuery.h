#pragma once

#include "platform/CSubFolderList.h"
#include "platform/ui/CBackgroundQuery.h"

#include <functional>
#include <string>

class QObject;

// Reads the sub-folders of a folder on a thread of its own and puts them in
// the natural name order, so that a folder that does not answer, such as
// one on a hung network mount, never holds up the dialog that asked.
// Nothing ever waits for a read: one that hangs is left to itself, and its
// answer is dropped when a later request, Clear or the owner's end has come
// first. Used on the receiver's thread.
class CSubFolderQuery {
public:
    // Runs on pReceiver's thread with the path and sub-folders of the latest
    // request.
    using Arrived = std::function<void(const std::string& strPath, const CSubFolderList& list)>;

    CSubFolderQuery(QObject* pReceiver, Arrived fnArrived);
    CSubFolderQuery(const CSubFolderQuery&) = delete;
    CSubFolderQuery& operator=(const CSubFolderQuery&) = delete;

    // Reads strPath; the answer of an earlier request is dropped.
    void Request(const std::string& strPath);
    // Forgets the latest request.
    void Clear();
    // Whether the answer of the latest request is still to come.
    bool IsPending() const { return m_bPending; }

private:
    CBackgroundQuery m_query;
    Arrived m_fnArrived;
    bool m_bPending = false;
};
