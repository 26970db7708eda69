#include "platform/ui/SystemMetrics.h"

#include "platform/ui/GdiConvert.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <map>

namespace {

std::map<int, COLORREF>& ColorOverrides() {
    static std::map<int, COLORREF> overrides;
    return overrides;
}

std::map<int, int>& MetricOverrides() {
    static std::map<int, int> overrides;
    return overrides;
}

} // namespace

COLORREF GetSysColor(int nIndex) {
    auto it = ColorOverrides().find(nIndex);
    if (it != ColorOverrides().end()) {
        return it->second;
    }
    const QPalette palette = QApplication::palette();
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
        return pScreen != nullptr ? pScreen->geometry().width() : 1024;
    case SM_CYSCREEN:
        return pScreen != nullptr ? pScreen->geometry().height() : 768;
    case SM_CYCAPTION:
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
    if (nValue < 0) {
        ColorOverrides().erase(nIndex);
    } else {
        ColorOverrides()[nIndex] = static_cast<COLORREF>(nValue);
    }
}

void OverrideSystemMetric(int nIndex, long long nValue) {
    if (nValue < 0) {
        MetricOverrides().erase(nIndex);
    } else {
        MetricOverrides()[nIndex] = static_cast<int>(nValue);
    }
}
