// The folder picker on Qt's offscreen platform, on real temporary trees:
// what it lists, going down, up and to typed paths by keys and mouse, OK
// and Cancel, the places, folders that do not answer or cannot be read.

#include "dialogs/CFolderFileDlg.h"
#include "platform/CMountTable.h"
#include "platform/CSubFolderList.h"
#include "platform/DriveInfo.h"
#include "platform/LogicalPath.h"
#include "platform/Win32Types.h"
#include "platform/ui/Sound.h"
#include "res/ResourceLanguage.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string kNonUtf8 = "caf\xE9";    // Latin-1, not UTF-8
const QString kNonUtf8Shown = "caf\uFFFD"; // as the list shows it

// Sets HOME for one test and puts it back afterwards.
class CHomeFolder {
public:
    explicit CHomeFolder(const std::string& strHome) {
        if (const char* psz = std::getenv("HOME")) {
            m_strOld = psz;
        }
        ::setenv("HOME", strHome.c_str(), 1);
    }
    CHomeFolder(const CHomeFolder&) = delete;
    CHomeFolder& operator=(const CHomeFolder&) = delete;
    ~CHomeFolder() {
        if (m_strOld) {
            ::setenv("HOME", m_strOld->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

private:
    std::optional<std::string> m_strOld;
};

class FolderFileDlgTest : public testing::Test {
protected:
    void SetUp() override {
        SetSoundHook([this](const std::string& strEvent) {
            m_sounds.push_back(strEvent);
            return true;
        });
        m_tree.MakeDir("plain/deep");
        m_tree.MakeDir(".hidden");
        m_tree.MakeDir(kNonUtf8 + "/inside");
        m_tree.MakeDir("Zulu10");
        m_tree.MakeDir("zulu9");
        m_tree.MakeFile("file.txt", 5);
        m_tree.MakeFile("plain/deep/f", 1);
    }

    void TearDown() override {
        m_pDlg.reset();
        SetSoundHook(nullptr);
    }

    // Shows the dialog opening in strFolder, active, and waits for its
    // first listing.
    CFolderFileDlg& Open(const std::string& strFolder, QWidget* pOwner = nullptr) {
        m_pDlg = std::make_unique<CFolderFileDlg>(pOwner);
        m_pDlg->SetInitialDir(strFolder);
        m_pDlg->show();
        m_pDlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
        WaitForListing();
        return *m_pDlg;
    }

    void WaitForListing() const {
        ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsReading(); }));
    }

    template <typename T> T* Child(const char* pszName) const {
        T* pChild = m_pDlg->findChild<T*>(pszName);
        EXPECT_NE(pChild, nullptr) << pszName;
        return pChild;
    }
    QLineEdit* FolderLine() const { return Child<QLineEdit>("folder"); }
    QListWidget* SubFolders() const { return Child<QListWidget>("subFolders"); }
    QListWidget* Places() const { return Child<QListWidget>("places"); }
    QString Note() const { return Child<QLabel>("note")->text(); }

    static QStringList Texts(const QListWidget* pList) {
        QStringList texts;
        for (int i = 0; i < pList->count(); ++i) {
            texts << pList->item(i)->text();
        }
        return texts;
    }
    QStringList Names() const { return Texts(SubFolders()); }
    QString Selected() const {
        const QListWidgetItem* pItem = SubFolders()->currentItem();
        return pItem != nullptr && pItem->isSelected() ? pItem->text() : QString();
    }

