#include "TormavenDlgFixture.h"

#include "engine/SortOrder.h"
#include "listchart/CExportSettings.h"
#include "listchart/ListParts.h"
#include "platform/CRegistryReader.h"
#include "support/CModalAnswer.h"
#include "support/FileBytes.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

std::string Quote(const std::string& str) {
    return "'" + str + "'";
}

struct ScanRun {
    int nExit = -1;
    std::string strOut;
};

// Runs tormaven-scan with the arguments; the settings folder is the test's.
ScanRun RunScan(const std::string& strArgs) {
    ScanRun run;
    FILE* pPipe =
        ::popen((std::string(TORMAVEN_SCAN) + " " + strArgs + " 2>/dev/null").c_str(), "r");
    if (pPipe == nullptr) {
        return run;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        run.strOut.append(buf, n);
    }
    const int nStatus = ::pclose(pPipe);
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return run;
}

// What the window exports of MakeTree with every part, sizes without
// shares, full paths, names in descending order, the allocation unit the
// file size and the display unit KB.
std::string ExpectedAllParts(const std::string& strRoot) {
    return "Starting Folder : " + strRoot +
           "\r\n"
           "File Size\tAllocation\tFiles\tFolders\tName\r\n"
           "500\t500\t1\t0\t" +
           strRoot + "/docs\r\n400\t400\t1\t0\t" + strRoot + "/Data\r\n2000\t2000\t1\t0\t" +
           strRoot + "/beta\r\n3010\t3010\t2\t1\t" + strRoot + "/alpha\r\n100\t100\t1\t4\t" +
           strRoot + "\r\n";
}

constexpr const char* kAllPartsSettings = "ShownParts=63\nFullPath=Yes\nSortOrder=9\n"
                                          "ShowPercent=No\nDispSizeUnit=1\nAllocUnit=0\n";

// The same settings as tormaven-scan's options.
constexpr const char* kAllPartsOptions = "--parts 63 --full-path 1 --sort 9 --show-percent 0 "
                                         "--size-unit 1 --unit 0";

class TextExportTest : public TormavenDlgTest {
protected:
    void SetUp() override {
        TormavenDlgTest::SetUp();
        SetMessageBoxHook(
            [this](const std::string& strText, const std::string& strCaption, unsigned nType) {
                m_boxes.push_back(strText);
                m_captions.push_back(strCaption);
                m_types.push_back(nType);
                return IDOK;
            });
    }

    // Chooses strFile in the save dialog that Save As Text opens, with
    // fnBeforeAccept run first; returns whether the dialog came.
    bool SaveAs(const std::string& strFile, const std::function<void()>& fnBeforeAccept = {}) {
        CModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pDialog, nullptr);
            m_filters = pDialog->nameFilters();
            m_bNative = !pDialog->testOption(QFileDialog::DontUseNativeDialog);
            pDialog->selectFile(QString::fromStdString(strFile));
            if (fnBeforeAccept) {
                fnBeforeAccept();
            }
            // QFileDialog's accept, which asks before a file is replaced.
            static_cast<QDialog*>(pDialog)->accept();
            // A question that was answered No leaves the dialog open.
            if (pDialog->isVisible()) {
                pDialog->reject();
            }
        });
        Item(ID_FILE_SAVE_AS)->trigger();
        // The offscreen platform does not give the activation back to the
        // window when the dialog closes, as a window manager would.
        QApplication::setActiveWindow(m_pDlg.get());
        QApplication::processEvents();
        return answer.Answered();
    }

    QAction* Item(int nId) const { return m_pDlg->GetMenuAction(nId); }

    static QByteArray ClipboardBytes() {
        const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
        return pData != nullptr ? pData->data(QStringLiteral("text/plain")) : QByteArray();
    }
    static std::string ClipboardText() {
        const QByteArray bytes = ClipboardBytes();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    void CopyWithCtrlC() {
        QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
        QApplication::processEvents();
    }
    int ErrorBeeps() const {
        return static_cast<int>(std::count(m_sounds.begin(), m_sounds.end(), "dialog-error"));
    }

    CTempTree m_tree;
    CTempTree m_out;
    std::vector<std::string> m_captions;
    std::vector<unsigned> m_types;
    QStringList m_filters;
    bool m_bNative = true;
};

