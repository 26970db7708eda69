// Dialog template 159: the Parts to be Shown dialog.

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Each check box is a tab stop of its own, unlike the radio buttons below, where only the first
// one is.
constexpr uint32_t kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;

// WS_GROUP on "Byte" starts the radio group in which choosing one unit clears the others. The
// group boxes share IDC_STATIC, so CTextOverlay finds them by their English text, and a reworded
// title here needs the same change in an overlay entry for it. The right column ends at 92 + 118 =
// 210, as does Cancel at 154 + 56; the buttons end at 98 + 12 = 110, level with the Parts box at 4
// + 106.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "BUTTON", "Parts", BS_GROUPBOX, 8, 4, 78, 106},
    {IDC_PART_COLOR, "BUTTON", "Color &Box", kCheckStyle | WS_DISABLED, 16, 16, 64, 10},
    {IDC_PART_SIZE, "BUTTON", "&File Size", kCheckStyle, 16, 32, 64, 10},
    {IDC_PART_ALLOC, "BUTTON", "&Allocation Size", kCheckStyle, 16, 48, 64, 10},
    {IDC_PART_FILES, "BUTTON", "Fi&le Number", kCheckStyle, 16, 64, 64, 10},
    {IDC_PART_FOLDERS, "BUTTON", "Fol&der Number", kCheckStyle, 16, 78, 64, 10},
    {IDC_PART_NAME, "BUTTON", "Folder &Name", kCheckStyle | WS_DISABLED, 16, 94, 64, 10},
    {IDC_STATIC, "BUTTON", "Size", BS_GROUPBOX, 92, 4, 118, 58},
    {IDC_UNIT_BYTE, "BUTTON", "Byte", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 102, 15, 30, 10},
    {IDC_UNIT_KB, "BUTTON", "KB", BS_AUTORADIOBUTTON, 102, 26, 30, 10},
    {IDC_UNIT_MB, "BUTTON", "MB", BS_AUTORADIOBUTTON, 102, 37, 30, 10},
    {IDC_UNIT_AUTO, "BUTTON", "Auto", BS_AUTORADIOBUTTON, 102, 48, 30, 10},
    {IDC_SHOW_SIZE, "BUTTON", "Show &Size", kCheckStyle, 140, 15, 64, 10},
    {IDC_SHOW_PERCENT, "BUTTON", "Show &Percent", kCheckStyle, 140, 26, 64, 10},
    {IDC_STATIC, "BUTTON", "Folder Name", BS_GROUPBOX, 92, 64, 118, 28},
    {IDC_FULL_PATH, "BUTTON", "Show F&ull Path", kCheckStyle, 102, 76, 74, 10},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 92, 98, 56, 12},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 154, 98, 56, 12},
};

} // namespace

// A const at namespace scope is local to its file unless declared extern, which lets other files
// link to this template.
extern const CDialogTemplate kDialog159 = {
    IDD_SHOWN_PARTS,
    218,
    117,
    "Arial",
    8,
    "Parts to be Shown",
    0,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls,
    std::size(kControls),
};
