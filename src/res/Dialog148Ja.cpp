// Dialog template 148: the folder tree dialog, Japanese set (the rectangles are those of the
// English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// The box toggles itself when clicked; the dialog's code only has to set and read its state.
constexpr uint32_t kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;

// The folder field and the tree both end at x 258 (46 + 212 and 8 + 250). TVS_SHOWSELALWAYS keeps
// the chosen folder marked when the focus moves to a button.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "STATIC", "場所(&F):", SS_LEFT, 8, 8, 32, 8},
    {IDC_TREE_FOLDER, "STATIC", "", SS_LEFT | SS_SUNKEN, 46, 7, 212, 10},
    {IDC_FOLDER_TREE, "SysTreeView32", "",
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP |
         WS_BORDER | WS_TABSTOP,
     8, 24, 250, 124},
    {IDC_SAVE_SELECTION, "BUTTON", "選択を保存する(&S)", kCheckStyle, 8, 154, 80, 10},
    {IDC_SHOW_COMMENT, "BUTTON", "コメントを表示(&C)", kCheckStyle, 8, 166, 80, 10},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 128, 160, 58, 14},
    {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 198, 160, 58, 14},
};

} // namespace

// WS_THICKFRAME in place of DS_MODALFRAME makes this dialog resizable.
extern const CDialogTemplate kDialog148Ja = {
    IDD_FOLDER_TREE,
    265,
    181,
    "Arial",
    8,
    "開始するフォルダの選択",
    0,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
    kControls,
    std::size(kControls),
};
