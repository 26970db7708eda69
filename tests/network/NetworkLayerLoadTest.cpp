// The network's libraries are loaded only when the network is used: a
// program with the network layer installed that calculates local folders
// never maps them.

#include "engine/CDirInfo.h"
#include "network/NetworkLayer.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool IsMapped(const std::string& strLibrary) {
    std::ifstream maps("/proc/self/maps");
    for (std::string strLine; std::getline(maps, strLine);) {
        if (strLine.find(strLibrary) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(NetworkLayerLoadTest, LocalCalculationNeverLoadsTheNetworksLibraries) {
    InstallNetworkLayer();
    CTempTree tree;
    tree.MakeFile("a/b/c.bin", 1000);
    tree.MakeFile("d.txt", 10);
    CDirInfo root(nullptr, tree.Path(), true, false, 0);
    ASSERT_TRUE(root.TotalUp(0));
    EXPECT_EQ(root.GetTotalSize(false), 1010u);
    // SMB, and mDNS with the message bus client it brings.
    for (const char* pszLibrary :
         {"libsmbclient.so", "libavahi-client.so", "libavahi-common.so", "libdbus-1.so"}) {
        EXPECT_FALSE(IsMapped(pszLibrary)) << pszLibrary;
    }
}

} // namespace
