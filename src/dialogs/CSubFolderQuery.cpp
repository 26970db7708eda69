/*
 * Gives the path query its reading step, which lists a folder and sorts the entries before they
 * are handed back, and its fallback answer, a failure carrying EAGAIN.
 */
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
    : CPathQuery(pReceiver, &ReadSorted, CSubFolderList::Failure(EAGAIN), std::move(fnArrived)) {}
