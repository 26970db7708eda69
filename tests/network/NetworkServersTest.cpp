/*
 * Checks two ways a server gets into the network tree: by name through SetNamedServers and by an
 * mDNS announcement, each shown under a container of its own. The tests build a root with
 * NetworkRoot, go down with ChildNamed and compare kinds, paths and labels. The helpers scan a
 * node before they read its children, so a test needs no scan of its own on the way down. The list
 * of named servers outlives a single tree, so the fixture empties it after each test.
 */
#include "engine/CNetDirInfo.h"
#include "network/NetworkLayer.h"
#include "platform/NetworkAccess.h"
#include "res/StringTable.h"
#include "support/CSmbNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct CShown {
    std::string strName;
    std::string strPath;
    std::string strLabel;
    DirInfoKind nKind;
};

// Copies the values in the order of GetChild, so a test may compare by position.
std::vector<CShown> Children(CDirInfo& node) {
    std::vector<CShown> children;
    node.ScanIfNeeded();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        children.push_back(
            {pChild->GetName(), pChild->GetPath(), pChild->GetLabel(), pChild->GetKind()});
    }
    return children;
}

// Returns nullptr when no child has the name, which the tests also use to show that a container is
// absent. The pointer leads into the tree, so the root must be kept while it is used.
CDirInfo* ChildNamed(CDirInfo& node, const std::string& strName) {
    node.ScanIfNeeded();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i)->GetName() == strName) {
            return node.GetChild(i);
        }
    }
    return nullptr;
}

std::unique_ptr<CNetDirInfo> NetworkRoot() {
    return std::make_unique<CNetDirInfo>(nullptr, GetResourceString(IDS_NETWORK_COMPUTERS), false,
                                         false, 0);
}

// The paths of a server's disk shares, "//host[:port]/share".
std::vector<std::string> SharePathsOf(CDirInfo& server) {
    std::vector<std::string> paths;
    for (const CShown& share : Children(server)) {
        // An EXPECT, because gtest's ASSERT macros need a void function; a wrong kind is reported
        // and the path is still collected.
        EXPECT_EQ(share.nKind, DIK_FOLDER) << share.strPath;
        paths.push_back(share.strPath);
    }
    return paths;
}

class NetworkServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        InstallNetworkLayer();
    }
    // gtest calls this even after a failed ASSERT or a skip, so the names never carry over to the
    // next test.
    void TearDown() override { GetNetworkAccess().SetNamedServers({}); }
};

TEST_F(NetworkServersTest, NamedServersAppearUnderTheirContainer) {
    const std::string strSecond = CSmbNamespace::SecondAddress();
    GetNetworkAccess().SetNamedServers({strSecond, "NOSUCHSERVER"});
    auto pRoot = NetworkRoot();
    CDirInfo* pNamed = ChildNamed(*pRoot, GetResourceString(IDS_NAMED_SERVERS));
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->GetKind(), DIK_NETCONTAINER);
    EXPECT_FALSE(pNamed->IsFolder());
    const std::vector<CShown> servers = Children(*pNamed);
    // Must end the test on a mismatch, as both elements are indexed below.
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].strPath, "//" + strSecond);
    EXPECT_EQ(servers[0].strName, strSecond);
    EXPECT_EQ(servers[0].nKind, DIK_SERVER);
    EXPECT_EQ(servers[1].strPath, "//NOSUCHSERVER");
    const std::vector<std::string> expected = {
        "//" + strSecond + "/data", "//" + strSecond + "/docs", "//" + strSecond + "/secret"};
    EXPECT_EQ(SharePathsOf(*pNamed->GetChild(0)), expected);
    // A name that does not resolve shows no shares.
    EXPECT_EQ(pNamed->GetChild(1)->ScanIfNeeded(), 0);

    GetNetworkAccess().SetNamedServers({});
    auto pEmpty = NetworkRoot();
    EXPECT_EQ(ChildNamed(*pEmpty, GetResourceString(IDS_NAMED_SERVERS)), nullptr);
}

// A server announced over mDNS in the namespace appears in its container,
// named by its address and port, its service name as the label.
TEST_F(NetworkServersTest, ServerAnnouncedOverMdnsAppearsUnderItsContainer) {
    if (!CSmbNamespace::HasMdns()) {
        GTEST_SKIP() << "no mDNS daemon in the private network";
    }
    ASSERT_TRUE(CSmbNamespace::Control("publish 'Second Server' " + CSmbNamespace::SecondPort()));
    const std::string strServer = "//" + CSmbNamespace::SecondAddress();
    // Declared outside the loop because pServer points into this tree and is used after the loop.
    std::unique_ptr<CNetDirInfo> pRoot;
    CDirInfo* pServer = nullptr;
    // The announcement takes a moment to reach the browser; every try is a
    // new tree, as every calculation enumerates anew.
    const auto end = std::chrono::steady_clock::now() + 10s;
    // With 100 ms between tries, the 10 s allow at most about 100 trees.
    while (pServer == nullptr && std::chrono::steady_clock::now() < end) {
        // Frees the tree of the last try; pServer is still null here, so nothing points into it.
        pRoot = NetworkRoot();
        CDirInfo* pMdns = ChildNamed(*pRoot, GetResourceString(IDS_LOCAL_NETWORK_SERVERS));
        // The container has to be there from the first try on, even before the announcement has
        // arrived.
        ASSERT_NE(pMdns, nullptr);
        pServer = ChildNamed(*pMdns, CSmbNamespace::SecondAddress());
        if (pServer == nullptr) {
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_NE(pServer, nullptr) << "the announced server did not appear";
    EXPECT_EQ(pServer->GetPath(), strServer);
    EXPECT_EQ(pServer->GetKind(), DIK_SERVER);
    EXPECT_EQ(pServer->GetLabel(), "Second Server");
    const std::vector<std::string> expected = {strServer + "/data", strServer + "/docs",
                                               strServer + "/secret"};
    EXPECT_EQ(SharePathsOf(*pServer), expected);
}

} // namespace
