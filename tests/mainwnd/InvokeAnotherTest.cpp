// "&Invoke Another Tormaven": the settings are written first, then the
// program's own file is started with the delete flag as its one argument;
// a start that fails names the whole command line.

#include "TormavenDlgFixture.h"

#include "platform/DetachedStart.h"
#include "platform/Win32Types.h"

#include <QAction>
#include <cerrno>
#include <filesystem>
#include <optional>

namespace {

class InvokeAnotherTest : public TormavenDlgTest {
protected:
    void TearDown() override {
        SetDetachedStartHook(nullptr);
        TormavenDlgTest::TearDown();
    }

    // Makes the window, records the starts (answered with nError) and the
    // settings file as it was when the start came.
    void OpenWindow(int nError) {
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->Create();
        SetDetachedStartHook(
            [this, nError](const std::vector<std::string>& args, const DetachedStartOptions&) {
                m_starts.push_back(args);
                m_settingsAtStart = m_config.FileBytes();
                return DetachedStartResult{nError, nError == 0 ? 4242 : -1};
            });
    }
    void Invoke() const {
        m_pDlg->GetMenuAction(ID_INVOKE_ANOTHER)->trigger();
        QApplication::processEvents();
    }

    const std::string m_strExe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<std::string>> m_starts;
    std::optional<std::string> m_settingsAtStart;
};

TEST_F(InvokeAnotherTest, TheNewCopyStartsAfterTheSettingsWereWrittenWithTheDeleteFlag) {
    for (int bDelete : {0, 1}) {
        SCOPED_TRACE(bDelete);
        std::filesystem::remove(m_config.File());
        m_starts.clear();
        OpenWindow(0);
        m_pDlg->m_bDeleteSettings = bDelete;
        // A change that only the settings written now can carry.
        m_pDlg->GetMenuAction(ID_SOUND)->trigger();
        Invoke();
        ASSERT_EQ(m_starts.size(), 1U);
        EXPECT_EQ(m_starts[0],
                  (std::vector<std::string>{m_strExe, "/DelReg=" + std::to_string(bDelete)}));
        ASSERT_TRUE(m_settingsAtStart.has_value()) << "the settings were not written first";
        EXPECT_NE(m_settingsAtStart->find("Sound=No\n"), std::string::npos) << *m_settingsAtStart;
        EXPECT_TRUE(m_boxes.empty());
        // The running copy carries on with its own flag: it deletes the key
        // at its end only when the flag is on.
        m_pDlg.reset();
        EXPECT_EQ(m_config.FileBytes().has_value(), bDelete == 0);
    }
}

TEST_F(InvokeAnotherTest, AFailedStartNamesTheCommandLineUnderTheWindowsTitle) {
    struct Box {
        std::string strText, strCaption;
        unsigned nType;
    };
    std::vector<Box> boxes;
    SetMessageBoxHook(
        [&boxes](const std::string& strText, const std::string& strCaption, unsigned nType) {
            boxes.push_back({strText, strCaption, nType});
            return IDOK;
        });
    OpenWindow(ENOENT);
    m_pDlg->m_bDeleteSettings = 1;
    Invoke();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].strText, "Couldn't invoke " + m_strExe + " /DelReg=1.");
    EXPECT_EQ(boxes[0].strCaption, m_pDlg->GetWindowText());
    EXPECT_EQ(boxes[0].nType, MB_ICONSTOP | MB_OK);
    // The window goes on.
    EXPECT_TRUE(m_pDlg->isVisible());
}

} // namespace
