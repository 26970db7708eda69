// The star indicator on Qt's offscreen platform: its size and place in a
// larger and a smaller placeholder, the banner drawn 1:1 or stretched, the
// stars' launches and flights (ticks driven by the test, with seeded
// random numbers), stopping, and nothing drawn while minimised.

#include "dialogs/CIndicatorWnd.h"
#include "dialogs/CStar.h"
#include "platform/CNotSupportedException.h"
#include "platform/ui/IconResources.h"
#include "res/IndicatorImages.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr uint32_t kStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_GROUP;
constexpr int kIcon = 32;

// The bounding box of the banner's yellow title.
QRect YellowBox(const QImage& image) {
    QRect rc;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.red() > 200 && color.green() > 180 && color.blue() < 100) {
                rc |= QRect(x, y, 1, 1);
            }
        }
    }
    return rc;
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

class IndicatorWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterResources();
        m_parent.resize(400, 200);
        m_parent.show();
    }

    // An indicator in the placeholder rc of the parent.
    CIndicatorWnd& Make(const RECT& rc, uint32_t nSeed = 7) {
        m_pIndicator = std::make_unique<CIndicatorWnd>(&m_parent, rc, 1016, kStyle, nSeed);
        return *m_pIndicator;
    }
    CIndicatorWnd& MakeBannerSized(uint32_t nSeed = 7) {
        return Make(RECT{10, 10, 10 + BANNER_WIDTH, 10 + BANNER_HEIGHT}, nSeed);
    }

    static void Ticks(CIndicatorWnd& indicator, int nTicks) {
        for (int i = 0; i < nTicks; ++i) {
            indicator.OnTimer(IDT_STARS);
        }
    }

    QImage Banner() const { return Rgb(LoadBannerBitmap()); }

    QWidget m_parent;
    std::unique_ptr<CIndicatorWnd> m_pIndicator;
};

struct Placeholder {
    const char* pszName;
    RECT rc;
    QRect expected;
};

void PrintTo(const Placeholder& placeholder, std::ostream* pOut) {
    *pOut << placeholder.pszName;
}

class IndicatorPlacement : public IndicatorWndTest,
                           public ::testing::WithParamInterface<Placeholder> {};