// The window's file, its clipboard and tormaven-scan --export give the same
// bytes: with the settings from the settings file, and with the same
// settings as tormaven-scan's options.
TEST_F(TextExportTest, FileClipboardAndHeadlessExportAreTheSameBytes) {
    MakeTree(m_tree);
    m_config.PutFile(kAllPartsSettings);
    Open(m_tree.Path(), true, 0);
    const std::string strExpected = ExpectedAllParts(m_tree.Path());

    ASSERT_TRUE(SaveAs(m_out.Sub("list.txt")));
    EXPECT_FALSE(m_bNative);
    EXPECT_EQ(m_filters, (QStringList{"Text files(*.txt)", "All files(*.*)"}));
    EXPECT_EQ(ReadBytes(m_out.Sub("list.txt")), strExpected);
    EXPECT_TRUE(m_boxes.empty());

    CopyWithCtrlC();
    EXPECT_EQ(ClipboardText(), strExpected);
    EXPECT_EQ(ErrorBeeps(), 0);
    // The menu's Copy puts the same bytes.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Item(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(ClipboardText(), strExpected);

    // The settings file read by the tool.
    const ScanRun fromSettings = RunScan("--export " + Quote(m_tree.Path()));
    EXPECT_EQ(fromSettings.nExit, 0);
    EXPECT_EQ(fromSettings.strOut, strExpected);
    // No settings file; the same values as options, to stdout and to a file.
    std::remove(m_config.File().c_str());
    const ScanRun fromOptions =
        RunScan("--export " + Quote(m_tree.Path()) + " " + kAllPartsOptions);
    EXPECT_EQ(fromOptions.nExit, 0);
    EXPECT_EQ(fromOptions.strOut, strExpected);
    const ScanRun toFile = RunScan("--export " + Quote(m_tree.Path()) + " " + kAllPartsOptions +
                                   " -o " + Quote(m_out.Sub("scan.txt")));
    EXPECT_EQ(toFile.nExit, 0);
    EXPECT_EQ(toFile.strOut, "");
    EXPECT_EQ(ReadBytes(m_out.Sub("scan.txt")), strExpected);
}

// With the default settings and the display unit MB the sizes are still
// whole bytes, and the own files' row is ".".
TEST_F(TextExportTest, DefaultPartsInAnyDisplayUnit) {
    m_tree.MakeFile("Data/one", 524288);
    m_tree.MakeFile("Data/two", 262144);
    m_tree.MakeFile("Data/sub/three", 262144);
    m_tree.MakeFile("Other/f", 3145728);
    m_tree.MakeFile("own", 0);
    const std::string strExpected = "Starting Folder : " + m_tree.Path() +
                                    "\r\n"
                                    "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n"
                                    "3145728\t0.7500\t1\t0\tOther\r\n"
                                    "1048576\t0.2500\t3\t1\tData\r\n"
                                    "0\t0.0000\t1\t2\t.\r\n";
    for (const char* pszUnit : {"0", "1", "2"}) {
        SCOPED_TRACE(pszUnit);
        m_config.PutFile(std::string("DispSizeUnit=") + pszUnit + "\n");
        Open(m_tree.Path());
        CopyWithCtrlC();
        EXPECT_EQ(ClipboardText(), strExpected);
        m_pDlg.reset();
        EXPECT_EQ(RunScan("--export " + Quote(m_tree.Path())).strOut, strExpected);
    }
}

// Saving over a file asks first: No keeps the file (and the dialog stays
// open until Cancel), Yes replaces it. Cancel saves nothing.
TEST_F(TextExportTest, SavingOverAFileAsksFirst) {
    MakeTree(m_tree);
    m_config.PutFile(kAllPartsSettings);
    Open(m_tree.Path(), true, 0);
    const std::string strFile = m_out.Sub("export.txt");
    WriteBytes(strFile, "old content");

    for (const bool bReplace : {false, true}) {
        SCOPED_TRACE(bReplace);
        std::string strQuestion;
        std::unique_ptr<CModalAnswer> pQuestion;
        ASSERT_TRUE(SaveAs(strFile, [&] {
            pQuestion = std::make_unique<CModalAnswer>(
                [&](QWidget* pModal) {
                    auto* pBox = static_cast<QMessageBox*>(pModal);
                    strQuestion = pBox->text().toStdString();
                    pBox->button(bReplace ? QMessageBox::Yes : QMessageBox::No)->click();
                },
                [](QWidget* pModal) { return qobject_cast<QMessageBox*>(pModal) != nullptr; });
        }));
        ASSERT_TRUE(pQuestion->Answered());
        EXPECT_EQ(strQuestion, "export.txt already exists.\nDo you want to replace it?");
        EXPECT_EQ(ReadBytes(strFile),
                  bReplace ? ExpectedAllParts(m_tree.Path()) : std::string("old content"));
    }

    // Cancel: no file is made.
    CModalAnswer cancel([this](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        pDialog->selectFile(QString::fromStdString(m_out.Sub("never.txt")));
        pDialog->reject();
    });
    Item(ID_FILE_SAVE_AS)->trigger();
    ASSERT_TRUE(cancel.Answered());
    EXPECT_FALSE(ReadBytes(m_out.Sub("never.txt")).has_value());
    EXPECT_TRUE(m_boxes.empty());
}

