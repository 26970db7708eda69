/*
 * Walks the network tree level by level, from the root over a workgroup and a server to its
 * shares, and checks the kind, label and path of the nodes. ChildrenOf gives a level as plain
 * values to check, while ChildNamed gives the node itself, which is needed to go one level deeper.
 * The tests run only inside the private network, whose names and comments they expect.
 */
#include "engine/CNetDirInfo.h"
#include "network/NetworkLayer.h"
#include "res/StringTable.h"
#include "support/CSmbNamespace.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct CNodeView {
    DirInfoKind nKind;
    bool bFolder;
    std::string strLabel;
    std::string strPath;
};

// The children of a scanned node by name.
std::map<std::string, CNodeView> ChildrenOf(CDirInfo& node) {
    std::map<std::string, CNodeView> children;
    node.ScanIfNeeded();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        // Keyed by name, so the order of the children is lost and a second child of the same name
        // would replace the first; the tests ask which names are there, not where.
        children[pChild->GetName()] = {pChild->GetKind(), pChild->IsFolder(), pChild->GetLabel(),
                                       pChild->GetPath()};
    }
    return children;
}

CDirInfo* ChildNamed(CDirInfo& node, const std::string& strName) {
    node.ScanIfNeeded();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i)->GetName() == strName) {
            return node.GetChild(i);
        }
    }
    return nullptr;
}

class NetworkTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        InstallNetworkLayer();
    }
};

TEST_F(NetworkTreeTest, ListsWorkgroupsServersAndDiskSharesWithTheirKinds) {
    CNetDirInfo root(nullptr, GetResourceString(IDS_NETWORK_COMPUTERS), false, false, 0);
    const auto top = ChildrenOf(root);
    // The names are asserted before they are looked up, because at() throws for a missing key.
    ASSERT_TRUE(top.contains(CSmbNamespace::Workgroup()));
    ASSERT_TRUE(top.contains("OTHERGRP"));
    EXPECT_EQ(top.at(CSmbNamespace::Workgroup()).nKind, DIK_NETOTHER);
    EXPECT_FALSE(top.at(CSmbNamespace::Workgroup()).bFolder);
    // No server is named, so that container is absent.
    EXPECT_FALSE(top.contains(GetResourceString(IDS_NAMED_SERVERS)));

    // Scans the same root again through ScanIfNeeded; the map above holds no nodes to go on from.
    CDirInfo* pGroup = ChildNamed(root, CSmbNamespace::Workgroup());
    ASSERT_NE(pGroup, nullptr);
    const auto servers = ChildrenOf(*pGroup);
    ASSERT_TRUE(servers.contains(CSmbNamespace::Server()));
    ASSERT_TRUE(servers.contains("SECONDSRV"));
    const CNodeView& server = servers.at(CSmbNamespace::Server());
    EXPECT_EQ(server.nKind, DIK_SERVER);
    EXPECT_FALSE(server.bFolder);
    EXPECT_EQ(server.strLabel, "tormaven test server");
    EXPECT_EQ(server.strPath, "//" + CSmbNamespace::Server());

    CDirInfo* pServer = ChildNamed(*pGroup, CSmbNamespace::Server());
    ASSERT_NE(pServer, nullptr);
    const auto shares = ChildrenOf(*pServer);
    // Share name and the comment set on the server, which the node shows as its label.
    const std::map<std::string, std::string> expected = {
        {"data", "small test tree"}, {"docs", "some documents"}, {"secret", "needs a login"}};
    // The equal count together with the lookup of each expected name proves that there is no other
    // share in the list.
    ASSERT_EQ(shares.size(), expected.size()) << "IPC, printer and hidden shares are left out";
    for (const auto& [strName, strComment] : expected) {
        ASSERT_TRUE(shares.contains(strName)) << strName;
        const CNodeView& share = shares.at(strName);
        EXPECT_EQ(share.nKind, DIK_FOLDER) << strName;
        EXPECT_TRUE(share.bFolder) << strName;
        EXPECT_EQ(share.strLabel, strComment) << strName;
        EXPECT_EQ(share.strPath, CSmbNamespace::SharePath(strName)) << strName;
    }
}

TEST_F(NetworkTreeTest, ContainersOfTheTopHaveTheirKindsAndNames) {
    CNetDirInfo root(nullptr, GetResourceString(IDS_NETWORK_COMPUTERS), false, false, 0);
    const auto top = ChildrenOf(root);
    const std::string strMdns = GetResourceString(IDS_LOCAL_NETWORK_SERVERS);
    // Holds both ways: with an mDNS daemon the container must be there, without one it must be
    // absent.
    ASSERT_EQ(top.contains(strMdns), CSmbNamespace::HasMdns());
    if (top.contains(strMdns)) {
        EXPECT_EQ(top.at(strMdns).nKind, DIK_NETCONTAINER);
        EXPECT_EQ(top.at(strMdns).strLabel, "");
    }
}

} // namespace
