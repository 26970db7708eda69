/*
 * Shapes text with QTextLayout and inspects the glyph runs, whose raw fonts already reflect
 * fallback. MissingGlyphs shapes each grapheme cluster separately, while FamiliesUsed shapes the
 * whole string once.
 */
#include "support/GlyphCoverage.h"

#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {

QList<QGlyphRun> GlyphRuns(const QString& strText, const QFont& font) {
    QTextLayout layout(strText, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

bool HasMissingGlyph(const QString& strText, const QFont& font) {
    const QList<QGlyphRun> runs = GlyphRuns(strText, font);
    // Text that yields no run at all counts as missing.
    if (runs.isEmpty()) {
        return true;
    }
    for (const QGlyphRun& run : runs) {
        if (!run.rawFont().isValid() || run.glyphIndexes().contains(0)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString MissingGlyphs(const QString& strText, const QFont& font) {
    // Grapheme by grapheme, so that an emoji with its variation selector stays whole.
    QString strMissing;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, strText);
    qsizetype nStart = 0;
    // The finder starts at 0, so the first boundary found ends the first cluster; nStart trails
    // one boundary behind.
    while (finder.toNextBoundary() != -1) {
        const QString strCluster = strText.mid(nStart, finder.position() - nStart);
        nStart = finder.position();
        // Blank clusters are passed over, as whitespace may draw nothing and would then be
        // reported missing.
        if (!strCluster.trimmed().isEmpty() && HasMissingGlyph(strCluster, font)) {
            strMissing += strCluster;
        }
    }
    return strMissing;
}

QStringList FamiliesUsed(const QString& strText, const QFont& font) {
    QStringList families;
    for (const QGlyphRun& run : GlyphRuns(strText, font)) {
        // One entry per run, so a family can repeat.
        families << run.rawFont().familyName();
    }
    return families;
}
