// Menu and accelerator table 128 of the main window.

#include "platform/ui/CMenuTemplate.h"
#include "res/ResourceIds.h"

#include <Qt>
#include <iterator>

namespace {

// Carries no text or command; CTextOverlay leaves items with MF_SEPARATOR untouched.
constexpr CMenuItemTemplate kSeparator = {"", 0, MF_SEPARATOR, nullptr, 0};

// The marked letters differ within this menu, so a new item needs one that is still free.
constexpr CMenuItemTemplate kFileMenu[] = {
    {"&Start...", ID_START, 0, nullptr, 0},
    {"Sto&p", ID_STOP, 0, nullptr, 0},
    {"&Invoke Another Tormaven", ID_INVOKE_ANOTHER, 0, nullptr, 0},
    {"Save &As Text...", ID_FILE_SAVE_AS, 0, nullptr, 0},
    kSeparator,
    {"&Open Scan...", ID_OPEN_SCAN, 0, nullptr, 0},
    {"Sa&ve Scan As...", ID_SAVE_SCAN, 0, nullptr, 0},
    {"&Compare With Scan...", ID_COMPARE_SCAN, 0, nullptr, 0},
    kSeparator,
    {"E&xit", ID_APP_EXIT, 0, nullptr, 0},
};

// The part after the tab only displays a key; the key itself works through kAccelerators, so the
// two must be changed together. Ctrl+C for copying is bound there too, though its item does not
// show it.
constexpr CMenuItemTemplate kEditMenu[] = {
    {"&Copy As Text", ID_EDIT_COPY, 0, nullptr, 0},
    kSeparator,
    {"&Up To Parent Folder\tBS", ID_UP, 0, nullptr, 0},
    {"&Down To Child Folder\tIns", ID_DOWN, 0, nullptr, 0},
    kSeparator,
    {"&Open Folder", ID_OPEN_FOLDER, 0, nullptr, 0},
    {"Copy &Path", ID_COPY_PATH, 0, nullptr, 0},
    {"Move to &Trash...\tDel", ID_MOVE_TO_TRASH, 0, nullptr, 0},
    {"&Recalculate This Folder\tF5", ID_RECALC_FOLDER, 0, nullptr, 0},
};

// The sizes from 1024 to 8192 bytes use their first digit as the key, and 512 takes 0. The three
// sizes from 16 KB up have no key.
constexpr CMenuItemTemplate kUnitMenu[] = {
    {"&File Size", ID_UNIT_FILE, 0, nullptr, 0},
    {"&Cluster Size (Depends On Drive)", ID_UNIT_CLUSTER, 0, nullptr, 0},
    {"512 Bytes(&0)", ID_UNIT_512, 0, nullptr, 0},
    {"1024 Bytes(&1)", ID_UNIT_1024, 0, nullptr, 0},
    {"2048 Bytes(&2)", ID_UNIT_2048, 0, nullptr, 0},
    {"4096 Bytes(&4)", ID_UNIT_4096, 0, nullptr, 0},
    {"8192 Bytes(&8)", ID_UNIT_8192, 0, nullptr, 0},
    {"16 KB", ID_UNIT_16K, 0, nullptr, 0},
    {"32 KB", ID_UNIT_32K, 0, nullptr, 0},
    {"64 KB", ID_UNIT_64K, 0, nullptr, 0},
    {"Disk &Blocks", ID_UNIT_BLOCKS, 0, nullptr, 0},
};

// The five sort submenus repeat the same texts and letters, which is fine because each is a popup
// of its own. Their commands differ by id, and CTextOverlay matches commands by id alone, so equal
// texts do not clash.
constexpr CMenuItemTemplate kSortSizeMenu[] = {
    {"&Descent", ID_SORT_SIZE_DESC, 0, nullptr, 0},
    {"&Ascent", ID_SORT_SIZE_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortAllocMenu[] = {
    {"&Descent", ID_SORT_ALLOC_DESC, 0, nullptr, 0},
    {"&Ascent", ID_SORT_ALLOC_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortFilesMenu[] = {
    {"&Descent", ID_SORT_FILES_DESC, 0, nullptr, 0},
    {"&Ascent", ID_SORT_FILES_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortFoldersMenu[] = {
    {"&Descent", ID_SORT_FOLDERS_DESC, 0, nullptr, 0},
    {"&Ascent", ID_SORT_FOLDERS_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortNameMenu[] = {
    {"&Descent", ID_SORT_NAME_DESC, 0, nullptr, 0},
    {"&Ascent", ID_SORT_NAME_ASC, 0, nullptr, 0},
};

// Popups have id 0, so CTextOverlay tells them apart by exact English text. Two popups with the
// same text anywhere in this menu would get the same overlay text. The "&File Size" command in
// another submenu does not clash, as it is matched by its id.
constexpr CMenuItemTemplate kSortMenu[] = {
    {"Do Not &Sort", ID_SORT_NONE, 0, nullptr, 0},
    {"&File Size", 0, MF_POPUP, kSortSizeMenu, std::size(kSortSizeMenu)},
    {"&Allocation Size", 0, MF_POPUP, kSortAllocMenu, std::size(kSortAllocMenu)},
    {"Fi&le Number", 0, MF_POPUP, kSortFilesMenu, std::size(kSortFilesMenu)},
    {"Fol&der Number", 0, MF_POPUP, kSortFoldersMenu, std::size(kSortFoldersMenu)},
    {"Folder &Name", 0, MF_POPUP, kSortNameMenu, std::size(kSortNameMenu)},
    {"&Change From The Scan", ID_SORT_CHANGE, 0, nullptr, 0},
};

// These texts also appear in the sort menu, but there they are popups, while here they are
// commands with ids of their own.
constexpr CMenuItemTemplate kChartMenu[] = {
    {"&File Size", ID_CHART_SIZE, 0, nullptr, 0},
    {"&Allocation Size", ID_CHART_ALLOC, 0, nullptr, 0},
};

// Fourteen items share this menu, each with a different marked letter. The submenus it names must
// be defined above it, because std::size needs the complete arrays.
constexpr CMenuItemTemplate kOptionMenu[] = {
    {"&Play Sound When Finishing Calculation", ID_SOUND, 0, nullptr, 0},
    {"Use M&y Dialog To Select A Folder", ID_MY_DIR_DLG, 0, nullptr, 0},
    {"Enable &Title Bar Gradation", ID_GRADIENT, 0, nullptr, 0},
    {"Enable &Guidance ToolTip", ID_GUIDE_TOOLTIP, 0, nullptr, 0},
    kSeparator,
    {"Show &More Detail Current Folder", ID_DETAIL_INFO, 0, nullptr, 0},
    {"Include Current &Folder In Calculation", ID_INCL_MYSELF, 0, nullptr, 0},
    {"Exclude Folder &Entry Size", ID_EXCL_DIR_ENT, 0, nullptr, 0},
    {"Count &Hard Links Once", ID_HARD_LINKS_ONCE, 0, nullptr, 0},
    {"&Items To Be Shown...", ID_SHOWN_PARTS, 0, nullptr, 0},
    {"&Network Servers...", ID_NET_SERVERS, 0, nullptr, 0},
    {"Allocation &Unit", 0, MF_POPUP, kUnitMenu, std::size(kUnitMenu)},
    {"Sort &Order", 0, MF_POPUP, kSortMenu, std::size(kSortMenu)},
    {"Contents Of The &Chart", 0, MF_POPUP, kChartMenu, std::size(kChartMenu)},
    kSeparator,
    {"&Delete Settings When Exitting", ID_DELETE_SETTINGS, 0, nullptr, 0},
};

// The contents item carries ID_HELP_INDEX; in the help engine, index and contents are the same
// command.
constexpr CMenuItemTemplate kHelpMenu[] = {
    {"&Contents...", ID_HELP_INDEX, 0, nullptr, 0},
    kSeparator,
    {"&About Tormaven...", ID_APP_ABOUT, 0, nullptr, 0},
};

// The root of the tree: CTextOverlay::ApplyItems starts here and follows each popup down, so a
// menu not reachable from this array is neither shown nor translated.
constexpr CMenuItemTemplate kMenuBar[] = {
    {"&File", 0, MF_POPUP, kFileMenu, std::size(kFileMenu)},
    {"&Edit", 0, MF_POPUP, kEditMenu, std::size(kEditMenu)},
    {"&Option", 0, MF_POPUP, kOptionMenu, std::size(kOptionMenu)},
    {"&Help", 0, MF_POPUP, kHelpMenu, std::size(kHelpMenu)},
};

// Ctrl+Alt+T sends ID_GRADATION_DLG, which no item of the menus above carries, so removing that
// row removes its only binding here. The other rows repeat commands of the Edit menu.
constexpr CAcceleratorTemplate kAccelerators[] = {
    {Qt::Key_C, Qt::ControlModifier, ID_EDIT_COPY},
    {Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, ID_GRADATION_DLG},
    {Qt::Key_Backspace, Qt::NoModifier, ID_UP},
    {Qt::Key_Insert, Qt::NoModifier, ID_DOWN},
    {Qt::Key_Delete, Qt::NoModifier, ID_MOVE_TO_TRASH},
    {Qt::Key_F5, Qt::NoModifier, ID_RECALC_FOLDER},
};

} // namespace

// Only this top level is counted here; each popup item carries the count of its own submenu.
extern const CMenuTemplate kMenu128 = {IDR_MAINFRAME, kMenuBar, std::size(kMenuBar)};
// Shares IDR_MAINFRAME with the menu, so both tables go by one resource id.
extern const CAcceleratorTable kAccelerators128 = {IDR_MAINFRAME, kAccelerators,
                                                   std::size(kAccelerators)};
