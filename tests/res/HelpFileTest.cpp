#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/CHelpWindow.h"
#include "platform/ui/CMenuTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinHelp.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The help file as the build copies it beside the program.
constexpr const char* kHelpFile = TORMAVEN_HELP_FILE;

// A menu item's text as the help names it: without the "&" marks and the
// key after the tab.
std::string MenuItemName(const char* pszText) {
    std::string strName;
    for (const char* p = pszText; *p != '\0' && *p != '\t'; ++p) {
        if (*p == '&') {
            if (p[1] != '&') {
                continue;
            }
            ++p;
        }
        strName += *p;
    }
    return strName;
}

void CollectMenuItems(const CMenuItemTemplate* pItems, size_t nItems,
                      std::vector<std::string>& names) {
    for (size_t i = 0; i < nItems; ++i) {
        const CMenuItemTemplate& item = pItems[i];
        if ((item.dwFlags & MF_SEPARATOR) != 0) {
            continue;
        }
        names.push_back(MenuItemName(item.pszText));
        if ((item.dwFlags & MF_POPUP) != 0) {
            CollectMenuItems(item.pItems, item.nItems, names);
        }
    }
}

// The whole menu of the main window, top menus and sub-menus included, as
// it is meant to be; the registered menu may hold only a part of it yet.
constexpr const char* kWholeMenu[] = {
    "&File",
    "&Start...",
    "Sto&p",
    "&Invoke Another Tormaven",
    "Save &As Text...",
    "&Open Scan...",
    "Sa&ve Scan As...",
    "&Compare With Scan...",
    "E&xit",
    "&Edit",
    "&Copy As Text",
    "&Up To Parent Folder\tBS",
    "&Down To Child Folder\tIns",
    "&Open Folder",
    "Copy &Path",
    "Move to &Trash...\tDel",
    "&Recalculate This Folder\tF5",
    "&Option",
    "&Play Sound When Finishing Calculation",
    "Use M&y Dialog To Select A Folder",
    "Enable &Title Bar Gradation",
    "Enable &Guidance ToolTip",
    "Show &More Detail Current Folder",
    "Include Current &Folder In Calculation",
    "Exclude Folder &Entry Size",
    "Count &Hard Links Once",
    "&Items To Be Shown...",
    "&Network Servers...",
    "Allocation &Unit",
    "&File Size",
    "&Cluster Size (Depends On Drive)",
    "512 Bytes(&0)",
    "1024 Bytes(&1)",
    "2048 Bytes(&2)",
    "4096 Bytes(&4)",
    "8192 Bytes(&8)",
    "16 KB",
    "32 KB",
    "64 KB",
    "Disk &Blocks",
    "Sort &Order",
    "Do Not &Sort",
    "&File Size",
    "&Allocation Size",
    "Fi&le Number",
    "Fol&der Number",
    "Folder &Name",
    "&Descent",
    "&Ascent",
    "&Change From The Scan",
    "Contents Of The &Chart",
    "&Delete Settings When Exitting",
    "&Help",
    "&Contents...",
    "&About Tormaven...",
};

// The names of the values in the settings file.
constexpr const char* kSettingNames[] = {
    "DirName",        "MyDirDlg",     "Sound",       "DetailInfo",   "InclMyself",
    "ExclDirEnt",     "SortOrder",    "AllocUnit",   "PieChart",     "ShownParts",
    "ShowSize",       "ShowPercent",  "FullPath",    "DispSizeUnit", "GradCap",
    "CapGradNum",     "CapValidNum",  "CapGradArea", "CapBaseSide",  "CapUsePal",
    "CapAutoColor",   "CapOtherSide", "ShellAbout",  "ShowWnd",      "WndPos",
    "WndSize",        "GuideToolTip", "DlgShowWnd",  "DlgWndPos",    "DlgWndSize",
    "ShowDirComment", "SaveSelDir",   "Threads",     "NetServers",   "HardLinksOnce",
    "DiskBlocks",
};

// The help file's text as a reader sees it, every run of blanks and line
// breaks as one blank.
class HelpFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterResources();
        QString strHtml;
        std::string strError;
        ASSERT_TRUE(CHelpWindow::ReadHelpFile(kHelpFile, strHtml, strError))
            << kHelpFile << ": " << strError;
        s_pDocument = new QTextDocument;
        s_pDocument->setHtml(strHtml);
        s_strText =
            s_pDocument->toPlainText().replace(QRegularExpression("\\s+"), " ").toStdString();
    }
    static void TearDownTestSuite() {
        delete s_pDocument;
        s_pDocument = nullptr;
    }

    static void ExpectExplained(const std::string& strName, const char* pszWhat) {
        EXPECT_NE(s_strText.find(strName), std::string::npos)
            << pszWhat << " \"" << strName << "\" is not in the help";
    }

    static QTextDocument* s_pDocument;
    static std::string s_strText;
};

QTextDocument* HelpFileTest::s_pDocument = nullptr;
std::string HelpFileTest::s_strText;

