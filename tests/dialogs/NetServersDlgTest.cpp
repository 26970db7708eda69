// The Network Servers dialog on Qt's offscreen platform: the setting's
// names one a line, and OK taking good lists and refusing a bad name with a
// message that names it.

#include "dialogs/CNetServersDlg.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Message boxes are caught by a hook that stores each text in m_boxes, so a test can read what a
// refusal said. RegisterResources runs before a dialog is made.
class NetServersDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterResources();
        // The hook returns IDOK at once, so the click on OK returns to the test instead of waiting
        // for someone to close a box.
        SetMessageBoxHook([this](const std::string& strText, const std::string&, unsigned) {
            m_boxes.push_back(strText);
            return IDOK;
        });
    }
    // The hook holds this fixture's address, so it has to go before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    std::vector<std::string> m_boxes;
};

TEST_F(NetServersDlgTest, SettingIsShownOneNameALine) {
    CNetServersDlg dlg;
    // Blanks around a name and the empty entry between two commas are dropped, and the last name
    // also ends with a line break.
    dlg.m_strServers = " files , nas:4445,,backup";
    dlg.Create();
    EXPECT_EQ(dlg.GetWindowText(), "Network Servers");
    EXPECT_EQ(dlg.GetEdit()->toPlainText().toStdString(), "files\nnas:4445\nbackup\n");
    EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());
}

TEST_F(NetServersDlgTest, OkTakesGoodNamesAndRefusesTheFirstBadOne) {
    struct Case {
        const char* pszTyped;
        // The setting's text after OK; null: refused.
        const char* pszTaken;
        // The name the message names when refused, as it shows it (a tab as a replacement
        // character).
        const char* pszBad;
    };
    // A typed comma separates names just as a line break does. Ports 1 and 65535 are taken, 0 and
    // 65536 refused.
    const Case cases[] = {
        {"", "", nullptr},
        {"files", "files", nullptr},
        {"  files  \n\n nas:4445 \n", "files,nas:4445", nullptr},
        {"a, b", "a,b", nullptr},
        {"192.168.1.9:1\nhost:65535", "192.168.1.9:1,host:65535", nullptr},
        {"server.example.org", "server.example.org", nullptr},
        {"good\nbad/name\nx y", nullptr, "bad/name"},
        {"//server", nullptr, "//server"},
        {"back\\slash", nullptr, "back\\slash"},
        {"two words", nullptr, "two words"},
        {"tab\tinside", nullptr, "tab\uFFFDinside"},
        {"host:0", nullptr, "host:0"},
        {"host:65536", nullptr, "host:65536"},
        {"host:", nullptr, "host:"},
        {":445", nullptr, ":445"},
        {"host:44a", nullptr, "host:44a"},
        {"host:1:2", nullptr, "host:1:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        m_boxes.clear();
        CNetServersDlg dlg;
        dlg.m_strServers = "before";
        dlg.Create();
        dlg.show();
        dlg.GetEdit()->setPlainText(QString::fromUtf8(c.pszTyped));
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        // The test is on the pointer because an empty text is a good result: an empty list is
        // taken and replaces "before".
        if (c.pszTaken != nullptr) {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(dlg.result(), IDOK);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(dlg.m_strServers, c.pszTaken);
        } else {
            ASSERT_EQ(m_boxes.size(), 1u);
            // rfind with position 0 looks at the start only, so this checks the message's
            // beginning and leaves its remaining words free.
            EXPECT_EQ(
                m_boxes[0].rfind(std::string("\"") + c.pszBad + "\" is not a server name.", 0), 0u)
                << m_boxes[0];
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.m_strServers, "before");
            // After a refusal the text stays exactly as typed, the tab included, ready to be
            // corrected.
            EXPECT_EQ(dlg.GetEdit()->toPlainText().toStdString(), c.pszTyped);
        }
    }
}

} // namespace