    // A key pressed where the keyboard focus is, as a user would.
    static void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, static_cast<Qt::Key>(nKey), modifiers);
    }
    static void Type(const QString& strText) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClicks(pFocus, strText);
    }
    void TypePath(const QString& strPath) const {
        FolderLine()->setFocus();
        FolderLine()->selectAll();
        Type(strPath);
    }
    void Click(const char* pszButton) const {
        QTest::mouseClick(Child<QPushButton>(pszButton), Qt::LeftButton);
    }
    void ClickItem(QListWidget* pList, const QString& strText, bool bDouble) const {
        const QList<QListWidgetItem*> items = pList->findItems(strText, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << strText.toStdString();
        const QPoint pt = pList->visualItemRect(items.front()).center();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pt);
        if (bDouble) {
            QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, pt);
        }
    }
    QString Shown(const std::string& strPath) const { return QString::fromUtf8(strPath); }

    CTempTree m_tree;
    std::unique_ptr<CFolderFileDlg> m_pDlg;
    std::vector<std::string> m_sounds;
};

// Folders only, hidden ones too, the non-UTF-8 one with a replacement
// character, in natural case-folded order; the first row selected.
TEST_F(FolderFileDlgTest, ListsTheSubFoldersWithTheFirstSelected) {
    m_tree.MakeLink("tolink", "plain");
    m_tree.MakeLink("filelink", "file.txt");
    CFolderFileDlg& dlg = Open(m_tree.Path());
    EXPECT_EQ(dlg.windowTitle(), "Select A Folder To Start From");
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()));
    const QStringList expected = {".hidden", kNonUtf8Shown, "plain", "tolink", "zulu9", "Zulu10"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Selected(), ".hidden");
    EXPECT_EQ(QApplication::focusWidget(), SubFolders());
    EXPECT_EQ(Note(), "");

    // The selection is drawn on the first row and on no other.
    const QImage image = SubFolders()->viewport()->grab().toImage();
    auto highlighted = [&](int nRow) {
        const QRect rc = SubFolders()->visualItemRect(SubFolders()->item(nRow));
        const QColor highlight =
            SubFolders()->palette().color(QPalette::Active, QPalette::Highlight);
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            for (int x = rc.left(); x <= rc.right(); ++x) {
                n += image.pixelColor(x, y) == highlight ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(highlighted(0), 100);
    EXPECT_EQ(highlighted(1), 0);
}

// The Japanese set gives the picker its texts too.
TEST_F(FolderFileDlgTest, SpeaksTheLanguageOfTheResourceSet) {
    struct CJapanese {
        CJapanese() { SetResourceLanguage(ResourceLanguage::Japanese); }
        CJapanese(const CJapanese&) = delete;
        CJapanese& operator=(const CJapanese&) = delete;
        ~CJapanese() { SetResourceLanguage(ResourceLanguage::English); }
    } japanese;
    CFolderFileDlg& dlg = Open(m_tree.Path());
    EXPECT_EQ(dlg.windowTitle(), "開始するフォルダの選択");
    EXPECT_EQ(Child<QPushButton>("cancel")->text(), "キャンセル");
    EXPECT_EQ(Child<QPushButton>("up")->text(), "上へ(&U)");
    QStringList labels;
    for (const QLabel* pLabel : dlg.findChildren<QLabel*>()) {
        if (pLabel->buddy() != nullptr) {
            labels << pLabel->text();
        }
    }
    labels.sort();
    EXPECT_EQ(labels, QStringList({"サブフォルダ(&B):", "ドライブ(&V):", "フォルダ(&F):"}));
    FolderLine()->setText(Shown(m_tree.Path() + "/nowhere"));
    QTest::keyClick(FolderLine(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Note().contains("ありません"); })) << Note().toStdString();
}

// Found by type-ahead, entered with Enter, chosen with Enter (the default
// button, once the empty list has nothing to open): its exact bytes.
TEST_F(FolderFileDlgTest, NonUtf8FolderIsEnteredByKeysAndChosenByItsBytes) {
    CFolderFileDlg& dlg = Open(m_tree.Path());
    Type("caf");
    EXPECT_EQ(Selected(), kNonUtf8Shown);
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()) + "/" + kNonUtf8Shown);
    EXPECT_EQ(Names(), QStringList{"inside"});
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(Names(), QStringList{});
    Press(Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Sub(kNonUtf8 + "/inside"));
    EXPECT_TRUE(m_sounds.empty());
}