TEST_F(HelpFileTest, ExplainsEveryItemOfTheRegisteredMenu) {
    const CMenuTemplate* pMenu = FindMenuTemplate(IDR_MAINFRAME);
    ASSERT_NE(pMenu, nullptr);
    std::vector<std::string> names;
    CollectMenuItems(pMenu->pItems, pMenu->nItems, names);
    ASSERT_FALSE(names.empty());
    for (const std::string& strName : names) {
        ExpectExplained(strName, "the menu item");
    }
}

TEST_F(HelpFileTest, ExplainsEveryItemOfTheWholeMenu) {
    for (const char* pszText : kWholeMenu) {
        ExpectExplained(MenuItemName(pszText), "the menu item");
    }
}

// The labels of the status panel: the static texts of the main window that
// are not sunken value fields.
TEST_F(HelpFileTest, ExplainsEveryLabelOfTheStatusPanel) {
    const CDialogTemplate* pDialog = FindDialogTemplate(IDD_TORMAVEN_DIALOG);
    ASSERT_NE(pDialog, nullptr);
    std::vector<std::string> labels;
    for (size_t i = 0; i < pDialog->nControls; ++i) {
        const CControlTemplate& control = pDialog->pControls[i];
        if (std::strcmp(control.pszClass, "STATIC") == 0 && *control.pszText != '\0' &&
            (control.dwStyle & SS_SUNKEN) == 0) {
            labels.emplace_back(control.pszText);
        }
    }
    ASSERT_FALSE(labels.empty());
    for (const std::string& strLabel : labels) {
        ExpectExplained(strLabel, "the label");
    }
}

// The program's own texts that the help explains, the keys, the settings
// file with its values, and the command line.
TEST_F(HelpFileTest, NamesTheProgramsTextsKeysSettingsAndCommandLine) {
    for (int nId :
         {IDS_MY_COMPUTER, IDS_NETWORK_COMPUTERS, IDS_NA, IDS_NO_FOLDER, IDS_UNIT_FILE,
          IDS_UNIT_CLUSTER, IDS_UNIT_COMPRESSED, IDS_UNIT_BLOCKS, IDS_COL_FILE_SIZE,
          IDS_COL_ALLOCATION, IDS_COL_FILES, IDS_COL_FOLDERS, IDS_COL_NAME, IDS_FAILED_TO_ACCESS}) {
        ExpectExplained(GetResourceString(nId), "the text");
    }
    for (const char* pszKey : {"Backspace", "Insert", "Ctrl+C", "Ctrl+Alt+T", "F1", "Enter",
                               "Escape", "Page Up", "Page Down", "Home", "End", "double-click"}) {
        ExpectExplained(pszKey, "the key");
    }
    ExpectExplained("~/.config/Tormaven/Tormaven.conf", "the settings file");
    for (const char* pszName : kSettingNames) {
        ExpectExplained(pszName, "the setting");
    }
    for (const char* pszPart :
         {"tormaven [FOLDER]", "/DelReg=N", "/Uninstall", "tormaven-scan", "--unit",
          "--unit blocks", "--hard-links once", "--incl-myself", "--excl-dirent", "--sort",
          "--user [DOMAIN/]USER", "TORMAVEN_SMB_PASSWORD"}) {
        ExpectExplained(pszPart, "the command line");
    }
}

// The network: what Network Computers lists, the dialogs it brings, and
// that passwords are never stored.
TEST_F(HelpFileTest, ExplainsTheNetworkItsDialogsAndLogins) {
    for (const char* pszPart :
         {"Local Network Servers", "Named Servers", "mDNS", "//server/share", "Log In",
          "Network Servers", "host:port", "passwords are never stored"}) {
        ExpectExplained(pszPart, "the network part");
    }
}

// Every link of the help leads to a place within it.
TEST_F(HelpFileTest, LinksLeadToPlacesWithinTheHelp) {
    QSet<QString> anchors;
    std::vector<QString> links;
    for (QTextBlock block = s_pDocument->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& strName : format.anchorNames()) {
                anchors.insert(strName);
            }
            if (!format.anchorHref().isEmpty()) {
                links.push_back(format.anchorHref());
            }
        }
    }
    ASSERT_FALSE(links.empty());
    for (const QString& strLink : links) {
        ASSERT_TRUE(strLink.startsWith('#')) << strLink.toStdString();
        EXPECT_TRUE(anchors.contains(strLink.mid(1))) << strLink.toStdString();
    }
}

// The viewer shows the help titled after the program, and nothing in it is
// wider than the window: no line needs scrolling sideways.
TEST_F(HelpFileTest, ShowsInTheViewerTitledAfterTheProgramAndFitsItsWidth) {
    SetMessageBoxHook([](const std::string& strText, const std::string&, unsigned) {
        ADD_FAILURE() << strText;
        return IDOK;
    });
    ASSERT_TRUE(WinHelp(nullptr, kHelpFile, HELP_INDEX));
    CHelpWindow* pHelp = nullptr;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pWindow = dynamic_cast<CHelpWindow*>(pWidget)) {
            pHelp = pWindow;
        }
    }
    ASSERT_NE(pHelp, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pHelp->windowTitle(), "Tormaven Help");
    EXPECT_GT(pHelp->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(pHelp->document()->size().width(), pHelp->viewport()->width());
    WinHelp(nullptr, "", HELP_QUIT);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessageBoxHook(nullptr);
}

} // namespace
