// Dialog template 100: the About box.

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/RightsNotice.h"

#include <iterator>

namespace {

// Each row gives id, class, text, style and then x, y, width and height. The labels end at x 124
// (39 + 85) and the value fields start at 127. Those fields hold only a unit, " KB" or " %", so
// the figure has to be written in at run time, through the field's own id. Rows with IDC_STATIC
// share one id and can't be told apart by it.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "STATIC", "#128", SS_ICON, 11, 13, 18, 20},
    {IDC_STATIC, "STATIC", "Tormaven Version 2.11", SS_CENTER, 39, 9, 160, 8},
    {IDC_STATIC, "STATIC", RIGHTS_NOTICE_LINE1, SS_LEFT, 39, 22, 160, 8},
    {IDC_STATIC, "STATIC", RIGHTS_NOTICE_LINE2, SS_LEFT, 39, 31, 160, 8},
    {IDC_STATIC, "STATIC", "", SS_ETCHEDHORZ, 10, 46, 198, 1},
    {IDC_STATIC, "STATIC", "Total Physical Memory:", SS_LEFT, 39, 54, 85, 8},
    {IDC_TOTAL_PHYS, "STATIC", " KB", SS_LEFT, 127, 54, 52, 8},
    {IDC_STATIC, "STATIC", "Available Pysical Memory:", SS_LEFT, 39, 64, 85, 8},
    {IDC_AVAIL_PHYS, "STATIC", " KB", SS_LEFT, 127, 64, 52, 8},
    {IDC_STATIC, "STATIC", "Free GDI Resources:", SS_LEFT, 39, 74, 85, 8},
    {IDC_GDI_RESOURCES, "STATIC", " %", SS_LEFT, 127, 74, 52, 8},
    {IDC_STATIC, "STATIC", "Free USER Resources:", SS_LEFT, 39, 84, 85, 8},
    {IDC_USER_RESOURCES, "STATIC", " %", SS_LEFT, 127, 84, 52, 8},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 81, 100, 56, 12},
};

} // namespace

// A const at namespace scope is private to its file in C++; extern lets other files link to it.
extern const CDialogTemplate kDialog100 = {
    IDD_ABOUTBOX,
    219,
    119,
    "Arial",
    9,
    "About Tormaven",
    0,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls,
    std::size(kControls),
};
