/*
 * Gives each child index one of sixteen fixed colours, starting over after the last, through one
 * shared instance.
 */
#include "listchart/CItemPalette.h"

namespace {

constexpr COLORREF kColors[CItemPalette::COLOR_COUNT] = {
    RGB(0, 255, 255),   RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0),
    RGB(128, 128, 128), RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128),   RGB(192, 192, 192),
};

} // namespace

COLORREF CItemPalette::GetColor(int nIndex) const {
    // The mask acts as a modulo because the count is a power of two: 17 gives 1, and -1 gives 15
    // rather than an index before the table.
    return kColors[static_cast<unsigned>(nIndex) & (COLOR_COUNT - 1)];
}

const CItemPalette& CItemPalette::Global() {
    static const CItemPalette palette;
    return palette;
}
