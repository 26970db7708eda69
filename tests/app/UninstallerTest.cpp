// The uninstaller's steps in this process: the question and its answer,
// the message of a failure, the script written into the temporary folder,
// the start of it after the settings were deleted, and the refusal, with
// the settings kept, of an installation this user may not remove.

#include "app/Uninstaller.h"
#include "engine/FileQueries.h"
#include "platform/DetachedStart.h"
#include "platform/Win32Types.h"
#include "platform/ui/MessageBox.h"
#include "res/StringTable.h"
#include "support/CConfigHome.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// The user "nobody", whom DropReadPrivilege makes a child.
constexpr uid_t kNobody = 65534;

// Hands the whole tree at strPath to kNobody and needs root for that. lchown changes a symbolic
// link itself, not its target, so nothing outside the tree is touched. A failed ASSERT only leaves
// this helper; the calling test runs on.
void GiveToNobody(const std::string& strPath) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strPath)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    // The iterator yields what lies below strPath but not strPath itself, so the top folder needs
    // its own call.
    ASSERT_EQ(::lchown(strPath.c_str(), kNobody, kNobody), 0) << strPath;
}

// One message box as the hook received it; m_boxes keeps them in the order shown.
struct Box {
    std::string strText, strCaption;
    unsigned nType;
};

class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TMPDIR", m_temp.Path().c_str(), 1);
        // The hook stands in for the user: it records the box and answers m_nAnswer. It captures
        // this, so TearDown must clear it before the fixture goes.
        SetMessageBoxHook(
            [this](const std::string& strText, const std::string& strCaption, unsigned nType) {
                m_boxes.push_back({strText, strCaption, nType});
                return m_nAnswer;
            });
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        SetDetachedStartHook(nullptr);
        // An empty saved value stands for "was not set", so the variable is removed rather than
        // set to an empty string.
        if (m_strSavedTmp.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", m_strSavedTmp.c_str(), 1);
        }
    }
    std::vector<std::string> TempNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order; tests that index the names rely on this sort.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Initialised while the fixture is constructed, before SetUp changes TMPDIR, so it holds the
    // value to put back.
    const std::string m_strSavedTmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    // The running test binary is the "installed program" here; the expected folder and file names
    // are derived from it.
    const std::filesystem::path m_exe = std::filesystem::read_symlink("/proc/self/exe");
    CTempTree m_temp;
    CConfigHome m_config;
    std::vector<Box> m_boxes;
    int m_nAnswer = IDYES;
};

TEST_F(UninstallerTest, TheQuestionNamesTheHelpContentsAndProgramFiles) {
    const std::string strFolder = m_exe.parent_path().string();
    const std::string strName = m_exe.filename().string();
    for (int nAnswer : {IDYES, IDNO}) {
        m_boxes.clear();
        m_nAnswer = nAnswer;
        EXPECT_EQ(ConfirmUninstall(), nAnswer == IDYES);
        ASSERT_EQ(m_boxes.size(), 1U);
        EXPECT_EQ(m_boxes[0].strText,
                  "The following files will be deleted.\nAre you sure to uninstall this "
                  "program?\n\n\"" +
                      strFolder + "/" + strName + ".hlp\"\n\"" + strFolder + "/" + strName +
                      ".cnt\"\n\"" + strFolder + "/" + strName + "\"");
        EXPECT_EQ(m_boxes[0].strCaption, "Tormaven");
        EXPECT_EQ(m_boxes[0].nType, MB_ICONQUESTION | MB_YESNO);
    }
}

TEST_F(UninstallerTest, ResourceMessagesSplitAtTheirTab) {
    ShowResourceMessage(IDS_UNABLE_TO_UNINSTALL, MB_ICONSTOP);
    ShowResourceMessage(IDS_COULDNT_INVOKE, MB_OK);
    ASSERT_EQ(m_boxes.size(), 2U);
    EXPECT_EQ(m_boxes[0].strText, "Unable to unistall.");
    EXPECT_EQ(m_boxes[0].strCaption, "Tormaven");
    EXPECT_EQ(m_boxes[0].nType, MB_ICONSTOP);
    // No argument is passed for the placeholder, so it is expected unchanged. This message has no
    // caption part, which gives an empty caption.
    EXPECT_EQ(m_boxes[1].strText, "Couldn't invoke %1!s!.");
    EXPECT_EQ(m_boxes[1].strCaption, "");
}