// OK chooses the folder the user is in, not the row selected at start.
TEST_F(FolderFileDlgTest, OkChoosesTheFolderShownNotTheSelectedRow) {
    CFolderFileDlg& dlg = Open(m_tree.Path());
    ASSERT_EQ(Selected(), ".hidden");
    Click("ok");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Path());
}

// Up and Backspace go to the parent and select the folder just left;
// Backspace on the folder line edits the text; at the root Up beeps.
TEST_F(FolderFileDlgTest, UpAndBackspaceGoToTheParent) {
    Open(m_tree.Sub("plain/deep"));
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("plain/deep")));
    Click("up");
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("plain")));
    EXPECT_EQ(Selected(), "deep");
    SubFolders()->setFocus();
    Press(Qt::Key_Backspace);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()));
    EXPECT_EQ(Selected(), "plain");

    FolderLine()->setFocus();
    FolderLine()->end(false);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()).chopped(1));
    EXPECT_FALSE(m_pDlg->IsReading());

    m_pDlg.reset();
    Open("/");
    EXPECT_EQ(FolderLine()->text(), "/");
    Click("up");
    EXPECT_EQ(FolderLine()->text(), "/");
    EXPECT_EQ(m_sounds, std::vector<std::string>{"dialog-error"});
}

struct TypedCase {
    const char* pszName;
    const char* pszStart; // below the tree
    const char* pszTyped; // "@" stands for the tree's path
    const char* pszThen;  // where the user is afterwards, below the tree
    const char* pszNote;  // "@" stands for the typed path made absolute
};

class FolderFileDlgTyped : public FolderFileDlgTest, public testing::WithParamInterface<TypedCase> {
protected:
    QString Fill(const char* psz, const std::string& strWith) const {
        QString str = QString::fromUtf8(psz);
        str.replace("@", QString::fromUtf8(strWith));
        return str;
    }
};

// A path typed on the folder line and Enter: a folder is entered (relative
// paths from the folder shown, "~" for home); anything else beeps, says so
// and leaves the user where they were.
TEST_P(FolderFileDlgTyped, EnterGoesThereOrSaysWhy) {
    m_tree.MakeDir("home/mine");
    CHomeFolder home(m_tree.Sub("home"));
    const TypedCase& c = GetParam();
    CFolderFileDlg& dlg = Open(m_tree.Sub(c.pszStart));
    TypePath(Fill(c.pszTyped, m_tree.Path()));
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_TRUE(dlg.isVisible());
    const bool bRefused = *c.pszNote != '\0';
    if (!bRefused) {
        EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub(c.pszThen)));
    }
    const std::string strTarget =
        ResolveLogicalPath(m_tree.Sub(c.pszStart), Fill(c.pszTyped, m_tree.Path()).toStdString());
    EXPECT_EQ(Note(), Fill(c.pszNote, strTarget));
    EXPECT_EQ(m_sounds.size(), bRefused ? 1u : 0u);
    // OK chooses where the user is.
    if (bRefused) {
        FolderLine()->setText(Shown(m_tree.Sub(c.pszThen)));
    }
    Click("ok");
    WaitForListing();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Sub(c.pszThen));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderFileDlgTyped,
    testing::Values(
        TypedCase{"Absolute", "plain", "@/plain/deep", "plain/deep", ""},
        TypedCase{"Relative", "plain", "deep/", "plain/deep", ""},
        TypedCase{"UpByName", "plain/deep", "../../zulu9", "zulu9", ""},
        TypedCase{"BelowHome", "plain", "~/mine", "home/mine", ""},
        TypedCase{"Home", "plain", "~", "home", ""},
        TypedCase{"File", "plain", "../file.txt", "plain", "\u201C@\u201D is not a folder."},
        TypedCase{"Missing", "plain", "nowhere", "plain", "\u201C@\u201D does not exist."}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.pszName); });

