// The SMB library is loaded only when the network is used: a program with
// the network layer installed that calculates local folders never maps it.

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

TEST(NetworkLayerLoadTest, LocalCalculationNeverLoadsTheSmbLibrary) {
    InstallNetworkLayer();
    CTempTree tree;
    tree.MakeFile("a/b/c.bin", 1000);
    tree.MakeFile("d.txt", 10);
    CDirInfo root(nullptr, tree.Path(), true, false, 0);
    ASSERT_TRUE(root.TotalUp(0));
    EXPECT_EQ(root.GetTotalSize(false), 1010u);
    EXPECT_FALSE(IsMapped("libsmbclient.so"));
}

} // namespace
