/*
 * Answers colour and metric queries by index, looking first in a table of overrides. Colours
 * without one come from the dark-palette rules when the application palette is dark, and
 * otherwise, or when those rules have no entry, from a table mixing fixed caption colours with
 * palette roles. Metrics without one are the primary screen's size or fixed numbers. The palette
 * and the screen are read at each call, so a change shows at the next query.
 */
#include "platform/ui/SystemMetrics.h"

#include "platform/ui/GdiConvert.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

std::map<int, COLORREF>& ColorOverrides() {
    static std::map<int, COLORREF> overrides;
    return overrides;
}

std::map<int, int>& MetricOverrides() {
    static std::map<int, int> overrides;
    return overrides;
}

// Relative luminance of a colour (sRGB channels made linear, weighted as the eye sees them).
double Luminance(const QColor& color) {
    // Undoes the sRGB curve for one channel, 0 to 255 becoming 0 to 1. The three weights sum to 1,
    // so black gives 0 and white 1.
    const auto linear = [](int nChannel) {
        const double d = nChannel / 255.0;
        return d <= 0.04045 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double dA = Luminance(a);
    const double dB = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the ratio
    // runs from 1 (equal) to 21 (black and white).
    return (std::max(dA, dB) + 0.05) / (std::min(dA, dB) + 0.05);
}

// A dark desktop palette: its window text is lighter than its window.
bool IsDark(const QPalette& palette) {
    // Compares luminances, as Contrast cannot tell which of the two is lighter. Equal ones count
    // as light.
    return Luminance(palette.color(QPalette::Window)) <
           Luminance(palette.color(QPalette::WindowText));
}

// The text colour as the palette gives it when it is readable on back (a contrast of 4.5:1
// at least), otherwise black or white, whichever stands out more.
QColor Readable(const QColor& text, const QColor& back) {
    constexpr double kMinContrast = 4.5;
    if (Contrast(text, back) >= kMinContrast) {
        return text;
    }
    // The contrasts with black and with white multiply to 21, so the larger is at least 4.58 and
    // the fallback meets the minimum too. White text on grey 128 has about 3.95 and is replaced by
    // black, which has about 5.3.
    return Contrast(Qt::black, back) >= Contrast(Qt::white, back) ? QColor(Qt::black)
                                                                  : QColor(Qt::white);
}

// Under a dark palette the title bar takes the palette's selection colours (active) and its
// button colours (inactive) in place of the classic ones, and every text colour is made
// readable on its background; a light palette keeps the classic table.
std::optional<COLORREF> DarkPaletteColor(const QPalette& palette, int nIndex) {
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor button = palette.color(QPalette::Button);
    switch (nIndex) {
    case COLOR_ACTIVECAPTION:
        return FromQColor(highlight);
    case COLOR_INACTIVECAPTION:
        return FromQColor(button);
    case COLOR_CAPTIONTEXT:
    // Active captions are filled with the highlight colour here, so caption text and selected text
    // share one background and one answer.
    case COLOR_HIGHLIGHTTEXT:
        return FromQColor(Readable(palette.color(QPalette::HighlightedText), highlight));
    // Names the Inactive group because color() with a role alone reads the palette's current
    // group.
    case COLOR_INACTIVECAPTIONTEXT:
        return FromQColor(
            Readable(palette.color(QPalette::Inactive, QPalette::ButtonText), button));
    // Checked against Base, which is what COLOR_WINDOW returns, not against the palette's Window
    // role that IsDark looks at.
    case COLOR_WINDOWTEXT:
        return FromQColor(Readable(palette.color(QPalette::Text), palette.color(QPalette::Base)));
    case COLOR_BTNTEXT:
        return FromQColor(Readable(palette.color(QPalette::ButtonText), button));
    // No value sends the caller on to the common table, so backgrounds such as COLOR_HIGHLIGHT and
    // COLOR_BTNFACE still come from the same palette roles the texts were checked against.
    default:
        return std::nullopt;
    }
}

} // namespace

COLORREF GetSysColor(int nIndex) {
    auto it = ColorOverrides().find(nIndex);
    // An override is returned as it stands, ahead of the dark rules and without a readability
    // check.
    if (it != ColorOverrides().end()) {
        return it->second;
    }
    const QPalette palette = QApplication::palette();
    if (IsDark(palette)) {
        if (const std::optional<COLORREF> color = DarkPaletteColor(palette, nIndex)) {
            return *color;
        }
    }
    switch (nIndex) {
    case COLOR_ACTIVECAPTION:
        return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
        return RGB(128, 128, 128);
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_INACTIVECAPTIONTEXT:
        return RGB(192, 192, 192);
    case COLOR_WINDOW:
        return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT:
        return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return FromQColor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE:
        return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW:
        return FromQColor(palette.color(QPalette::Dark));
    case COLOR_BTNTEXT:
        return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return FromQColor(palette.color(QPalette::Light));
    case COLOR_3DDKSHADOW:
        return FromQColor(palette.color(QPalette::Shadow));
    case COLOR_3DLIGHT:
        return FromQColor(palette.color(QPalette::Midlight));
    default:
        // An unknown index gives black, the same value as a real black, so callers cannot detect
        // it.
        return RGB(0, 0, 0);
    }
}

int GetSystemMetrics(int nIndex) {
    auto it = MetricOverrides().find(nIndex);
    if (it != MetricOverrides().end()) {
        return it->second;
    }
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    case SM_CXSCREEN:
        // Without a primary screen the size falls back to 1024 by 768.
        return pScreen != nullptr ? pScreen->geometry().width() : 1024;
    case SM_CYSCREEN:
        return pScreen != nullptr ? pScreen->geometry().height() : 768;
    case SM_CYCAPTION:
        // From here on the metrics are constants that do not follow the desktop's style or
        // scaling.
        return 19;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

void OverrideSysColor(int nIndex, long long nValue) {
    // Any negative value removes the override; 0 is stored, since it is a valid colour (black).
    if (nValue < 0) {
        ColorOverrides().erase(nIndex);
    } else {
        ColorOverrides()[nIndex] = static_cast<COLORREF>(nValue);
    }
}

void OverrideSystemMetric(int nIndex, long long nValue) {
    // Same convention as for colours: 0 overrides the metric with 0, a negative value brings back
    // the built-in answer, and removing an absent entry does nothing.
    if (nValue < 0) {
        MetricOverrides().erase(nIndex);
    } else {
        MetricOverrides()[nIndex] = static_cast<int>(nValue);
    }
}