// OK with a path typed but not entered goes there and chooses it; one that
// is no folder is refused and the dialog stays.
TEST_F(FolderFileDlgTest, OkWithATypedPathChoosesItOnceItIsAFolder) {
    CFolderFileDlg& dlg = Open(m_tree.Path());
    TypePath(Shown(m_tree.Sub("file.txt")));
    Click("ok");
    WaitForListing();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetFolderPath(), "");
    EXPECT_EQ(m_sounds, std::vector<std::string>{"dialog-error"});
    TypePath("plain/deep");
    Click("ok");
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Sub("plain/deep"));
}

struct ModalCase {
    const char* pszAction; // "escape", "cancel" or "ok"
    int nResult;
};

class FolderFileDlgModal : public FolderFileDlgTest,
                           public testing::WithParamInterface<ModalCase> {};

// DoModal runs its own loop: Escape and Cancel give IDCANCEL and no path,
// OK gives IDOK and the folder.
TEST_P(FolderFileDlgModal, DoModalReturnsTheChoice) {
    CFolderFileDlg dlg(nullptr);
    dlg.SetInitialDir(m_tree.Sub("plain"));
    const std::string strAction = GetParam().pszAction;
    bool bActed = false;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(WaitUntil([&] { return !dlg.IsReading(); }));
        if (strAction == "escape") {
            QTest::keyClick(&dlg, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dlg.findChild<QPushButton*>(strAction.c_str()), Qt::LeftButton);
        }
        bActed = true;
    });
    EXPECT_EQ(dlg.DoModal(), GetParam().nResult);
    EXPECT_TRUE(bActed);
    EXPECT_EQ(dlg.GetFolderPath(), GetParam().nResult == IDOK ? m_tree.Sub("plain") : "");
}

INSTANTIATE_TEST_SUITE_P(Ends, FolderFileDlgModal,
                         testing::Values(ModalCase{"escape", IDCANCEL},
                                         ModalCase{"cancel", IDCANCEL}, ModalCase{"ok", IDOK}),
                         [](const testing::TestParamInfo<ModalCase>& info) {
                             return std::string(info.param.pszAction);
                         });

// The places are the drives of the drive scan, then home; a click on one
// goes there.
TEST_F(FolderFileDlgTest, PlacesHoldTheDrivesAndHome) {
    m_tree.MakeDir("home/mine");
    CHomeFolder home(m_tree.Sub("home"));
    std::vector<std::string> expected;
    for (const CMountTable::CEntry& drive : SelectDrives(CMountTable::Read())) {
        expected.push_back(drive.strMountPoint);
    }
    ASSERT_FALSE(expected.empty());
    expected.push_back(m_tree.Sub("home"));
    std::vector<std::string> places;
    for (const CFolderFileDlg::CPlace& place : CFolderFileDlg::PlacesToStartFrom()) {
        places.push_back(place.strPath);
        EXPECT_EQ(place.bHome, places.size() == expected.size()) << place.strPath;
    }
    EXPECT_EQ(places, expected);

    Open(m_tree.Sub("plain"));
    QStringList shown;
    for (const std::string& strPlace : expected) {
        shown << Shown(strPlace);
    }
    EXPECT_EQ(Texts(Places()), shown);
    ClickItem(Places(), Shown(m_tree.Sub("home")), false);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("home")));
    EXPECT_EQ(Names(), QStringList{"mine"});
    // By keys: the first place, the first drive.
    Places()->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(expected.front()));
}

// A link to a folder is shown and entered; the path stays as walked, so
// Up comes back through the link's name, not its target's parent.
TEST_F(FolderFileDlgTest, LinksAreEnteredAndLeftByTheirNames) {
    m_tree.MakeDir("real/target/inner");
    m_tree.MakeLink("link", "real/target");
    CFolderFileDlg& dlg = Open(m_tree.Path());
    ClickItem(SubFolders(), "link", true);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("link")));
    EXPECT_EQ(Names(), QStringList{"inner"});
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("link/inner")));
    Press(Qt::Key_Backspace);
    WaitForListing();
    Press(Qt::Key_Backspace);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()));
    EXPECT_EQ(Selected(), "link");
    TypePath("link/inner/..");
    Press(Qt::Key_Return);
    WaitForListing();
    Click("ok");
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Sub("link"));
}

