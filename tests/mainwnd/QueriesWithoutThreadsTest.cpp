// The window's and the dialogs' queries when no thread can be started: each
// answers later on the window's thread with its failure, and none does the
// work on that thread.

#include "dialogs/CNodeScanQuery.h"
#include "dialogs/CSubFolderQuery.h"
#include "engine/CDirInfo.h"
#include "engine/FileQueries.h"
#include "mainwnd/CNetProbeQuery.h"
#include "mainwnd/CVolumeInfoQuery.h"
#include "platform/CSubFolderList.h"
#include "support/CFakeNetwork.h"
#include "support/CNoThreads.h"
#include "support/CTempTree.h"
#include "support/QtWait.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The event loop does not run between Request and WaitUntil, so the checks in between would catch
// an answer delivered from inside Request itself.
TEST(QueriesWithoutThreads, VolumeFiguresArriveLaterAsUnknown) {
    QObject receiver;
    int nArrived = 0;
    CVolumeInfoQuery query(&receiver, [&] { ++nArrived; });
    // The address, not the value, identifies the request; the same pointer is handed to
    // IsRequestedFor at the end.
    const int nKey = 0;
    CNoThreads noThreads;
    query.Request(&nKey, "/");
    EXPECT_EQ(query.GetFigures(), nullptr);
    EXPECT_EQ(nArrived, 0);
    ASSERT_TRUE(WaitUntil([&] { return query.GetFigures() != nullptr; }));
    EXPECT_EQ(query.GetFigures()->nTotal, DISK_BYTES_FAILED);
    EXPECT_EQ(query.GetFigures()->nFree, DISK_BYTES_FAILED);
    // One request gives exactly one notification, even when it fails.
    EXPECT_EQ(nArrived, 1);
    // The failed answer still counts as the one for this key.
    EXPECT_TRUE(query.IsRequestedFor(&nKey));
}

TEST(QueriesWithoutThreads, AProbeArrivesLaterAsUnreachableAndProbesNothing) {
    // The share exists in the fake network, so an unreachable result cannot be put down to a wrong
    // path.
    CFakeNetwork network({{"WORKGROUP", {{"SERVER", "", {{"share", ""}}, "", false}}}});
    QObject receiver;
    std::optional<NetworkAccessResult> result;
    CNetProbeQuery query(&receiver, [&](const std::string& strPath, NetworkAccessResult n) {
        EXPECT_EQ(strPath, "//SERVER/share");
        result = n;
    });
    CNoThreads noThreads;
    query.Request("//SERVER/share");
    EXPECT_TRUE(query.IsPending());
    EXPECT_FALSE(result);
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, NetworkAccessResult::kUnreachable);
    EXPECT_FALSE(query.IsPending());
    // The fake network records probes; an empty record shows that the result was not obtained by
    // probing on this thread.
    EXPECT_TRUE(network.Probes().empty());
}

TEST(QueriesWithoutThreads, SubFoldersArriveLaterAsAFolderThatCannotBeRead) {
    CTempTree tree;
    tree.MakeDir("a");
    QObject receiver;
    std::optional<bool> bFailed;
    CSubFolderQuery query(&receiver, [&](const std::string&, const CSubFolderList& list) {
        // Both parts are needed: a folder that was read and found empty has no entries either, but
        // no error.
        bFailed = list.GetError() != 0 && list.GetEntries().empty();
    });
    CNoThreads noThreads;
    query.Request(tree.Path());
    EXPECT_TRUE(query.IsPending());
    // This tests whether the optional is empty, not the flag in it: an early answer of false would
    // fail here too.
    EXPECT_FALSE(bFailed);
    ASSERT_TRUE(WaitUntil([&] { return bFailed.has_value(); }));
    EXPECT_TRUE(*bFailed);
}

TEST(QueriesWithoutThreads, ANodeArrivesLaterWithoutChildrenAndIsNotFilledHere) {
    CTempTree tree;
    tree.MakeDir("a");
    tree.MakeDir("b");
    // The shared pointer keeps the tree alive while the raw pointer passed to Request names the
    // node to scan, here the root itself.
    auto pRoot = std::make_shared<CDirInfo>(nullptr, tree.Path(), true, false, 0);
    QObject receiver;
    std::optional<size_t> nChildren;
    CNodeScanQuery query(&receiver,
                         [&](CDirInfo* pNode, const std::vector<CNodeScanQuery::CChild>& children) {
                             EXPECT_EQ(pNode, pRoot.get());
                             nChildren = children.size();
                         });
    CNoThreads noThreads;
    query.Request(pRoot, pRoot.get());
    EXPECT_TRUE(query.IsPending(pRoot.get()));
    EXPECT_FALSE(nChildren);
    ASSERT_TRUE(WaitUntil([&] { return nChildren.has_value(); }));
    // The folder holds a and b on disk, so 0 children means that they were not listed.
    EXPECT_EQ(*nChildren, 0u);
    EXPECT_FALSE(query.IsAnyPending());
    // The count is asked of the class, not of this query; a request whose thread never started
    // must not stay in it.
    EXPECT_EQ(CNodeScanQuery::GetRunningCount(), 0);
}

} // namespace
