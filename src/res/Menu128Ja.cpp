// Menu 128 of the main window, Japanese set (the accelerators are those of the English set).

#include "platform/ui/CMenuTemplate.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// An entry gives its text, command id, flags, child array and child count, in that order. A
// command has an id and flags 0. A popup has id 0, MF_POPUP and its children. A separator has
// neither id nor children, so this one constant serves every break in the menus below.
constexpr CMenuItemTemplate kSeparator = {"", 0, MF_SEPARATOR, nullptr, 0};

// The character after & picks the item while its popup is open. It stands in brackets at the end
// because Japanese words offer no Latin letter to underline. It must be unique within one popup,
// not across popups.
constexpr CMenuItemTemplate kFileMenu[] = {
    {"開始(&S)...", ID_START, 0, nullptr, 0},
    {"停止(&P)", ID_STOP, 0, nullptr, 0},
    {"Tormaven をもう一つ起動(&I)", ID_INVOKE_ANOTHER, 0, nullptr, 0},
    {"テキストとして保存(&A)...", ID_FILE_SAVE_AS, 0, nullptr, 0},
    kSeparator,
    {"終了(&X)", ID_APP_EXIT, 0, nullptr, 0},
};

// The text after \t is only shown as the shortcut and binds no key, so a changed key must be
// changed here and where it is bound.
constexpr CMenuItemTemplate kEditMenu[] = {
    {"テキストとしてコピー(&C)", ID_EDIT_COPY, 0, nullptr, 0},
    kSeparator,
    {"親フォルダへ移動(&U)\tBS", ID_UP, 0, nullptr, 0},
    {"子フォルダへ移動(&D)\tIns", ID_DOWN, 0, nullptr, 0},
};

// The sizes from 1024 to 8192 use their first digit as access key and 512 uses 0. The KB entries
// have none; a key given to them must avoid F, C, 0, 1, 2, 4 and 8.
constexpr CMenuItemTemplate kUnitMenu[] = {
    {"ファイル サイズ(&F)", ID_UNIT_FILE, 0, nullptr, 0},
    {"クラスタ サイズ (ドライブごと)(&C)", ID_UNIT_CLUSTER, 0, nullptr, 0},
    {"512 バイト(&0)", ID_UNIT_512, 0, nullptr, 0},
    {"1024 バイト(&1)", ID_UNIT_1024, 0, nullptr, 0},
    {"2048 バイト(&2)", ID_UNIT_2048, 0, nullptr, 0},
    {"4096 バイト(&4)", ID_UNIT_4096, 0, nullptr, 0},
    {"8192 バイト(&8)", ID_UNIT_8192, 0, nullptr, 0},
    {"16 KB", ID_UNIT_16K, 0, nullptr, 0},
    {"32 KB", ID_UNIT_32K, 0, nullptr, 0},
    {"64 KB", ID_UNIT_64K, 0, nullptr, 0},
};

