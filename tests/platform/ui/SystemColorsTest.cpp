// The system colour table under a dark desktop palette: it follows the palette, and every
// text colour is readable on the background it is drawn on.

#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"
#include "support/DarkPalettes.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// Text colours and the backgrounds they are drawn on.
constexpr std::pair<int, int> kTextOnBackground[] = {
    {COLOR_WINDOWTEXT, COLOR_WINDOW},
    {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT},
    {COLOR_BTNTEXT, COLOR_BTNFACE},
    {COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION},
    {COLOR_INACTIVECAPTIONTEXT, COLOR_INACTIVECAPTION},
};

class SystemColorsTest : public testing::Test {
protected:
    void SetUp() override { m_saved = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(m_saved); }
    QPalette m_saved;
};

QColor Sys(int nIndex) {
    return ToQColor(GetSysColor(nIndex));
}

// A colour as "#rrggbb", as the table holds it.
std::string Name(const QColor& color) {
    return color.name().toStdString();
}

TEST_F(SystemColorsTest, ADarkPaletteIsFollowedAndEveryTextIsReadable) {
    for (const QPalette& palette : DarkPalettes()) {
        QApplication::setPalette(palette);
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        EXPECT_EQ(Name(Sys(COLOR_WINDOW)), Name(palette.color(QPalette::Base)));
        EXPECT_EQ(Name(Sys(COLOR_BTNFACE)), Name(palette.color(QPalette::Button)));
        EXPECT_EQ(Name(Sys(COLOR_HIGHLIGHT)), Name(palette.color(QPalette::Highlight)));
        EXPECT_EQ(Name(Sys(COLOR_ACTIVECAPTION)), Name(palette.color(QPalette::Highlight)));
        EXPECT_EQ(Name(Sys(COLOR_INACTIVECAPTION)), Name(palette.color(QPalette::Button)));
        EXPECT_EQ(Name(Sys(COLOR_BTNSHADOW)), Name(palette.color(QPalette::Dark)));
        for (const auto& [nText, nBack] : kTextOnBackground) {
            EXPECT_GE(ContrastRatio(Sys(nText), Sys(nBack)), 4.5)
                << nText << " " << Sys(nText).name().toStdString() << " on "
                << Sys(nBack).name().toStdString();
        }
    }
}

// A readable text keeps the palette's own colour; only a dim one is replaced.
TEST_F(SystemColorsTest, ReadableTextsKeepThePalettesColours) {
    const QPalette palette = DarkPalettes()[1];
    QApplication::setPalette(palette);
    EXPECT_EQ(Name(Sys(COLOR_WINDOWTEXT)), Name(palette.color(QPalette::Text)));
    EXPECT_EQ(Name(Sys(COLOR_BTNTEXT)), Name(palette.color(QPalette::ButtonText)));
    // Near-white on light blue is not readable: black is.
    EXPECT_EQ(Name(Sys(COLOR_HIGHLIGHTTEXT)), Name(QColor(Qt::black)));
}

// A light palette keeps the classic title bar.
TEST_F(SystemColorsTest, ALightPaletteKeepsTheClassicTitleBar) {
    QApplication::setPalette(QPalette(QColor(212, 208, 200), QColor(212, 208, 200)));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_CAPTIONTEXT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTION), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTIONTEXT), RGB(192, 192, 192));
}

} // namespace
