// The Japanese resource set: chosen from the locale, with the English set's ids, rectangles
// and styles, and texts that fit their controls.

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/CMenuTemplate.h"
#include "res/CTextOverlay.h"
#include "res/JapaneseTexts.h"
#include "res/ResourceIds.h"
#include "res/ResourceLanguage.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "support/CLocaleVariables.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyle>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Each id here needs a text in both sets; the string test walks the list and stops at the first
// one without. IDS_HELP_LANGUAGE_NOTE stays out because its English text is empty, and it is
// checked on its own.
constexpr int kStringIds[] = {
    IDS_UNINSTALL_DONE,
    IDS_FAILED_TO_OPEN,
    IDS_UNINSTALL_IGNORE_ERRORS,
    IDS_RECALCULATE,
    IDS_FAILED_TO_ACCESS,
    IDS_NETWORK_COMPUTERS,
    IDS_NO_FOLDER,
    IDS_START,
    IDS_STOP,
    IDS_TEXT_FILTER,
    IDS_COL_FILE_SIZE,
    IDS_COL_NAME,
    IDS_NA,
    IDS_MY_COMPUTER,
    IDS_EXPAND,
    IDS_STOP_EXPAND,
    IDS_STARTING_FOLDER,
    IDS_CAPTION_FONTS,
    IDS_TITLE_SUFFIX,
    IDS_COULDNT_INVOKE,
    IDS_UNIT_FILE,
    IDS_UNIT_CLUSTER,
    IDS_UNIT_COMPRESSED,
    IDS_COL_ALLOCATION,
    IDS_COL_FOLDERS,
    IDS_COL_FILES,
    IDS_UNABLE_TO_UNINSTALL,
    IDS_CONFIRM_UNINSTALL,
    IDS_REMOVE_PACKAGE,
    IDS_TIP_CURRENT,
    IDS_TIP_HEADER,
    IDS_TIP_START,
    IDS_TIP_UP,
    IDS_TIP_DOWN,
    IDS_TIP_FREE_SIZE,
    IDS_TIP_DISK_SIZE,
    IDS_TIP_FILE_SIZE,
    IDS_TIP_FREE_RATIO,
    IDS_TIP_SLACK_SIZE,
    IDS_TIP_SLACK_RATIO,
    IDS_TIP_ALLOC_SIZE,
    IDS_TIP_ALLOC_RATIO,
    IDS_TIP_FILES,
    IDS_TIP_FOLDERS,
    IDS_TIP_APPLIED_UNIT,
    IDS_TIP_SPECIFIED_UNIT,
    IDS_LOGIN_CAPTION,
    IDS_BAD_SERVER_NAME,
    IDS_PICKER_CAPTION,
    IDS_PICKER_FOLDER,
    IDS_PICKER_UP,
    IDS_PICKER_DRIVE,
    IDS_PICKER_SUB_FOLDERS,
    IDS_PICKER_OK,
    IDS_PICKER_CANCEL,
    IDS_PICKER_NOT_A_FOLDER,
    IDS_PICKER_MISSING,
    IDS_PICKER_CANNOT_OPEN,
    IDS_PICKER_UNREADABLE,
    IDS_PICKER_INCOMPLETE,
    IDS_PICKER_READING,
    IDS_PICKER_LOOKING,
    IDS_COL_CHANGE,
    IDS_CHANGE_NEW,
    IDS_CHANGE_REMOVED,
    IDS_SCAN_SAVE_FILTER,
    IDS_SCAN_OPEN_FILTER,
    IDS_SCAN_CAPTION,
    IDS_SCAN_SAVE_FAILED,
    IDS_SCAN_CANNOT_READ,
    IDS_SCAN_NOT_A_SCAN,
    IDS_SCAN_UNKNOWN_VERSION,
    IDS_SCAN_TRUNCATED,
    IDS_SCAN_DAMAGED,
    IDS_SCAN_OUT_OF_MEMORY,
    IDS_COMPARE_DIFFERENT,
    IDS_UNIT_ASSUMED,
};

// The dialogs with a Japanese template of their own. IDD_ABOUTBOX must stay out: both sets return
// the same template for it, so the ASSERT_NE in the rectangle test would stop there.
constexpr int kTranslatedDialogs[] = {IDD_TORMAVEN_DIALOG, IDD_FOLDER_TREE, IDD_GRADATION,
                                      IDD_SHOWN_PARTS,     IDD_LOGIN,       IDD_NET_SERVERS};