// D and A can repeat in the five direction popups, since each key is looked up only in the popup
// that is open.
constexpr CMenuItemTemplate kSortSizeMenu[] = {
    {"大きい順(&D)", ID_SORT_SIZE_DESC, 0, nullptr, 0},
    {"小さい順(&A)", ID_SORT_SIZE_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortAllocMenu[] = {
    {"大きい順(&D)", ID_SORT_ALLOC_DESC, 0, nullptr, 0},
    {"小さい順(&A)", ID_SORT_ALLOC_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortFilesMenu[] = {
    {"多い順(&D)", ID_SORT_FILES_DESC, 0, nullptr, 0},
    {"少ない順(&A)", ID_SORT_FILES_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortFoldersMenu[] = {
    {"多い順(&D)", ID_SORT_FOLDERS_DESC, 0, nullptr, 0},
    {"少ない順(&A)", ID_SORT_FOLDERS_ASC, 0, nullptr, 0},
};
constexpr CMenuItemTemplate kSortNameMenu[] = {
    {"降順(&D)", ID_SORT_NAME_DESC, 0, nullptr, 0},
    {"昇順(&A)", ID_SORT_NAME_ASC, 0, nullptr, 0},
};

// The popups must be defined above this table, because std::size needs the complete array. It also
// keeps the counts right when a row is added to a popup.
constexpr CMenuItemTemplate kSortMenu[] = {
    {"並べ替えない(&S)", ID_SORT_NONE, 0, nullptr, 0},
    {"ファイル サイズ(&F)", 0, MF_POPUP, kSortSizeMenu, std::size(kSortSizeMenu)},
    {"割り当てサイズ(&A)", 0, MF_POPUP, kSortAllocMenu, std::size(kSortAllocMenu)},
    {"ファイル数(&L)", 0, MF_POPUP, kSortFilesMenu, std::size(kSortFilesMenu)},
    {"フォルダ数(&D)", 0, MF_POPUP, kSortFoldersMenu, std::size(kSortFoldersMenu)},
    {"フォルダ名(&N)", 0, MF_POPUP, kSortNameMenu, std::size(kSortNameMenu)},
};

constexpr CMenuItemTemplate kChartMenu[] = {
    {"ファイル サイズ(&F)", ID_CHART_SIZE, 0, nullptr, 0},
    {"割り当てサイズ(&A)", ID_CHART_ALLOC, 0, nullptr, 0},
};

// Thirteen access keys are in use here, popups included, so a new item needs a letter not yet
// taken.
constexpr CMenuItemTemplate kOptionMenu[] = {
    {"計算が終わったら音で知らせる(&P)", ID_SOUND, 0, nullptr, 0},
    {"フォルダの選択に専用のダイアログを使う(&Y)", ID_MY_DIR_DLG, 0, nullptr, 0},
    {"タイトル バーをグラデーションで塗る(&T)", ID_GRADIENT, 0, nullptr, 0},
    {"操作説明のツールチップを出す(&G)", ID_GUIDE_TOOLTIP, 0, nullptr, 0},
    kSeparator,
    {"現在のフォルダの詳しい情報を表示する(&M)", ID_DETAIL_INFO, 0, nullptr, 0},
    {"現在のフォルダ自身も計算に含める(&F)", ID_INCL_MYSELF, 0, nullptr, 0},
    {"フォルダ エントリのサイズを除く(&E)", ID_EXCL_DIR_ENT, 0, nullptr, 0},
    {"表示する項目(&I)...", ID_SHOWN_PARTS, 0, nullptr, 0},
    {"ネットワーク サーバー(&N)...", ID_NET_SERVERS, 0, nullptr, 0},
    {"割り当て単位(&U)", 0, MF_POPUP, kUnitMenu, std::size(kUnitMenu)},
    {"並べ替え(&O)", 0, MF_POPUP, kSortMenu, std::size(kSortMenu)},
    {"グラフの内容(&C)", 0, MF_POPUP, kChartMenu, std::size(kChartMenu)},
    kSeparator,
    {"終了時に設定を削除する(&D)", ID_DELETE_SETTINGS, 0, nullptr, 0},
};

constexpr CMenuItemTemplate kHelpMenu[] = {
    {"目次(&C)...", ID_HELP_INDEX, 0, nullptr, 0},
    kSeparator,
    {"Tormaven について(&A)...", ID_APP_ABOUT, 0, nullptr, 0},
};

constexpr CMenuItemTemplate kMenuBar[] = {
    {"ファイル(&F)", 0, MF_POPUP, kFileMenu, std::size(kFileMenu)},
    {"編集(&E)", 0, MF_POPUP, kEditMenu, std::size(kEditMenu)},
    {"オプション(&O)", 0, MF_POPUP, kOptionMenu, std::size(kOptionMenu)},
    {"ヘルプ(&H)", 0, MF_POPUP, kHelpMenu, std::size(kHelpMenu)},
};

} // namespace

// A const object at namespace scope is private to its source file by default; extern lets
// RegisterResources link to it. The arrays it points to have static storage, so the pointers stay
// valid for the whole run.
extern const CMenuTemplate kMenu128Ja = {IDR_MAINFRAME, kMenuBar, std::size(kMenuBar)};
