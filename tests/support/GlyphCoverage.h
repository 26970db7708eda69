#pragma once

#include <QFont>
#include <QString>

// The characters of strText that come out as the missing-glyph box when strText is laid out
// in font: each character is shaped on its own, through Qt's font fallback, and a glyph run
// that holds glyph 0 of its raw font marks the character as missing. QFontMetrics::inFont
// asks only the primary font; this asks every font the drawing would use.
QString MissingGlyphs(const QString& strText, const QFont& font);

// The families of the raw fonts that strText's glyph runs use, in the order of the runs.
QStringList FamiliesUsed(const QString& strText, const QFont& font);
