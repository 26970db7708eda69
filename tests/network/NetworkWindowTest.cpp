// The main window on the private network: the list of a share, of the
// share that wants a login (asked at Start, through the login dialog) and
// of the whole network is what tormaven-scan exports for the same start.

#include "dialogs/CLoginDlg.h"
#include "listchart/CExportText.h"
#include "mainwnd/TormavenDlgFixture.h"
#include "network/NetworkLayer.h"
#include "platform/NetworkAccess.h"
#include "support/CModalAnswer.h"
#include "support/CSmbNamespace.h"

#include <QLineEdit>
#include <cstdio>
#include <string>

namespace {

std::string Quote(const std::string& str) {
    return "'" + str + "'";
}

// tormaven-scan --export of strPath, with an environment prefix and more
// options; its standard output.
std::string ScanExport(const std::string& strPath, const std::string& strEnvironment = "",
                       const std::string& strOptions = "") {
    const std::string strCommand = strEnvironment + " " + Quote(TORMAVEN_SCAN) + " --export " +
                                   Quote(strPath) + " " + strOptions + " 2>/dev/null";
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) {
        return std::string();
    }
    std::string strOut;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        strOut.append(buf, n);
    }
    ::pclose(pPipe);
    return strOut;
}

// The login for the share "secret", as the tool takes it.
std::string LoginEnvironment() {
    return "TORMAVEN_SMB_PASSWORD=" + Quote(CSmbNamespace::Password());
}
std::string LoginOption() {
    return "--user " + Quote(CSmbNamespace::User());
}

class NetworkWindowTest : public TormavenDlgTest {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        TormavenDlgTest::SetUp();
        InstallNetworkLayer();
    }

    std::string WindowExport() const {
        return m_pDlg->m_pFolderList->GetExportText().GetText(Current());
    }
};

TEST_F(NetworkWindowTest, ShareListIsWhatTheToolExports) {
    const std::string strShare = CSmbNamespace::SharePath("data");
    Open(strShare);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_GT(Current()->GetTotalFiles(), 0u);
    EXPECT_GT(List()->GetCount(), 1);
    EXPECT_EQ(WindowExport(), ScanExport(strShare));
}

// Start on the share that wants a login asks for it; after OK the share is
// calculated in full, with the figures the tool gives with the same login.
TEST_F(NetworkWindowTest, PasswordShareAsksTheLoginAtStartAndIsCalculatedAfterOk) {
    const std::string strSecret = CSmbNamespace::SharePath("secret");
    std::string strAskedFor;
    const CModalAnswer login(
        [&](QWidget* pModal) {
            auto* pLogin = static_cast<CLoginDlg*>(pModal);
            strAskedFor = pLogin->GetServer();
            qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_USER))
                ->setText(QString::fromStdString(CSmbNamespace::User()));
            qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_PASSWORD))
                ->setText(QString::fromStdString(CSmbNamespace::Password()));
            QTest::mouseClick(pLogin->GetDlgItem(IDOK), Qt::LeftButton);
        },
        [](QWidget* pModal) { return dynamic_cast<CLoginDlg*>(pModal) != nullptr; });
    Open(strSecret);
    EXPECT_TRUE(login.Answered());
    EXPECT_EQ(strAskedFor, CSmbNamespace::Server());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_GT(Current()->GetTotalFiles(), 0u);
    EXPECT_EQ(WindowExport(), ScanExport(strSecret, LoginEnvironment(), LoginOption()));
    // Without the login the tool reads nothing of it.
    EXPECT_NE(WindowExport(), ScanExport(strSecret));
}

// The whole network, with the login of the password share given to both.
TEST_F(NetworkWindowTest, NetworkListIsWhatTheToolExports) {
    GetNetworkAccess().SetLogin(CSmbNamespace::Server(),
                                {CSmbNamespace::User(), "", CSmbNamespace::Password()});
    Open(NETWORK_PATH);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_GT(Current()->GetTotalFiles(), 0u);
    EXPECT_EQ(WindowExport(), ScanExport(NETWORK_PATH, LoginEnvironment(), LoginOption()));
}

} // namespace
