/*
 * Checks the network layer against a live SMB server, first by probing paths and then by
 * calculating a password share. Both tests work on the one object GetNetworkAccess returns, so a
 * login set on it governs the probes and calculations that follow. The share's figures are judged
 * against a local calculation of the folder behind it.
 */
#include "engine/CDirInfo.h"
#include "engine/CShareDirInfo.h"
#include "network/NetworkLayer.h"
#include "platform/NetworkAccess.h"
#include "support/CSmbNamespace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NetworkLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so elsewhere neither the layer is
        // installed nor a server asked.
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        InstallNetworkLayer();
    }
};

TEST_F(NetworkLoginTest, ProbesTellOpenedRefusedAndUnreachable) {
    INetworkAccess& access = GetNetworkAccess();
    struct CCase {
        std::string strPath;
        NetworkAccessResult nResult;
    };
    const CCase cases[] = {
        {"//" + CSmbNamespace::Server(), NetworkAccessResult::kOpened},
        {CSmbNamespace::SharePath("data"), NetworkAccessResult::kOpened},
        {CSmbNamespace::SharePath("data") + "/sub one", NetworkAccessResult::kOpened},
        {"//" + CSmbNamespace::SecondAddress() + "/docs", NetworkAccessResult::kOpened},
        {CSmbNamespace::SharePath("secret"), NetworkAccessResult::kNeedsLogin},
        {CSmbNamespace::SharePath("nosuchshare"), NetworkAccessResult::kUnreachable},
        {"//NOSUCHSERVER", NetworkAccessResult::kUnreachable},
        {"//NOSUCHSERVER/share", NetworkAccessResult::kUnreachable},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(access.Probe(c.strPath), c.nResult) << c.strPath;
        // Asked after the probe of the same path. The unreachable cases that follow the refused
        // share expect false, so a refusal must not spill over to them.
        EXPECT_EQ(access.IsLoginRefused(c.strPath), c.nResult == NetworkAccessResult::kNeedsLogin)
            << c.strPath;
    }
}

// The share that needs a login is unreadable as guest (zero figures, and
// the server counts as refused); with a wrong login it stays so; with the
// right one it is read in full, as the local calculation of its folder.
TEST_F(NetworkLoginTest, PasswordShareIsRefusedAsGuestAndReadWithTheLogin) {
    INetworkAccess& access = GetNetworkAccess();
    const std::string strSecret = CSmbNamespace::SharePath("secret");
    // Each call builds a new root, so no figures carry over between logins. TotalUp returns true
    // even for a refused share; only the zeros tell.
    auto calculate = [&] {
        CShareDirInfo share(nullptr, strSecret, false, true, 0);
        EXPECT_TRUE(share.TotalUp(0));
        return std::make_pair(share.GetTotalSize(false), share.GetTotalFiles());
    };
    EXPECT_EQ(calculate(), std::make_pair(uint64_t{0}, 0u));
    EXPECT_TRUE(access.IsLoginRefused(strSecret));

    access.SetLogin(CSmbNamespace::Server(), {CSmbNamespace::User(), "", "wrong password"});
    EXPECT_EQ(access.Probe(strSecret), NetworkAccessResult::kNeedsLogin);
    EXPECT_EQ(calculate(), std::make_pair(uint64_t{0}, 0u));

    access.SetLogin(CSmbNamespace::Server(),
                    {CSmbNamespace::User(), "", CSmbNamespace::Password()});
    EXPECT_EQ(access.Probe(strSecret), NetworkAccessResult::kOpened);
    EXPECT_FALSE(access.IsLoginRefused(strSecret));
    CDirInfo local(nullptr, CSmbNamespace::ShareFolder("secret"), false, true, 0);
    ASSERT_TRUE(local.TotalUp(0));
    // An empty folder would give 0 bytes and 0 files, just what a refused share gives, and the
    // comparison below would prove nothing.
    ASSERT_GT(local.GetTotalFiles(), 0u);
    EXPECT_EQ(calculate(), std::make_pair(local.GetTotalSize(false), local.GetTotalFiles()));
    // The guest shares still open with a login set for their server.
    EXPECT_EQ(access.Probe(CSmbNamespace::SharePath("data")), NetworkAccessResult::kOpened);
}

} // namespace
