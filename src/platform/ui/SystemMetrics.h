#pragma once

#include "platform/Win32Types.h"

// The system colours and metrics, from one table derived from the
// application's palette and primary screen (the classic values where the
// palette has no counterpart; under a dark palette the title bar follows the
// palette too, and every text colour is readable on its background). Tests
// may override single entries.

enum SysColorIndex : int {
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

enum SysMetricIndex : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CYCAPTION = 4,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXSIZE = 30,
    SM_CYSIZE = 31,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
};

COLORREF GetSysColor(int nIndex);
int GetSystemMetrics(int nIndex);

// Replaces one colour or metric until reset (tests); -1 as value resets it.
void OverrideSysColor(int nIndex, long long nValue);
void OverrideSystemMetric(int nIndex, long long nValue);