TEST_F(UninstallerTest, TheScriptIsStartedDetachedAtTheLowestPriorityAfterTheSettingsWent) {
    m_config.PutFile("Sound=No\n");
    std::vector<std::string> started;
    DetachedStartOptions seen;
    bool bSettingsGone = false;
    // Error 0 with a made-up process ID reports a successful start while nothing is run, so the
    // test binary is not deleted.
    SetDetachedStartHook(
        [&](const std::vector<std::string>& args, const DetachedStartOptions& options) {
            started = args;
            seen = options;
            // Sampled inside the hook, because a check after RunUninstall returned could not tell
            // whether the settings went before or after the start.
            bSettingsGone = !m_config.FileBytes().has_value();
            return DetachedStartResult{0, 4242};
        });
    ASSERT_TRUE(RunUninstall());
    ASSERT_EQ(started.size(), 2U);
    EXPECT_EQ(started[0], "/bin/sh");
    EXPECT_TRUE(bSettingsGone);
    EXPECT_TRUE(seen.bNewSession);
    EXPECT_TRUE(seen.bLowestPriority);
    EXPECT_TRUE(seen.bIdleIo);
    EXPECT_EQ(seen.strWorkDir, "/");
    // T.sh beside its T.TMP in the temporary folder, owner-only.
    const std::vector<std::string> names = TempNames();
    ASSERT_EQ(names.size(), 2U);
    // Both names share a stem and capitals sort before small letters, so ".TMP" comes first and
    // the script is names[1].
    EXPECT_EQ(started[1], m_temp.Path() + "/" + names[1]);
    EXPECT_TRUE(names[1].starts_with("TMP") && names[1].ends_with(".sh")) << names[1];
    // Dropping the three characters of ".sh" leaves the stem: TMPab.sh gives TMPab, and so
    // TMPab.TMP.
    EXPECT_EQ(names[0], names[1].substr(0, names[1].size() - 3) + ".TMP");
    // The script needs no execute permission, since it is handed to /bin/sh as an argument.
    EXPECT_EQ(std::filesystem::status(started[1]).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ostringstream script;
    script << std::ifstream(started[1]).rdbuf();
    // The opening quote is part of the stem; each expected line adds its suffix and the closing
    // quote.
    const std::string strStem =
        "'" + m_exe.parent_path().string() + "/" + m_exe.filename().string();
    // The last entry is the loop that waits for this process: signal 0 only tests whether the
    // process exists. The space after the ID keeps 123 from matching 1234.
    for (const std::string& strLine :
         {"remove " + strStem + ".hlp'\n", "remove " + strStem + ".cnt'\n",
          "remove " + strStem + ".gid'\n", "remove " + strStem + "'\n",
          "remove " + strStem + ".manifest'\n",
          std::string("while kill -0 ") + std::to_string(::getpid()) + " "}) {
        EXPECT_NE(script.str().find(strLine), std::string::npos) << strLine << script.str();
    }
    EXPECT_LT(script.str().find(".hlp'"), script.str().find(".cnt'"));
    // With the quote directly after the name, only the program's own line matches, not those with
    // a suffix such as ".manifest".
    EXPECT_LT(script.str().find(".gid'"), script.str().find(strStem + "'\n"));
}

TEST_F(UninstallerTest, AScriptThatCannotBeStartedOrWrittenFails) {
    SetDetachedStartHook([](const std::vector<std::string>&, const DetachedStartOptions&) {
        return DetachedStartResult{ENOENT, -1};
    });
    EXPECT_FALSE(RunUninstall());
    ::setenv("TMPDIR", m_temp.Sub("missing").c_str(), 1);
    EXPECT_TRUE(WriteUninstallBatch().empty());
    EXPECT_FALSE(RunUninstall());
}

// The program's folder (the test's own) belongs to root: another user who
// answers Yes gets "Unable to unistall.", and keeps the settings; nothing
// is written or started.
TEST_F(UninstallerTest, AnotherUsersInstallationIsRefusedAndTheSettingsAreKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    m_config.PutFile("Sound=No\n");
    // Settings and temporary folder are made writable for the child's user, so the refusal can
    // only come from the program's folder.
    GiveToNobody(m_config.Path());
    GiveToNobody(m_temp.Path());
    const std::optional<std::string> result = RunUnprivileged([] {
        bool bStarted = false;
        SetDetachedStartHook([&](const std::vector<std::string>&, const DetachedStartOptions&) {
            bStarted = true;
            return DetachedStartResult{0, 4242};
        });
        const bool bDone = RunUninstall();
        // The hook sets bStarted in the child, so the outcome travels back as text; "refused
        // started" would reveal a start despite the refusal.
        return std::string(bDone ? "done" : "refused") + (bStarted ? " started" : "");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "refused");
    EXPECT_EQ(m_config.FileBytes(), "Sound=No\n");
    EXPECT_TRUE(TempNames().empty());
}

// Which paths a user may remove: those in a folder the user may write,
// where a sticky folder also wants the user to own the path or the folder;
// a path that is not there needs nothing.
TEST(UninstallerRemovalCheckTest, APathCanBeRemovedWhereItsFolderAllowsIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    CTempTree tree;
    tree.MakeFile("mine/file", 1);
    tree.MakeFile("mine/closed/file", 1);
    tree.MakeFile("theirs/file", 1);
    tree.MakeFile("sticky/theirs", 1);
    tree.MakeFile("sticky/mine", 1);
    tree.MakeDir("sticky-mine");
    tree.MakeFile("sticky-mine/theirs", 1);
    // Ownership is changed only after the files exist, and the top of the tree stays with root.
    // That is why "mine" itself cannot be removed although its contents can.
    GiveToNobody(tree.Sub("mine"));
    ASSERT_EQ(::lchown(tree.Sub("sticky/mine").c_str(), kNobody, kNobody), 0);
    // Only the folder changes hands; the file "theirs" in it stays root's, which tests the folder
    // owner's right under the sticky bit.
    ASSERT_EQ(::lchown(tree.Sub("sticky-mine").c_str(), kNobody, kNobody), 0);
    // Without write permission even the owner cannot remove "mine/closed/file". "mine/closed"
    // still counts as removable, because its parent decides and its contents are not considered.
    tree.Chmod("mine/closed", 0555);
    tree.Chmod("sticky", 01777);
    tree.Chmod("sticky-mine", 01755);
    const struct {
        const char* pszRel;
        bool bRemovable;
    } cases[] = {
        {"mine/file", true},          {"mine/missing", true}, {"mine/closed", true},
        {"mine/closed/file", false},  {"mine", false},        {"theirs/file", false},
        {"theirs/missing", true},     {"sticky/mine", true},  {"sticky/theirs", false},
        {"sticky-mine/theirs", true},
    };
    const std::optional<std::string> result = RunUnprivileged([&] {
        std::string strSeen;
        for (const auto& c : cases) {
            // One digit per case, in table order, so that the parent can match each answer to its
            // row.
            strSeen += CanRemoveAll({tree.Sub(c.pszRel)}) ? '1' : '0';
        }
        // One path that cannot be removed makes the whole list fail, while an empty list passes;
        // these two digits form the "01" checked at the end.
        strSeen += CanRemoveAll({tree.Sub("mine/file"), tree.Sub("theirs/file")}) ? '1' : '0';
        strSeen += CanRemoveAll({}) ? '1' : '0';
        return strSeen;
    });
    ASSERT_CHILD_RAN(result);
    // Ten cases and the two list checks make 12 digits; the size must hold before the loop indexes
    // into the result.
    ASSERT_EQ(result->size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ((*result)[i] == '1', cases[i].bRemovable) << cases[i].pszRel;
    }
    EXPECT_EQ(result->substr(std::size(cases)), "01");
}

} // namespace
