// Dialog template 159: the Parts to be Shown dialog, Japanese set (the rectangles are those of the
// English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Rows that the user may not change add WS_DISABLED to this style.
constexpr uint32_t kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;

// The colour and name boxes start disabled, so the user can't switch those two parts off; their
// check marks still have to be set by code. The three unit buttons form one radio group, opened by
// WS_GROUP on IDC_UNIT_BYTE, and just one of them stays chosen. The check boxes after them toggle
// independently, whatever group they fall in.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "BUTTON", "項目", BS_GROUPBOX, 8, 4, 78, 106},
    {IDC_PART_COLOR, "BUTTON", "色見本(&B)", kCheckStyle | WS_DISABLED, 16, 16, 64, 10},
    {IDC_PART_SIZE, "BUTTON", "サイズ(&F)", kCheckStyle, 16, 32, 64, 10},
    {IDC_PART_ALLOC, "BUTTON", "割り当て(&A)", kCheckStyle, 16, 48, 64, 10},
    {IDC_PART_FILES, "BUTTON", "ファイル数(&L)", kCheckStyle, 16, 64, 64, 10},
    {IDC_PART_FOLDERS, "BUTTON", "フォルダ数(&D)", kCheckStyle, 16, 78, 64, 10},
    {IDC_PART_NAME, "BUTTON", "フォルダ名(&N)", kCheckStyle | WS_DISABLED, 16, 94, 64, 10},
    {IDC_STATIC, "BUTTON", "サイズ", BS_GROUPBOX, 92, 4, 118, 58},
    {IDC_UNIT_BYTE, "BUTTON", "Byte", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 102, 16, 30, 10},
    {IDC_UNIT_KB, "BUTTON", "KB", BS_AUTORADIOBUTTON, 102, 32, 30, 10},
    {IDC_UNIT_MB, "BUTTON", "MB", BS_AUTORADIOBUTTON, 102, 48, 30, 10},
    {IDC_SHOW_SIZE, "BUTTON", "サイズ表示(&S)", kCheckStyle, 140, 16, 64, 10},
    {IDC_SHOW_PERCENT, "BUTTON", "割合表示(&P)", kCheckStyle, 140, 32, 64, 10},
    {IDC_STATIC, "BUTTON", "フォルダ名", BS_GROUPBOX, 92, 64, 118, 28},
    {IDC_FULL_PATH, "BUTTON", "フルパス表示(&U)", kCheckStyle, 102, 76, 74, 10},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 92, 98, 56, 12},
    {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 154, 98, 56, 12},
};

} // namespace

// The right-hand boxes and the Cancel button end at x 210 (92 + 118 and 154 + 56), 8 units short
// of the width.
extern const CDialogTemplate kDialog159Ja = {
    IDD_SHOWN_PARTS,
    218,
    117,
    "Arial",
    8,
    "表示する項目",
    0,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls,
    std::size(kControls),
};