// Larger than the banner: the banner's size, centred, 1:1. Smaller: the
// placeholder's size, the whole banner stretched over it.
TEST_P(IndicatorPlacement, TakesTheSmallerSizeCentredAndShowsTheWholeBanner) {
    const Placeholder& placeholder = GetParam();
    CIndicatorWnd& indicator = Make(placeholder.rc);
    EXPECT_EQ(indicator.geometry(), placeholder.expected);
    EXPECT_FALSE(indicator.isEnabled());
    EXPECT_TRUE(indicator.isVisible());
    EXPECT_EQ(indicator.GetDlgCtrlID(), 1016);
    const QImage shown = Rgb(indicator.grab().toImage());
    const QImage banner = Banner();
    if (shown.size() == banner.size()) {
        EXPECT_EQ(shown, banner);
        return;
    }
    // The title keeps its place in proportion: neither cut off nor moved.
    const QRect rcBanner = YellowBox(banner);
    const QRect rcShown = YellowBox(shown);
    ASSERT_FALSE(rcBanner.isEmpty());
    const double dx = static_cast<double>(shown.width()) / banner.width();
    const double dy = static_cast<double>(shown.height()) / banner.height();
    EXPECT_NEAR(rcShown.left(), rcBanner.left() * dx, 2);
    EXPECT_NEAR(rcShown.right(), rcBanner.right() * dx, 2);
    EXPECT_NEAR(rcShown.top(), rcBanner.top() * dy, 2);
    EXPECT_NEAR(rcShown.bottom(), rcBanner.bottom() * dy, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Placeholders, IndicatorPlacement,
    ::testing::Values(Placeholder{"Larger", RECT{10, 20, 310, 120}, QRect(46, 39, 228, 62)},
                      Placeholder{"LargerByOddAmounts", RECT{0, 0, 233, 65}, QRect(2, 1, 228, 62)},
                      Placeholder{"Exact", RECT{5, 5, 233, 67}, QRect(5, 5, 228, 62)},
                      // The main window's placeholder, 130 x 36 dialog units of Arial 8.
                      Placeholder{"Smaller", RECT{321, 12, 516, 66}, QRect(321, 12, 195, 54)},
                      Placeholder{"NarrowerButTaller", RECT{0, 0, 150, 100},
                                  QRect(0, 19, 150, 62)}),
    [](const ::testing::TestParamInfo<Placeholder>& info) {
        return std::string(info.param.pszName);
    });

TEST_F(IndicatorWndTest, WithoutAParentThereIsNoWindow) {
    EXPECT_THROW(CIndicatorWnd(nullptr, RECT{0, 0, 300, 100}, 1016, kStyle, 1),
                 CNotSupportedException);
}

TEST_F(IndicatorWndTest, OneStarPerTickStartsAboveTheAreaUpToSixteen) {
    CIndicatorWnd& indicator = MakeBannerSized();
    indicator.StartStars();
    EXPECT_TRUE(indicator.IsRunning());
    EXPECT_EQ(indicator.GetStarCount(), 0);
    for (int nTick = 1; nTick <= 20; ++nTick) {
        Ticks(indicator, 1);
        ASSERT_EQ(indicator.GetStarCount(), std::min(nTick, MAX_STARS));
        if (nTick > MAX_STARS) {
            continue;
        }
        // The star launched at this tick, one step after its launch.
        const CStar& star = indicator.GetStar(nTick - 1);
        const int x0 = star.m_x + star.m_nSpeedX;
        const int y0 = star.m_y - star.m_nSpeedY;
        EXPECT_GE(x0, 0);
        EXPECT_LE(x0, BANNER_WIDTH + BANNER_HEIGHT);
        EXPECT_GE(y0, -kIcon / 2 - kIcon);
        EXPECT_LE(y0, -kIcon);
        EXPECT_EQ(star.m_rcArea, (RECT{0, 0, BANNER_WIDTH, BANNER_HEIGHT}));
    }
}

TEST_F(IndicatorWndTest, FirstTickShowsNoStarAndLaterTicksDo) {
    CIndicatorWnd& indicator = MakeBannerSized();
    const QImage banner = Banner();
    indicator.StartStars();
    EXPECT_EQ(Rgb(indicator.grab().toImage()), banner);
    Ticks(indicator, 1);
    // One step after a launch at least one icon height above the top, at
    // most six rows of the icon can reach into the window.
    const QImage first = Rgb(indicator.GetBuffer().toImage());
    EXPECT_EQ(first.copy(0, 6, BANNER_WIDTH, BANNER_HEIGHT - 6),
              banner.copy(0, 6, BANNER_WIDTH, BANNER_HEIGHT - 6));
    Ticks(indicator, 30);
    const QImage later = Rgb(indicator.grab().toImage());
    EXPECT_NE(later, banner);
    EXPECT_EQ(later, Rgb(indicator.GetBuffer().toImage()));
}

// Stars that leave to the left or the bottom come back from above, so over
// a long run every star stays near the area.
TEST_F(IndicatorWndTest, StarsThatLeaveAreLaunchedAgain) {
    CIndicatorWnd& indicator = MakeBannerSized();
    indicator.StartStars();
    std::set<int> relaunched;
    std::array<int, MAX_STARS> lastY{};
    for (int nTick = 0; nTick < 500; ++nTick) {
        Ticks(indicator, 1);
        for (int i = 0; i < indicator.GetStarCount(); ++i) {
            const CStar& star = indicator.GetStar(i);
            ASSERT_EQ(star.m_nSpeedX, star.m_nSpeedY);
            ASSERT_GE(star.m_x, -kIcon - 6);
            ASSERT_LE(star.m_y, BANNER_HEIGHT + 6);
            ASSERT_GE(star.m_y, -kIcon / 2 - kIcon + 1);
            if (nTick > MAX_STARS && star.m_y < lastY[static_cast<size_t>(i)]) {
                relaunched.insert(i);
            }
            lastY[static_cast<size_t>(i)] = star.m_y;
        }
    }
    EXPECT_EQ(relaunched.size(), static_cast<size_t>(MAX_STARS));
}

TEST_F(IndicatorWndTest, TheSameSeedFliesTheSameStars) {
    auto positions = [this](uint32_t nSeed) {
        CIndicatorWnd& indicator = MakeBannerSized(nSeed);
        indicator.StartStars();
        Ticks(indicator, 40);
        std::vector<std::array<int, 4>> stars;
        for (int i = 0; i < indicator.GetStarCount(); ++i) {
            const CStar& star = indicator.GetStar(i);
            stars.push_back({star.m_nKind, star.m_x, star.m_y, star.m_nSpeedX});
        }
        return stars;
    };
    EXPECT_EQ(positions(42), positions(42));
    EXPECT_NE(positions(42), positions(43));
}

// Over many launches: 80 % yellow stars, 19 % red ones, 1 % rockets; every
// speed from 1 to 6; starts over the area's width plus its height and from
// 1.5 to 1 icon heights above it.
TEST_F(IndicatorWndTest, LaunchesSpreadOverKindsSpeedsAndPlaces) {
    StarRandom random(12345);
    const RECT rcArea{0, 0, 195, 54};
    CStar star;
    constexpr int kLaunches = 100000;
    std::array<int, STAR_KIND_COUNT> kinds{};
    std::set<int> speeds;
    int xMin = 1 << 30;
    int xMax = -(1 << 30);
    int yMin = 1 << 30;
    int yMax = -(1 << 30);
    for (int i = 0; i < kLaunches; ++i) {
        star.Launch(rcArea, random);
        ++kinds[static_cast<size_t>(star.m_nKind)];
        ASSERT_EQ(star.m_nSpeedX, star.m_nSpeedY);
        speeds.insert(star.m_nSpeedX);
        xMin = std::min(xMin, star.m_x);
        xMax = std::max(xMax, star.m_x);
        yMin = std::min(yMin, star.m_y);
        yMax = std::max(yMax, star.m_y);
    }
    EXPECT_NEAR(kinds[0] / double(kLaunches), 0.80, 0.01);
    EXPECT_NEAR(kinds[1] / double(kLaunches), 0.19, 0.01);
    EXPECT_NEAR(kinds[2] / double(kLaunches), 0.01, 0.002);
    EXPECT_EQ(speeds, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(xMin, 0);
    EXPECT_EQ(xMax, 195 + 54);
    EXPECT_EQ(yMin, -48);
    EXPECT_EQ(yMax, -32);
}

TEST_F(IndicatorWndTest, StopBringsBackThePlainBannerAndAStartBeginsAfresh) {
    CIndicatorWnd& indicator = MakeBannerSized();
    const QImage banner = Banner();
    indicator.StartStars();
    Ticks(indicator, 40);
    ASSERT_NE(Rgb(indicator.grab().toImage()), banner);
    indicator.StopStars();
    EXPECT_FALSE(indicator.IsRunning());
    EXPECT_EQ(indicator.GetStarCount(), 0);
    EXPECT_TRUE(indicator.GetBuffer().isNull());
    EXPECT_EQ(Rgb(indicator.grab().toImage()), banner);
    // A second stop and a tick after the stop change nothing.
    indicator.StopStars();
    Ticks(indicator, 3);
    EXPECT_EQ(indicator.GetStarCount(), 0);
    EXPECT_EQ(Rgb(indicator.grab().toImage()), banner);
    indicator.StartStars();
    Ticks(indicator, 1);
    ASSERT_EQ(indicator.GetStarCount(), 1);
    EXPECT_LE(indicator.GetStar(0).m_y - indicator.GetStar(0).m_nSpeedY, -kIcon);
}

TEST_F(IndicatorWndTest, NothingIsDrawnWhileTheWindowIsMinimised) {
    CIndicatorWnd& indicator = MakeBannerSized();
    indicator.StartStars();
    Ticks(indicator, 30);
    const QImage before = indicator.GetBuffer().toImage();
    m_parent.showMinimized();
    ASSERT_TRUE(m_parent.isMinimized());
    const int yBefore = indicator.GetStar(0).m_y;
    Ticks(indicator, 10);
    // The stars fly on, the frame stays as it was.
    EXPECT_NE(indicator.GetStar(0).m_y, yBefore);
    EXPECT_EQ(indicator.GetBuffer().toImage(), before);
    m_parent.showNormal();
    ASSERT_FALSE(m_parent.isMinimized());
    Ticks(indicator, 1);
    EXPECT_NE(indicator.GetBuffer().toImage(), before);
}

TEST_F(IndicatorWndTest, StarIconsLiveAsLongAsSomeStar) {
    EXPECT_FALSE(CStar::AreIconsLoaded());
    {
        MakeBannerSized();
        EXPECT_TRUE(CStar::AreIconsLoaded());
        const CIndicatorWnd second(&m_parent, RECT{0, 0, 100, 40}, 1017, kStyle, 1);
        m_pIndicator.reset();
        EXPECT_TRUE(CStar::AreIconsLoaded());
    }
    EXPECT_FALSE(CStar::AreIconsLoaded());
}

// The three kinds' icons: 32 x 32, each its own picture, with the head of
// the shooting stars at the lower left.
TEST_F(IndicatorWndTest, StarIconsAreThreePicturesFlyingToTheLowerLeft) {
    std::set<std::vector<QRgb>> pictures;
    for (const StarKind& kind : kStarKinds) {
        const QImage icon = LoadIconResource(kind.nIconID)
                                .pixmap(kIcon, kIcon)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(kIcon, kIcon)) << kind.nIconID;
        pictures.insert(
            std::vector<QRgb>(reinterpret_cast<const QRgb*>(icon.constBits()),
                              reinterpret_cast<const QRgb*>(icon.constBits()) + kIcon * kIcon));
        EXPECT_EQ(qAlpha(icon.pixel(kIcon - 1, kIcon - 1)), 0) << "lower right is clear";
        if (kind.nIconID != IDI_ROCKET) {
            EXPECT_EQ(qAlpha(icon.pixel(10, 22)), 255) << "head at the lower left";
        }
    }
    EXPECT_EQ(pictures.size(), 3U);
}

} // namespace
