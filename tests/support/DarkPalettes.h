#pragma once

#include <QPalette>
#include <vector>

// Dark desktop palettes of the kinds people use: a neutral grey one whose selection is a
// mid blue under white text, a blue-grey one with a light blue selection, and one whose
// texts are too dim for their backgrounds.
std::vector<QPalette> DarkPalettes();

// WCAG contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);