// A path longer than PATH_MAX is listed, left and entered again; a name
// with a line break shows as one line and comes back as its bytes.
TEST_F(FolderFileDlgTest, LongPathsAndLineBreaksInNames) {
    constexpr int kDepth = 24;
    const std::string strName(200, 'n');
    m_tree.MakeChain("chain", kDepth, strName, 1);
    std::string strDeep = m_tree.Sub("chain");
    for (int i = 0; i + 1 < kDepth; ++i) {
        strDeep += "/" + strName;
    }
    ASSERT_GT(strDeep.size(), size_t{PATH_MAX});
    m_tree.MakeDir("new\nline/x");

    Open(strDeep);
    EXPECT_EQ(Names(), QStringList{QString::fromStdString(strName)});
    Press(Qt::Key_Backspace);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(GetLogicalParent(strDeep)));
    Press(Qt::Key_Return);
    WaitForListing();
    Press(Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(Names(), QStringList{});
    Click("ok");
    EXPECT_EQ(m_pDlg->GetFolderPath(), strDeep + "/" + strName);

    CFolderFileDlg& dlg = Open(m_tree.Path());
    EXPECT_TRUE(Names().contains("new\uFFFDline"));
    ClickItem(SubFolders(), "new\uFFFDline", true);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()) + "/new\uFFFDline");
    EXPECT_EQ(Names(), QStringList{"x"});
    Click("ok");
    EXPECT_EQ(dlg.GetFolderPath(), m_tree.Sub("new\nline"));
}

// An initial folder that has gone: the dialog opens in the working folder.
TEST_F(FolderFileDlgTest, MissingInitialFolderOpensInTheWorkingFolder) {
    Open(m_tree.Sub("gone"));
    EXPECT_EQ(FolderLine()->text(), Shown(GetLogicalWorkingFolder()));
    EXPECT_EQ(Note(), "");
    EXPECT_TRUE(m_sounds.empty());
}

// Centred over its owner, at its default size, and resizable.
TEST_F(FolderFileDlgTest, CentredOverItsOwnerAndResizable) {
    QWidget owner;
    owner.setGeometry(40, 30, 700, 520);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CFolderFileDlg& dlg = Open(m_tree.Path(), &owner);
    const QPoint ptOffset = dlg.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(ptOffset.manhattanLength(), 2) << ptOffset.x() << "," << ptOffset.y();
    EXPECT_EQ(dlg.size(), QSize(560, 400));
    EXPECT_TRUE(dlg.isSizeGripEnabled());
    EXPECT_LT(dlg.minimumSize().width(), dlg.width());
    EXPECT_GT(dlg.maximumSize().width(), dlg.width());
    dlg.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(dlg.size(), QSize(800, 600));
    EXPECT_GT(SubFolders()->width(), 560 - 170);
    // Gone before its owner, which would delete it.
    m_pDlg.reset();
}

// While a folder does not answer.
struct CHungFolder {
    std::mutex mutex;
    std::condition_variable cond;
    std::string strPath;
    bool bHung = false;
    int nWaiting = 0;
};
CHungFolder g_hung;

void HangingListing(const std::string& strPath) {
    std::unique_lock lock(g_hung.mutex);
    if (!g_hung.bHung || strPath != g_hung.strPath) {
        return;
    }
    ++g_hung.nWaiting;
    g_hung.cond.wait_for(lock, 60s, [] { return !g_hung.bHung; });
    --g_hung.nWaiting;
}

