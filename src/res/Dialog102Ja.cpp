// Dialog template 102: the main window, Japanese set (the rectangles are those of the English set).

#include "platform/Win32Types.h"
#include "platform/ui/CDialogTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Shared by the value fields of the status panel, so that they keep one look; their labels are
// plain SS_LEFT.
constexpr uint32_t kValueStyle = SS_LEFT | SS_SUNKEN;

// Header and list share x 8 and width 196, so columns can line up. LBS_NODATA makes the list keep
// only a row count, which Win32 allows only with LBS_OWNERDRAWFIXED; the row texts come from the
// owner's drawing. The pie chart is a disabled owner-drawn button: it is painted but takes no
// clicks. Status rows are 12 units apart, with each label one unit below its field (183 and 182,
// then 195 and 194). The last column ends at 342 (318 + 24), as does the wide field of the first
// row (42 + 300). The digits are template text, not results.
constexpr CControlTemplate kControls[] = {
    {IDC_SEPARATOR, "STATIC", "", SS_ETCHEDHORZ, 0, 0, 354, 1},
    {IDC_FOLDER_HEADER, "SysHeader32", "", HDS_BUTTONS, 8, 8, 196, 12},
    {IDC_FOLDER_LIST, "LISTBOX", "",
     LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
         WS_TABSTOP,
     8, 22, 196, 150},
    {IDC_INDICATOR, "STATIC", "", SS_LEFT, 214, 8, 130, 36},
    {IDC_PIE_CHART, "BUTTON", "", BS_OWNERDRAW | WS_DISABLED, 214, 48, 130, 106},
    {IDC_UP, "BUTTON", "上へ(&U)", BS_PUSHBUTTON | WS_TABSTOP, 214, 160, 34, 14},
    {IDC_DOWN, "BUTTON", "下へ(&D)", BS_PUSHBUTTON | WS_TABSTOP, 252, 160, 34, 14},
    {IDC_START, "BUTTON", "開始(&S)...", BS_DEFPUSHBUTTON | WS_TABSTOP, 292, 160, 52, 14},
    {IDC_STATUS_FRAME, "STATIC", "", SS_ETCHEDFRAME, 8, 178, 338, 54},
    // The status panel: labels and their sunken value fields, row by row.
    {IDC_LABEL_CURRENT, "STATIC", "現在", SS_LEFT, 12, 183, 30, 10},
    {IDC_CURRENT, "STATIC", "123,456,789,012", kValueStyle, 42, 182, 300, 10},
    {IDC_LABEL_FILE_SIZE, "STATIC", "サイズ", SS_LEFT, 12, 195, 30, 10},
    {IDC_FILE_SIZE, "STATIC", "123,456,789,012", kValueStyle, 42, 194, 58, 10},
    {IDC_LABEL_DISK_SIZE, "STATIC", "ディスク", SS_LEFT, 104, 195, 32, 10},
    {IDC_DISK_SIZE, "STATIC", "123,456,789,012", kValueStyle, 136, 194, 58, 10},
    {IDC_LABEL_FREE_SIZE, "STATIC", "空き", SS_LEFT, 198, 195, 36, 10},
    {IDC_FREE_SIZE, "STATIC", "123,456,789,012", kValueStyle, 234, 194, 58, 10},
    {IDC_LABEL_FREE_RATIO, "STATIC", "F/D", SS_LEFT, 298, 195, 18, 10},
    {IDC_FREE_RATIO, "STATIC", "99.9%", kValueStyle, 318, 194, 24, 10},
    {IDC_LABEL_FILES, "STATIC", "ファイル", SS_LEFT, 12, 207, 30, 10},
    {IDC_FILES, "STATIC", "123,456,789", kValueStyle, 42, 206, 58, 10},
    {IDC_LABEL_SPECIFIED_UNIT, "STATIC", "指定単位", SS_LEFT, 104, 207, 46, 10},
    {IDC_SPECIFIED_UNIT, "STATIC", "123,456", kValueStyle, 152, 206, 42, 10},
    {IDC_LABEL_ALLOC_SIZE, "STATIC", "割り当て", SS_LEFT, 198, 207, 36, 10},
    {IDC_ALLOC_SIZE, "STATIC", "123,456,789,012", kValueStyle, 234, 206, 58, 10},
    {IDC_LABEL_ALLOC_RATIO, "STATIC", "A/D", SS_LEFT, 298, 207, 18, 10},
    {IDC_ALLOC_RATIO, "STATIC", "99.9%", kValueStyle, 318, 206, 24, 10},
    {IDC_LABEL_FOLDERS, "STATIC", "フォルダ", SS_LEFT, 12, 219, 30, 10},
    {IDC_FOLDERS, "STATIC", "123,456,789", kValueStyle, 42, 218, 58, 10},
    {IDC_LABEL_APPLIED_UNIT, "STATIC", "適用単位", SS_LEFT, 104, 219, 46, 10},
    {IDC_APPLIED_UNIT, "STATIC", "123,456", kValueStyle, 152, 218, 42, 10},
    {IDC_LABEL_SLACK_SIZE, "STATIC", "スラック", SS_LEFT, 198, 219, 36, 10},
    {IDC_SLACK_SIZE, "STATIC", "123,456,789,012", kValueStyle, 234, 218, 58, 10},
    {IDC_LABEL_SLACK_RATIO, "STATIC", "S/A", SS_LEFT, 298, 219, 18, 10},
    {IDC_SLACK_RATIO, "STATIC", "99.9%", kValueStyle, 318, 218, 24, 10},
};

} // namespace

// The width of 354 is also that of the separator line at the top, so the two change together.
// IDR_MAINFRAME is the id that kMenu128 and kAccelerators128 carry too. WS_THICKFRAME lets the
// user resize the window, so these rectangles describe only its initial layout.
extern const CDialogTemplate kDialog102Ja = {
    IDD_TORMAVEN_DIALOG,
    354,
    238,
    "Arial",
    8,
    "Tormaven for Linux",
    IDR_MAINFRAME,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
        WS_MAXIMIZEBOX,
    kControls,
    std::size(kControls),
};