// A save that fails midway (the writes stop at the file size limit, as on
// a full disk) leaves the old file whole and says "Failed to open the
// file."; so does a folder that does not exist. Nothing is left beside.
TEST_F(TextExportTest, AFailedSaveKeepsTheOldFile) {
    MakeTree(m_tree);
    m_config.PutFile(kAllPartsSettings);
    Open(m_tree.Path(), true, 0);
    const std::string strFile = m_out.Sub("export.txt");
    WriteBytes(strFile, "old content");

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* pfnOld = std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<CModalAnswer> pYes;
    ASSERT_TRUE(SaveAs(strFile, [&saved, &pYes] {
        struct rlimit limit = saved;
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Qt's question whether to replace the file: Yes.
        pYes = std::make_unique<CModalAnswer>(
            [](QWidget* pModal) {
                static_cast<QMessageBox*>(pModal)->button(QMessageBox::Yes)->click();
            },
            [](QWidget* pModal) { return qobject_cast<QMessageBox*>(pModal) != nullptr; });
    }));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(ReadBytes(strFile), "old content");

    ASSERT_TRUE(SaveAs(m_out.Sub("missing/export.txt")));
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Failed to open the file.", "Failed to open the file."}));
    const std::string strTitle = m_pDlg->GetWindowText();
    EXPECT_EQ(m_captions, (std::vector<std::string>{strTitle, strTitle}));
    EXPECT_EQ(m_types, (std::vector<unsigned>{MB_ICONSTOP, MB_ICONSTOP}));
    EXPECT_EQ(Names(m_out.Path()), (std::vector<std::string>{"export.txt"}));
}

// A file without a write permission bit is refused after Qt's question,
// also for root, with "Failed to open the file.", and stays as it was.
TEST_F(TextExportTest, AReadOnlyFileIsNotReplaced) {
    MakeTree(m_tree);
    m_config.PutFile(kAllPartsSettings);
    Open(m_tree.Path(), true, 0);
    const std::string strFile = m_out.Sub("read-only.txt");
    WriteBytes(strFile, "old content");
    ASSERT_EQ(::chmod(strFile.c_str(), 0444), 0);
    std::unique_ptr<CModalAnswer> pYes;
    ASSERT_TRUE(SaveAs(strFile, [&pYes] {
        pYes = std::make_unique<CModalAnswer>(
            [](QWidget* pModal) {
                static_cast<QMessageBox*>(pModal)->button(QMessageBox::Yes)->click();
            },
            [](QWidget* pModal) { return qobject_cast<QMessageBox*>(pModal) != nullptr; });
    }));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Failed to open the file."});
    EXPECT_EQ(m_types, std::vector<unsigned>{MB_ICONSTOP});
    EXPECT_EQ(ReadBytes(strFile), "old content");
    struct stat st = {};
    ::stat(strFile.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Names(m_out.Path()), std::vector<std::string>{"read-only.txt"});
}

// Ctrl+C without a calculation, or while one has not ended, beeps and
// leaves the clipboard as it was.
TEST_F(TextExportTest, NothingToCopyBeeps) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    QApplication::setActiveWindow(m_pDlg.get());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    CopyWithCtrlC();
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(ClipboardText(), "before");

    // A calculation whose worker has not ended (here: never started).
    m_pDlg->m_pCalc = std::make_unique<CTotalUpThread>(0, m_tree.Path(), true, true, 0);
    CopyWithCtrlC();
    Item(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(ErrorBeeps(), 3);
    EXPECT_EQ(ClipboardText(), "before");
    m_pDlg->m_pCalc.reset();
}

// tormaven-scan reads the export's settings as the window does: same
// names, ranges and defaults.
TEST_F(TextExportTest, TheToolReadsTheSettingsAsTheWindowDoes) {
    const char* const files[] = {
        "",
        "InclMyself=No\nExclDirEnt=No\nSortOrder=0\nAllocUnit=512\nShownParts=1\n"
        "ShowSize=No\nShowPercent=No\nFullPath=Yes\nDispSizeUnit=2\n",
        "SortOrder=11\nAllocUnit=-2\nShownParts=64\nDispSizeUnit=-1\nFullPath=maybe\n",
        "sortorder=10\nshownparts=0\nAllocUnit=2147483647\nShowSize=yes\n",
    };
    for (const char* pszFile : files) {
        SCOPED_TRACE(pszFile);
        m_config.PutFile(pszFile);
        CTormavenDlg dlg;
        CExportSettings settings;
        settings.Read(CRegistryReader(kSettingsKeyPath));
        EXPECT_EQ(settings.m_bInclMyself, dlg.m_bInclMyself != 0);
        EXPECT_EQ(settings.m_bExclDirEnt, dlg.m_bExclDirEnt != 0);
        EXPECT_EQ(settings.m_nSortOrder, dlg.m_nSortOrder);
        EXPECT_EQ(settings.m_nAllocUnit, dlg.m_nAllocUnit);
        EXPECT_EQ(settings.m_nShownParts, dlg.m_pFolderList->GetShownParts());
        EXPECT_EQ(settings.m_bShowSize, dlg.m_pFolderList->GetShowSize());
        EXPECT_EQ(settings.m_bShowPercent, dlg.m_pFolderList->GetShowPercent());
        EXPECT_EQ(settings.m_bFullPath, dlg.m_pFolderList->GetFullPath());
        EXPECT_EQ(settings.m_nSizeUnit, dlg.m_pFolderList->GetSizeUnit());
    }
}

} // namespace
