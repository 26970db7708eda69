// Dialog template 170: the login a server asks for, Japanese set (the rectangles are those of the
// English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Without WS_TABSTOP the Tab key would pass over the fields.
constexpr uint32_t kEditStyle = WS_BORDER | WS_TABSTOP;

// Ids and access keys (U, D, P) are those of the English table, so the same dialog code serves
// both. The key stands in brackets after the Japanese text, which has no Latin letter to
// underline.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "STATIC", "ユーザー(&U):", SS_LEFT, 8, 10, 52, 8},
    {IDC_LOGIN_USER, "EDIT", "", kEditStyle, 62, 8, 130, 12},
    {IDC_STATIC, "STATIC", "ドメイン(&D):", SS_LEFT, 8, 28, 52, 8},
    {IDC_LOGIN_DOMAIN, "EDIT", "", kEditStyle, 62, 26, 130, 12},
    {IDC_STATIC, "STATIC", "パスワード(&P):", SS_LEFT, 8, 46, 52, 8},
    {IDC_LOGIN_PASSWORD, "EDIT", "", kEditStyle, 62, 44, 130, 12},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 78, 66, 56, 14},
    {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 136, 66, 56, 14},
};

} // namespace

// It carries the same IDD_LOGIN as kDialog170, so the id alone doesn't tell the two languages
// apart.
extern const CDialogTemplate kDialog170Ja = {
    IDD_LOGIN, 200,
    88,        "Arial",
    8,         "ログイン",
    0,         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls, std::size(kControls),
};
