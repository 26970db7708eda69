// Folder names in many scripts are drawn in the list with real glyphs, through Qt's font
// fallback from the list's own font, and their widths are those of the glyphs drawn.

#include "engine/CDirInfo.h"
#include "engine/SortOrder.h"
#include "listchart/CFolderListHost.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/SystemMetrics.h"
#include "support/CTempTree.h"
#include "support/GlyphCoverage.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// One name per script, with the family fontconfig is expected to find it in.
constexpr const char* kScriptNames[] = {
    "日本語のフォルダ",     // Japanese: kanji, hiragana, katakana
    "简体中文文件夹",       // Chinese (simplified)
    "한국어 폴더",          // Korean
    "Папка Ёжик",           // Cyrillic
    "Φάκελος Ωμέγα",        // Greek
    "مجلد الصور",           // Arabic
    "\U0001F4C1\U0001F389", // emoji: file folder, party popper
};

// The helper itself sees a box: an unassigned code point and a private-use one have no glyph
// in any font of the machine, and the characters around them are not blamed.
TEST(GlyphCoverage, ReportsOnlyTheCharactersWithoutAGlyph) {
    QFont font("Arial");
    font.setPointSize(8);
    EXPECT_EQ(MissingGlyphs(QString::fromUtf8("a\u0378b"), font).toStdString(), "\u0378");
    EXPECT_EQ(MissingGlyphs(QString::fromUtf8("x\U0010FFFDy"), font).toStdString(), "\U0010FFFD");
    EXPECT_EQ(MissingGlyphs("Arial", font).toStdString(), "");
}

TEST(ScriptNames, EveryScriptHasGlyphsInTheListFont) {
    CFolderListHost host;
    for (const char* pszName : kScriptNames) {
        const QString strName = QString::fromUtf8(pszName);
        EXPECT_EQ(MissingGlyphs(strName, host.m_pList->font()).toStdString(), "") << pszName;
    }
    // The Latin of the list stays in the list's own face ("Arial" is Liberation Sans).
    EXPECT_EQ(FamiliesUsed("Name", host.m_pList->font()), QStringList{"Liberation Sans"});
}

TEST(ScriptNames, TheListDrawsEveryNameWithinItsMeasuredWidth) {
    CTempTree tree;
    for (const char* pszName : kScriptNames) {
        tree.MakeFile(std::string(pszName) + "/f", 1);
    }
    auto pRoot = std::make_unique<CDirInfo>(nullptr, tree.Path(), false, true, 0);
    pRoot->TotalUp(0);
    pRoot->Sort(SORT_NAME_ASC);
    CFolderListHost host(700, 200);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    const QImage image = host.GrabList();
    const QFontMetrics fm(host.m_pList->font());
    const RECT rcHead = host.m_pHeader->GetItemRect(host.m_pHeader->GetItemCount() - 1);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    ASSERT_EQ(pRoot->GetChildCount(), static_cast<int>(std::size(kScriptNames)));
    for (int nRow = 0; nRow < pRoot->GetChildCount(); ++nRow) {
        const QString strName = QString::fromStdString(pRoot->GetChild(nRow)->GetName());
        EXPECT_EQ(MissingGlyphs(strName, host.m_pList->font()).toStdString(), "")
            << strName.toStdString();
        const RECT rcRow = host.m_pList->GetItemRect(nRow);
        const int nLeft = rcHead.left + fm.horizontalAdvance("A") / 2;
        const int nAdvance = fm.horizontalAdvance(strName);
        ASSERT_LT(nLeft + nAdvance + 2, image.width());
        // Ink from the start of the name to near the end of its measured advance, none beyond.
        int nInkLeft = -1;
        int nInkRight = -1;
        for (int x = rcHead.left; x < image.width(); ++x) {
            for (int y = rcRow.top; y < rcRow.bottom; ++y) {
                if ((image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u)) {
                    nInkLeft = nInkLeft < 0 ? x : nInkLeft;
                    nInkRight = x;
                }
            }
        }
        EXPECT_GE(nInkLeft, nLeft - 1) << strName.toStdString();
        EXPECT_LE(nInkLeft, nLeft + 3) << strName.toStdString();
        EXPECT_LE(nInkRight, nLeft + nAdvance + 1) << strName.toStdString();
        EXPECT_GE(nInkRight, nLeft + nAdvance * 3 / 4) << strName.toStdString();
    }
}

} // namespace