// Each test leaves the English set registered, as every other test expects it.
class JapaneseResourcesTest : public testing::Test {
protected:
    // googletest runs this even when an ASSERT has ended the test early, so the Japanese set does
    // not leak into the next test.
    void TearDown() override { Use(ResourceLanguage::English); }
    static void Use(ResourceLanguage nLanguage) {
        // The language is set first, so that the registration after it runs with the new choice.
        SetResourceLanguage(nLanguage);
        RegisterResources();
    }
};

TEST(ResourceLanguage, TheFirstLocaleVariableSetDecides) {
    // The three variables stand in order of precedence, and null means not set. The first one that
    // is neither null nor empty decides, even if it is not Japanese: "C" in the first column gives
    // English although the last column says "ja_JP.UTF-8".
    const struct {
        const char* pszAll;
        const char* pszMessages;
        const char* pszLang;
        ResourceLanguage nExpected;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", ResourceLanguage::Japanese},
        {nullptr, nullptr, "ja", ResourceLanguage::Japanese},
        {nullptr, nullptr, "ja_JP.eucJP", ResourceLanguage::Japanese},
        {nullptr, nullptr, "C", ResourceLanguage::English},
        {nullptr, nullptr, "en_US.UTF-8", ResourceLanguage::English},
        {nullptr, nullptr, "fr_FR.UTF-8", ResourceLanguage::English},
        {nullptr, nullptr, nullptr, ResourceLanguage::English},
        {"C", nullptr, "ja_JP.UTF-8", ResourceLanguage::English},
        {"ja_JP.UTF-8", "C", "C", ResourceLanguage::Japanese},
        {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", ResourceLanguage::Japanese},
        {nullptr, "C.UTF-8", "ja_JP.UTF-8", ResourceLanguage::English},
        // An empty variable counts as not set.
        {"", "", "ja_JP.UTF-8", ResourceLanguage::Japanese},
        {"", "ja_JP.UTF-8", "C", ResourceLanguage::Japanese},
        // Only the beginning counts.
        {nullptr, nullptr, "en_JP.UTF-8", ResourceLanguage::English},
        {nullptr, nullptr, "JA_JP", ResourceLanguage::English},
    };
    for (const auto& c : cases) {
        // Built anew for each row and alive during the call, so that LanguageFromLocale reads this
        // row's variables.
        CLocaleVariables variables(c.pszAll, c.pszMessages, c.pszLang);
        EXPECT_EQ(LanguageFromLocale(), c.nExpected)
            << (c.pszAll ? c.pszAll : "-") << " " << (c.pszMessages ? c.pszMessages : "-") << " "
            << (c.pszLang ? c.pszLang : "-");
    }
}

// The same ids in both tables, the same inserts and caption tabs, and a different text
// wherever the English one has a word of English in it.
TEST_F(JapaneseResourcesTest, EveryStringExistsInBothSetsWithTheSameInserts) {
    // Finds what the program itself interprets in a text: "%1" with an optional one-letter format,
    // tabs, line ends and bars. For "%1!s! of %2\t" the captures are "%1!s!", "%2" and the tab.
    const QRegularExpression inserts(QStringLiteral("%[0-9](![a-z]!)?|\\t|\\r\\n|\\|"));
    for (int nId : kStringIds) {
        Use(ResourceLanguage::English);
        // The QString holds its own copy, so the English text can still be compared after the
        // other set is registered.
        const QString strEnglish = QString::fromUtf8(GetResourceString(nId));
        Use(ResourceLanguage::Japanese);
        const QString strJapanese = QString::fromUtf8(GetResourceString(nId));
        // An id without a text yields an empty string, as the check of 99999 below shows, so this
        // also catches an id missing from the table.
        ASSERT_FALSE(strEnglish.isEmpty()) << nId;
        ASSERT_FALSE(strJapanese.isEmpty()) << nId;
        QStringList english;
        QStringList japanese;
        for (auto it = inserts.globalMatch(strEnglish); it.hasNext();) {
            english << it.next().captured();
        }
        for (auto it = inserts.globalMatch(strJapanese); it.hasNext();) {
            japanese << it.next().captured();
        }
        // The lists are compared in order: a translation that puts %2 before %1 fails even though
        // it has both inserts.
        EXPECT_EQ(japanese, english) << nId;
        // A mnemonic the Japanese way: the letter in brackets after the words.
        if (strEnglish.contains('&')) {
            // Only the form is checked here, so "&Stop" is satisfied by any capital letter in
            // brackets. ExpectSameMenus also compares the letter.
            EXPECT_TRUE(strJapanese.contains(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)"))))
                << strJapanese.toStdString();
        }
    }
    Use(ResourceLanguage::Japanese);
    EXPECT_STREQ(GetResourceString(IDS_FAILED_TO_ACCESS), "フォルダにアクセスできませんでした。");
    // The sets differ only in the face before the tab; the one after it is Arial in both.
    EXPECT_STREQ(GetResourceString(IDS_CAPTION_FONTS), "IPA Pゴシック\tArial");
    // An unknown id gives an empty string and not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(GetResourceString(99999), "");
    // The help file is English: the Japanese set says so above it, the English one says nothing.
    EXPECT_STRNE(GetResourceString(IDS_HELP_LANGUAGE_NOTE), "");
    Use(ResourceLanguage::English);
    EXPECT_STREQ(GetResourceString(IDS_HELP_LANGUAGE_NOTE), "");
    EXPECT_STREQ(GetResourceString(IDS_FAILED_TO_ACCESS), "Failed to access the folder.");
    EXPECT_STREQ(GetResourceString(IDS_CAPTION_FONTS), "Arial\tArial");
}

// The title bar's Japanese face is installed: it resolves to itself, not to a substitute.
TEST(JapaneseCaptionFace, IsAnInstalledProportionalGothic) {
    const QFont font(QStringLiteral("IPA Pゴシック"));
    // Qt silently substitutes another font for a missing family, and QFontInfo reports the one
    // really used. The face may be reported under its Latin or its Japanese name, so both are
    // accepted.
    EXPECT_TRUE(QFontInfo(font).family() == "IPAPGothic" ||
                QFontInfo(font).family() == QStringLiteral("IPA Pゴシック"))
        << QFontInfo(font).family().toStdString();
    EXPECT_FALSE(QFontInfo(font).fixedPitch());
}

// Walks both menus in step and calls itself for each popup. strPath grows by the English text at
// each level and only serves to name the item in a failure message: "&Go" under "&File" is
// reported as "/&File/&Go".
void ExpectSameMenus(const CMenuItemTemplate* pEnglish, size_t nEnglish,
                     const CMenuItemTemplate* pJapanese, size_t nJapanese,
                     const std::string& strPath) {
    // This must come before the loop, which indexes both arrays by the English count. A failed
    // ASSERT leaves only this call, so the levels above go on with their next item.
    ASSERT_EQ(nJapanese, nEnglish) << strPath;
    for (size_t i = 0; i < nEnglish; ++i) {
        const CMenuItemTemplate& e = pEnglish[i];
        const CMenuItemTemplate& j = pJapanese[i];
        const std::string strItem = strPath + "/" + e.pszText;
        EXPECT_EQ(j.nId, e.nId) << strItem;
        EXPECT_EQ(j.dwFlags, e.dwFlags) << strItem;
        const QString strEnglish = QString::fromUtf8(e.pszText);
        const QString strJapanese = QString::fromUtf8(j.pszText);
        // The same key text after the tab, and the same mnemonic letter in brackets.
        EXPECT_EQ(strJapanese.section('\t', 1), strEnglish.section('\t', 1)) << strItem;
        // The letter after the ampersand is raised to upper case, so "E&xit" asks for "(&X)" in
        // the Japanese text. An English text that already has its mnemonic in brackets goes to the
        // other branch.
        const qsizetype nAmp = strEnglish.indexOf('&');
        if (nAmp >= 0 && !strEnglish.contains(QStringLiteral("(&"))) {
            const QString strMnemonic = QStringLiteral("(&%1)").arg(strEnglish[nAmp + 1].toUpper());
            // Only the part before the tab is looked at, since the key text would otherwise hide
            // the ending. The dots of an item such as "&Open..." come after the bracket:
            // "(&O)...".
            EXPECT_TRUE(strJapanese.section('\t', 0, 0).endsWith(strMnemonic) ||
                        strJapanese.section('\t', 0, 0).endsWith(strMnemonic + "..."))
                << strJapanese.toStdString();
        } else {
            // Here only the presence of a mnemonic is compared. An item without one in English, a
            // separator for instance, must have none in Japanese either.
            EXPECT_EQ(strJapanese.contains('&'), strEnglish.contains('&')) << strItem;
        }
        if (e.pItems != nullptr) {
            ExpectSameMenus(e.pItems, e.nItems, j.pItems, j.nItems, strItem);
        }
    }
}

TEST_F(JapaneseResourcesTest, TheMenuHasTheEnglishItemsCommandsAndMnemonics) {
    Use(ResourceLanguage::English);
    // Fetched before the switch and read after it, so registering the Japanese set has to leave
    // this template alive.
    const CMenuTemplate* pEnglish = FindMenuTemplate(IDR_MAINFRAME);
    Use(ResourceLanguage::Japanese);
    const CMenuTemplate* pJapanese = FindMenuTemplate(IDR_MAINFRAME);
    // If both were the same object, comparing ids and flags would prove nothing.
    ASSERT_NE(pEnglish, pJapanese);
    ExpectSameMenus(pEnglish->pItems, pEnglish->nItems, pJapanese->pItems, pJapanese->nItems, "");
    EXPECT_STREQ(pJapanese->pItems[0].pszText, "ファイル(&F)");
}

// Every Japanese text names an item that the English templates and menu have.
TEST_F(JapaneseResourcesTest, EveryTextOfTheOverlayMatchesAnItem) {
    // The overlay finds items by their English texts, so it has to be applied to the English
    // templates.
    Use(ResourceLanguage::English);
    CTextOverlay overlay(JapaneseTexts());
    for (int nId : kTranslatedDialogs) {
        // The result is dropped; what counts is which entries found an item. One overlay goes
        // through all the dialogs and the menu before Unused is asked, because an entry is left
        // over only if none of them had its item.
        overlay.Apply(*FindDialogTemplate(nId));
    }
    overlay.Apply(*FindMenuTemplate(IDR_MAINFRAME));
    for (const COverlayText& text : overlay.Unused()) {
        ADD_FAILURE() << "no item for " << text.nResourceId << "/" << text.nId << " "
                      << (text.pszEnglish ? text.pszEnglish : "") << ": " << text.pszText;
    }
}

// Items that share an id are told apart by their English text; the rest keep their own.
TEST(TextOverlay, ReplacesTheTextsOfItsTableAndNothingElse) {
    // Two controls share IDC_STATIC, and only one of them has a matching row in the table, so the
    // id alone cannot decide which text is replaced.
    constexpr CControlTemplate kControls[] = {
        {IDC_STATIC, "STATIC", "&Name:", SS_LEFT, 0, 0, 10, 10},
        {IDC_STATIC, "STATIC", "&Size:", SS_LEFT, 0, 10, 10, 10},
        {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON, 0, 20, 10, 10},
        {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON, 20, 20, 10, 10},
    };
    const CDialogTemplate dialog = {7, 40, 40, "Arial", 8, "Caption", 0, 0, kControls, 4};
    // Static because kBar is constexpr and stores the address of kPopup, which is a constant
    // expression only for an object with static storage.
    static constexpr CMenuItemTemplate kPopup[] = {{"&Go", 5, 0, nullptr, 0},
                                                   {"", 0, MF_SEPARATOR, nullptr, 0}};
    static constexpr CMenuItemTemplate kBar[] = {{"&File", 0, MF_POPUP, kPopup, 2}};
    const CMenuTemplate menu = {9, kBar, 1};
    // Each row gives the resource, the item, the English text to match and the new text. A null
    // English text matches by id alone. kOverlayCaption and kOverlayPopup take the item's place
    // for a dialog caption and for a popup, which has no command id.
    constexpr COverlayText kTable[] = {
        {7, IDC_STATIC, "&Size:", "大きさ(&S):"},
        {7, IDCANCEL, nullptr, "キャンセル"},
        {7, kOverlayCaption, nullptr, "見出し"},
        {9, kOverlayPopup, "&File", "ファイル(&F)"},
        {9, 5, nullptr, "移動(&G)"},
        {7, IDC_STATIC, "&Gone:", "なし"},
    };
    CTextOverlay overlay(kTable);
    const CDialogTemplate* pDialog = overlay.Apply(dialog);
    ASSERT_EQ(pDialog->nControls, 4u);
    EXPECT_STREQ(pDialog->pszCaption, "見出し");
    // It has the same id as the "&Size:" row but another English text, so it stays.
    EXPECT_STREQ(pDialog->pControls[0].pszText, "&Name:");
    EXPECT_STREQ(pDialog->pControls[1].pszText, "大きさ(&S):");
    EXPECT_STREQ(pDialog->pControls[2].pszText, "OK");
    EXPECT_STREQ(pDialog->pControls[3].pszText, "キャンセル");
    EXPECT_EQ(QRect(pDialog->pControls[3].x, pDialog->pControls[3].y, pDialog->pControls[3].cx,
                    pDialog->pControls[3].cy),
              QRect(20, 20, 10, 10));
    const CMenuTemplate* pMenu = overlay.Apply(menu);
    EXPECT_STREQ(pMenu->pItems[0].pszText, "ファイル(&F)");
    EXPECT_STREQ(pMenu->pItems[0].pItems[0].pszText, "移動(&G)");
    EXPECT_EQ(pMenu->pItems[0].pItems[0].nId, 5);
    EXPECT_EQ(pMenu->pItems[0].pItems[1].dwFlags, MF_SEPARATOR);
    EXPECT_STREQ(dialog.pControls[1].pszText, "&Size:") << "the source stays as it was";
    const std::vector<COverlayText> unused = overlay.Unused();
    // Five of the six rows found their item; "&Gone:" names the right dialog and id, but no
    // control has that text.
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_STREQ(unused[0].pszEnglish, "&Gone:");
}

// Width in pixels that a control's text needs, beside the control's own parts.
int NeededWidth(const CControlTemplate& control, const QFontMetrics& metrics) {
    QString strText = QString::fromUtf8(control.pszText);
    // The ampersand marks the mnemonic and takes no room: "大きさ(&S):" is measured as "大きさ(S):".
    strText.remove('&');
    const int nText = metrics.horizontalAdvance(strText);
    // Compared as a string, because comparing the two pointers would compare addresses.
    if (std::string(control.pszClass) != "BUTTON") {
        return nText;
    }
    const QStyle* pStyle = QApplication::style();
    // The low four bits of a Win32 button style hold its kind; the other style bits are masked off
    // so that they cannot hide it.
    switch (control.dwStyle & 0x0F) {
    case BS_AUTOCHECKBOX:
    case BS_AUTORADIOBUTTON:
        return pStyle->pixelMetric(QStyle::PM_IndicatorWidth) +
               pStyle->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + nText;
    case BS_GROUPBOX:
        // Leaves one average character free on each side of the title.
        return nText + 2 * metrics.averageCharWidth();
    default:
        return nText + 4;
    }
}

// Same ids, classes, styles and rectangles as the English templates; every text fits its
// rectangle in the template's font.
TEST_F(JapaneseResourcesTest, DialogsKeepTheEnglishRectanglesAndTheirTextsFit) {
    std::map<int, const CDialogTemplate*> english;
    Use(ResourceLanguage::English);
    for (int nId : kTranslatedDialogs) {
        // FindDialogTemplate answers for the registered set, so all the English templates are
        // collected before the switch.
        english[nId] = FindDialogTemplate(nId);
    }
    const CDialogTemplate* pAbout = FindDialogTemplate(IDD_ABOUTBOX);
    Use(ResourceLanguage::Japanese);
    EXPECT_EQ(FindDialogTemplate(IDD_ABOUTBOX), pAbout) << "the About box stays English";
    for (int nId : kTranslatedDialogs) {
        const CDialogTemplate* pE = english[nId];
        const CDialogTemplate* pJ = FindDialogTemplate(nId);
        ASSERT_NE(pJ, pE) << nId;
        EXPECT_EQ(pJ->cx, pE->cx);
        EXPECT_EQ(pJ->cy, pE->cy);
        EXPECT_STREQ(pJ->pszFont, pE->pszFont);
        EXPECT_EQ(pJ->nPointSize, pE->nPointSize);
        EXPECT_EQ(pJ->dwStyle, pE->dwStyle);
        EXPECT_EQ(pJ->nMenuId, pE->nMenuId);
        // Guards the loop below, which uses the Japanese count to index both arrays.
        ASSERT_EQ(pJ->nControls, pE->nControls) << nId;
        QFont font(QString::fromUtf8(pJ->pszFont));
        font.setPointSize(pJ->nPointSize);
        const QFontMetrics metrics(font);
        // A horizontal dialog unit is a quarter of the font's average character width. With an
        // average of 6 pixels, a control of cx 40 is 40 * 6 / 4 = 60 pixels wide.
        const int nBaseX = metrics.averageCharWidth();
        for (size_t i = 0; i < pJ->nControls; ++i) {
            const CControlTemplate& e = pE->pControls[i];
            const CControlTemplate& j = pJ->pControls[i];
            EXPECT_EQ(j.nId, e.nId) << nId << " " << e.pszText;
            EXPECT_STREQ(j.pszClass, e.pszClass);
            EXPECT_EQ(j.dwStyle, e.dwStyle) << nId << " " << e.pszText;
            EXPECT_EQ(QRect(j.x, j.y, j.cx, j.cy), QRect(e.x, e.y, e.cx, e.cy))
                << nId << " " << e.pszText;
            // An empty text needs no room, and one left in English is not a matter of translation,
            // so neither is measured.
            if (*j.pszText == '\0' || std::string(j.pszText) == e.pszText) {
                continue;
            }
            // The text is measured as a single line, and the division rounds the room down, so the
            // check errs on the strict side.
            EXPECT_LE(NeededWidth(j, metrics), j.cx * nBaseX / 4)
                << nId << " " << j.pszText << " (" << e.pszText << ")";
        }
    }
}

} // namespace
