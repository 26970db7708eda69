// Dialog template 157: the Title Bar Gradation dialog, Japanese set (the rectangles are those of
// the English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// One style for the three sliders. It holds no range: limits and position are set by messages at
// run time.
constexpr uint32_t kTrackBarStyle = TBS_AUTOTICKS | TBS_ENABLESELRANGE | WS_TABSTOP;

// The slider rows are 20 units apart (12, 32, 52), their labels 2 units lower. The end labels,
// such as "1" and "100", are mere text and must agree with the ranges set at run time. Row order
// matters: WS_GROUP starts a radio group that runs to the next WS_GROUP. Without it on
// IDC_BASE_LEFT, choosing a side would clear the choice between automatic and specific colour. A
// label with an access key must likewise stand before its control, since the key moves the focus
// onward from the label.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "BUTTON", "グラデーション", BS_GROUPBOX, 8, 4, 252, 68},
    {IDC_STATIC, "STATIC", "色の段階数(&R)", SS_LEFT, 16, 14, 58, 8},
    {IDC_STATIC, "STATIC", "1", SS_RIGHT, 74, 14, 18, 8},
    {IDC_GRAD_NUM, "msctls_trackbar32", "", kTrackBarStyle, 94, 12, 130, 16},
    {IDC_STATIC, "STATIC", "100", SS_LEFT, 226, 14, 26, 8},
    {IDC_STATIC, "STATIC", "色の範囲(&V)", SS_LEFT, 16, 34, 58, 8},
    {IDC_STATIC, "STATIC", "0%", SS_RIGHT, 74, 34, 18, 8},
    {IDC_VALID_NUM, "msctls_trackbar32", "", kTrackBarStyle, 94, 32, 130, 16},
    {IDC_STATIC, "STATIC", "100%", SS_LEFT, 226, 34, 26, 8},
    {IDC_STATIC, "STATIC", "塗る領域(&A)", SS_LEFT, 16, 54, 58, 8},
    {IDC_STATIC, "STATIC", "0%", SS_RIGHT, 74, 54, 18, 8},
    {IDC_GRAD_AREA, "msctls_trackbar32", "", kTrackBarStyle, 94, 52, 130, 16},
    {IDC_STATIC, "STATIC", "100%", SS_LEFT, 226, 54, 26, 8},
    {IDC_STATIC, "BUTTON", "パレット(&P)", BS_GROUPBOX, 8, 74, 86, 28},
    {IDC_USE_PALETTE, "BUTTON", "使用する", BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP, 20, 86, 54,
     10},
    {IDC_STATIC, "BUTTON", "基点側の色(&C)", BS_GROUPBOX, 100, 74, 160, 28},
    {IDC_AUTO_COLOR, "BUTTON", "自動", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 110, 86, 32, 10},
    {IDC_SPECIFIC_COLOR, "BUTTON", "指定", BS_AUTORADIOBUTTON, 154, 86, 42, 10},
    {IDC_COLOR_SETTING, "BUTTON", "設定...", BS_PUSHBUTTON | WS_TABSTOP, 202, 84, 49, 14},
    {IDC_STATIC, "BUTTON", "基点側(&B)", BS_GROUPBOX, 8, 104, 116, 28},
    {IDC_BASE_LEFT, "BUTTON", "左", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 18, 116, 44, 10},
    {IDC_BASE_RIGHT, "BUTTON", "右", BS_AUTORADIOBUTTON, 70, 116, 44, 10},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 138, 114, 50, 14},
    {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 204, 114, 50, 14},
};

} // namespace

// The group boxes end at x 260 (8 + 252), which leaves the same margin of 8 on the right as on the
// left.
extern const CDialogTemplate kDialog157Ja = {
    IDD_GRADATION,
    268,
    138,
    "Arial",
    8,
    "タイトル バーのグラデーション",
    0,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls,
    std::size(kControls),
};
