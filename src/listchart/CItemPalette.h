#pragma once

#include "platform/Win32Types.h"

// The sixteen colours that mark child i of a folder, in the list's colour box and in the pie
// chart alike. Stateless; item 16 takes the colour of item 0.
class CItemPalette {
public:
    static constexpr int COLOR_COUNT = 16;

    COLORREF GetColor(int nIndex) const;

    // The one instance the folder list and the chart share.
    static const CItemPalette& Global();
};
