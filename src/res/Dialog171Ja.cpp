// Dialog template 171: the Network Servers dialog, Japanese set (the rectangles are those of the
// English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

constexpr CControlTemplate kControls[] = {
    {IDC_STATIC, "STATIC", "サーバー(&S) (1 行に 1 台、host か host:port):", SS_LEFT, 8, 8, 204, 8},
    {IDC_NET_SERVERS, "EDIT", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 20, 204, 74},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 98, 100, 54, 14},
    {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 158, 100, 54, 14},
};

} // namespace

extern const CDialogTemplate kDialog171Ja = {
    IDD_NET_SERVERS,
    220,
    122,
    "Arial",
    8,
    "ネットワーク サーバー",
    0,
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kControls,
    std::size(kControls),
};
