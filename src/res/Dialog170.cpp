// Dialog template 170: the login a server asks for.

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Shared by the three edit fields, so a style added here reaches all of them.
constexpr uint32_t kEditStyle = WS_BORDER | WS_TABSTOP;

// Each label stands directly before its edit field, the order by which Win32 dialogs pass a
// label's key on to the field. Labels sit 2 units lower than their fields, which centres 8 units
// of text in 12.
constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "STATIC", "&User:", SS_LEFT, 8, 10, 52, 8},
    {IDC_LOGIN_USER, "EDIT", "", kEditStyle, 62, 8, 130, 12},
    {IDC_STATIC, "STATIC", "&Domain:", SS_LEFT, 8, 28, 52, 8},
    {IDC_LOGIN_DOMAIN, "EDIT", "", kEditStyle, 62, 26, 130, 12},
    {IDC_STATIC, "STATIC", "&Password:", SS_LEFT, 8, 46, 52, 8},
    {IDC_LOGIN_PASSWORD, "EDIT", "", kEditStyle, 62, 44, 130, 12},
    // Why the login is asked again, when it is.
    {IDC_LOGIN_REFUSED, "STATIC", "", SS_LEFT, 8, 62, 184, 18},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 78, 84, 56, 14},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 136, 84, 56, 14},
};

} // namespace

// The control count is taken from the array, so a new row needs no change here.
extern const CDialogTemplate kDialog170 = {
    IDD_LOGIN, 200,
    106,       "Arial",
    8,         "Log In",
    0,         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls, std::size(kControls),
};