class FolderFileDlgHung : public FolderFileDlgTest {
protected:
    void SetUp() override {
        FolderFileDlgTest::SetUp();
        m_tree.MakeDir("slow/inner");
        std::lock_guard lock(g_hung.mutex);
        g_hung.strPath = m_tree.Sub("slow");
        g_hung.bHung = true;
        SetSubFolderListHook(&HangingListing);
    }
    void TearDown() override {
        Release();
        // The readings that were left to themselves end too.
        EXPECT_TRUE(WaitUntil([] { return Waiting() == 0; }));
        SetSubFolderListHook(nullptr);
        FolderFileDlgTest::TearDown();
    }
    static int Waiting() {
        std::lock_guard lock(g_hung.mutex);
        return g_hung.nWaiting;
    }
    static void Release() {
        {
            std::lock_guard lock(g_hung.mutex);
            g_hung.bHung = false;
        }
        g_hung.cond.notify_all();
    }
    // Enters "slow" and waits until its reading hangs.
    void EnterSlow() const {
        const int nBefore = Waiting();
        SubFolders()->setFocus();
        Type("slow");
        ASSERT_EQ(Selected(), "slow");
        Press(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return Waiting() > nBefore; }));
    }
};

// The dialog answers while the folder hangs: it says it is reading, Up
// goes back, and the late answer is dropped, since the user moved on.
TEST_F(FolderFileDlgHung, UpWorksAndTheLateAnswerIsDropped) {
    Open(m_tree.Path());
    const QStringList top = Names();
    EnterSlow();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Sub("slow")));
    EXPECT_TRUE(m_pDlg->IsReading());
    ASSERT_TRUE(WaitUntil([&] { return Note() == "Reading the folder..."; }));
    EXPECT_EQ(Names(), QStringList{});
    bool bTimer = false;
    QTimer::singleShot(0, m_pDlg.get(), [&] { bTimer = true; });
    ASSERT_TRUE(WaitUntil([&] { return bTimer; }));

    Press(Qt::Key_Backspace);
    WaitForListing();
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()));
    EXPECT_EQ(Names(), top);
    EXPECT_EQ(Selected(), "slow");
    EXPECT_EQ(Note(), "");
    Release();
    ASSERT_TRUE(WaitUntil([] { return Waiting() == 0; }));
    // Given time, the answer of "slow" would have arrived by now.
    EXPECT_FALSE(WaitUntil([&] { return Names() != top; }, 300ms));
    EXPECT_EQ(FolderLine()->text(), Shown(m_tree.Path()));
}

// Cancel ends the dialog at once while the folder hangs, and OK chooses the
// folder the user went into; the dialog may go before its reading ends.
TEST_F(FolderFileDlgHung, CancelAndOkAnswerAtOnce) {
    CFolderFileDlg& dlg = Open(m_tree.Path());
    EnterSlow();
    Click("cancel");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.GetFolderPath(), "");

    CFolderFileDlg& again = Open(m_tree.Path());
    EnterSlow();
    Click("ok");
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.GetFolderPath(), m_tree.Sub("slow"));
    m_pDlg.reset();
    EXPECT_EQ(Waiting(), 2);
}

// Without root's right to read everything: a folder that cannot be read
// shows an empty list and says why, and can still be chosen.
TEST_F(FolderFileDlgTest, UnreadableFolderShowsTheNote) {
    m_tree.MakeDir("locked/inner");
    m_tree.Chmod("locked", 0000);
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        CFolderFileDlg& dlg = Open(m_tree.Path());
        SubFolders()->setFocus();
        Type("locked");
        Press(Qt::Key_Return);
        WaitForListing();
        std::string str = Note().toStdString() + "|" + std::to_string(Names().size()) + "|";
        Press(Qt::Key_Return);
        return str + (dlg.result() == QDialog::Accepted ? dlg.GetFolderPath() : "not chosen");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "This folder cannot be read: Permission denied.|0|" + m_tree.Sub("locked"));
}

} // namespace
