#include "dialogs/CSubFolderQuery.h"

#include "dialogs/NaturalOrder.h"

#include <algorithm>
#include <cerrno>

namespace {

CSubFolderList ReadSorted(const std::string& strPath) {
    CSubFolderList list = CSubFolderList::Read(strPath);
    std::sort(list.GetEntries().begin(), list.GetEntries().end(),
              [](const CSubFolderList::CEntry& a, const CSubFolderList::CEntry& b) {
                  return IsNaturallyBefore(a.strName, b.strName);
              });
    return list;
}

} // namespace

CSubFolderQuery::CSubFolderQuery(QObject* pReceiver, Arrived fnArrived)
    : m_query(pReceiver), m_fnArrived(std::move(fnArrived)) {}

void CSubFolderQuery::Request(const std::string& strPath) {
    Clear();
    m_bPending = true;
    // Without a thread or memory the folder counts as one that cannot be
    // read.
    m_query.Run([strPath] { return ReadSorted(strPath); }, CSubFolderList::Failure(EAGAIN),
                [this, strPath](const CSubFolderList& list) {
                    m_bPending = false;
                    m_fnArrived(strPath, list);
                });
}

void CSubFolderQuery::Clear() {
    m_query.Cancel();
    m_bPending = false;
}
