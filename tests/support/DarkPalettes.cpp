/*
 * Supplies fixed dark palettes and measures how readable one colour is on another. ContrastRatio
 * reduces each colour to a relative luminance, built from its linearised channels, and compares
 * the two.
 */
#include "support/DarkPalettes.h"

#include <algorithm>
#include <cmath>

namespace {

QPalette MakePalette(QColor window, QColor windowText, QColor base, QColor text, QColor button,
                     QColor buttonText, QColor highlight, QColor highlightedText) {
    // The constructor derives the roles not set below, such as the bevel shades, from these two
    // colours. Each setColor then covers all colour groups, so disabled text looks like active
    // text.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

double Channel(int n) {
    const double d = n / 255.0;
    // Levels 0 to 10 take the linear branch. Level 53 gives d = 0.208 and a result of about 0.036.
    return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& c) {
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

} // namespace

std::vector<QPalette> DarkPalettes() {
    return {
        MakePalette(QColor(53, 53, 53), Qt::white, QColor(42, 42, 42), Qt::white,
                    QColor(53, 53, 53), Qt::white, QColor(42, 130, 218), Qt::white),
        MakePalette(QColor(49, 54, 59), QColor(252, 252, 252), QColor(35, 38, 41),
                    QColor(252, 252, 252), QColor(49, 54, 59), QColor(252, 252, 252),
                    QColor(61, 174, 233), QColor(252, 252, 252)),
        MakePalette(QColor(30, 30, 30), QColor(120, 120, 120), QColor(20, 20, 20),
                    QColor(90, 90, 90), QColor(45, 45, 45), QColor(100, 100, 100),
                    QColor(120, 120, 120), QColor(150, 150, 150)),
    };
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double dA = RelativeLuminance(a);
    const double dB = RelativeLuminance(b);
    // Ordering by luminance makes the arguments interchangeable. White on black gives 1.05 / 0.05
    // = 21, equal colours give 1.
    return (std::max(dA, dB) + 0.05) / (std::min(dA, dB) + 0.05);
}
