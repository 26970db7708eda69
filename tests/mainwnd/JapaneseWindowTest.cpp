// The main window in the resource set the locale chooses: Japanese texts under a Japanese
// locale, English otherwise, and folder names in any script drawn with real glyphs.

#include "TormavenDlgFixture.h"

#include "res/ResourceLanguage.h"
#include "support/CLocaleVariables.h"
#include "support/FileBytes.h"
#include "support/GlyphCoverage.h"

#include <QAction>
#include <QFontInfo>
#include <QMenuBar>

namespace {

class JapaneseWindowTest : public TormavenDlgTest {
protected:
    void TearDown() override {
        // The chosen resource set outlives the window, so after the base's teardown English is
        // registered again for tests that run later in the same process.
        TormavenDlgTest::TearDown();
        SetResourceLanguage(ResourceLanguage::English);
        RegisterResources();
    }
    // Chooses the set as the program's start does, under LANG=pszLang.
    static void StartUnder(const char* pszLang) {
        // Being a named object, this lives until the function returns, so LanguageFromLocale runs
        // while it is in force. An unnamed temporary would be gone before the next statement.
        const CLocaleVariables variables(nullptr, nullptr, pszLang);
        SetResourceLanguage(LanguageFromLocale());
        RegisterResources();
    }
    std::vector<std::string> MenuBarTexts() const {
        std::vector<std::string> texts;
        for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
            texts.push_back(pAction->text().toStdString());
        }
        return texts;
    }
};

TEST_F(JapaneseWindowTest, TheLocaleChoosesMenusLabelsMessagesAndTheTitleFace) {
    const struct {
        const char* pszLang;
        std::vector<std::string> menus;
        std::string strCurrentLabel;
        std::string strStart;
        std::string strMissingFolderBox;
        std::string strCaptionFace; // first face of string 18, for a title with Japanese in it
        std::string strDrawnFamily;
    } cases[] = {
        {"ja_JP.UTF-8",
         {"ファイル(&F)", "編集(&E)", "オプション(&O)", "ヘルプ(&H)"},
         "現在",
         "開始(&S)...",
         "フォルダにアクセスできませんでした。",
         "IPA Pゴシック",
         "IPAPGothic"},
        {"C",
         {"&File", "&Edit", "&Option", "&Help"},
         "Current",
         "&Start...",
         "Failed to access the folder.",
         "Arial",
         "Liberation Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLang);
        // The set is chosen before Open makes the window, whose texts come from it. The Japanese
        // case runs first, so the second one also shows that the set can be changed back within
        // one process.
        StartUnder(c.pszLang);
        CTempTree tree;
        tree.MakeFile("写真/a.jpg", 1000);
        Open(tree.Path());
        EXPECT_EQ(MenuBarTexts(), c.menus);
        EXPECT_EQ(Value(IDC_LABEL_CURRENT), c.strCurrentLabel);
        EXPECT_EQ(StartText(), c.strStart);
        // family() tells the face that was asked for, QFontInfo the one the system matched to it.
        // In the C case Arial is asked for and Liberation Sans is what gets drawn.
        const QFont caption = m_pDlg->CreateCaptionFont(tree.Sub("写真"));
        EXPECT_EQ(caption.family().toStdString(), c.strCaptionFace);
        const QString strDrawn = QFontInfo(caption).family();
        // One Japanese face can be reported under its English or its Japanese family name, so
        // either is accepted for it; the C case has to match exactly.
        EXPECT_TRUE(
            strDrawn.toStdString() == c.strDrawnFamily ||
            (c.strDrawnFamily == "IPAPGothic" && strDrawn == QStringLiteral("IPA Pゴシック")))
            << strDrawn.toStdString();
        // The title and the status panel's folder have glyphs for every character.
        EXPECT_EQ(
            MissingGlyphs(QString::fromStdString(m_pDlg->GetWindowText()), caption).toStdString(),
            "");
        const QWidget* pCurrent = m_pDlg->GetDlgItem(IDC_CURRENT);
        EXPECT_EQ(MissingGlyphs(QString::fromStdString(Value(IDC_CURRENT)), pCurrent->font())
                      .toStdString(),
                  "");
        m_pDlg.reset();

        // Cleared so that the comparison with a one-element vector below counts the boxes of the
        // second window alone, which is started on a folder that does not exist.
        m_boxes.clear();
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->m_strStartFolderArg = tree.Sub("missing");
        m_pDlg->Create();
        QApplication::processEvents();
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.strMissingFolderBox});
        m_pDlg.reset();
    }
}

// A saved scan that cannot be read says why in the set's own words, with
// the file's name.
TEST_F(JapaneseWindowTest, AScanCutShortIsRefusedInTheLocalesWords) {
    const struct {
        const char* pszLang;
        std::string strWords;
    } cases[] = {
        {"ja_JP.UTF-8", "\xE3\x81\xAF\xE9\x80\x94\xE4\xB8\xAD\xE3\x81\xA7"}, // "は途中で"
        {"C", " is cut short"},
    };
    CTempTree files;
    const std::string strFile = files.Sub("cut.tmscan");
    // The length is given because the last of the eight bytes is zero: built from the bare
    // literal, the string would stop before it and hold seven bytes.
    WriteBytes(strFile, std::string("TMSCAN\x01\x00", 8));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLang);
        StartUnder(c.pszLang);
        m_boxes.clear();
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = strFile;
        m_pDlg->Create();
        // The refusal may arrive after Create has returned, so the test waits for it. The wait is
        // an ASSERT because m_boxes[0] is read next.
        ASSERT_TRUE(WaitUntil([this] { return !m_boxes.empty(); }));
        EXPECT_NE(m_boxes[0].find(c.strWords), std::string::npos) << m_boxes[0];
        EXPECT_NE(m_boxes[0].find(strFile), std::string::npos) << m_boxes[0];
        EXPECT_EQ(m_pDlg->m_pCalc, nullptr);
        m_pDlg.reset();
    }
}

} // namespace
