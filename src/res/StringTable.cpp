/*
 * Keeps the program's texts in two constant tables, one for each language, and finds them by id.
 * GetResourceString asks GetResourceLanguage on every call, picks the table and walks it from the
 * front, so a change of language shows in the next lookup while texts fetched earlier stay as they
 * were. The tables hold raw texts: inserts such as %1, tabs before captions and & marks are
 * returned untouched for the caller to deal with. A new text needs its id in StringTable.h and an
 * entry in both tables, because neither table stands in for the other.
 */
#include "res/StringTable.h"

#include "res/ResourceLanguage.h"

#include <span>

namespace {

// One row of a table. Both members are constant expressions, so the tables can be constexpr and
// need no set-up at run time; a lookup works even before main has begun.
struct StringEntry {
    // A plain int like the parameter of GetResourceString; the StringId values convert to it
    // without a cast.
    int nId;
    const char* pszText;
};

// The rows are not in id order (id 2 comes before id 1, and 30 follows 23), so an id is no index
// and a binary search would fail. Two forms of insert occur, %1!s! and plain %1, and an entry must
// keep the form its caller fills in. The filters are pairs of description and pattern split by |
// and closed by ||. Long texts are adjacent literals that the compiler joins without adding a
// blank, so the blank at the end of a piece belongs to the text. In IDS_CAPTION_FONTS the tab
// separates two font names, not a caption.
constexpr StringEntry kEnglish[] = {
    {IDS_FAILED_TO_OPEN, "Failed to open the file."},
    {IDS_UNINSTALL_DONE, "Uninstallation has been done. You can close this terminal window."},
    {IDS_UNINSTALL_IGNORE_ERRORS, "Error messages below are useless. You can merely ignore them."},
    {IDS_RECALCULATE, "Specified setting does not affect the list unless caluculation is done "
                      "again.\nRe-caluculate now?"},
    {IDS_FAILED_TO_ACCESS, "Failed to access the folder."},
    {IDS_NETWORK_COMPUTERS, "Network Computers"},
    {IDS_NO_FOLDER, "No folder"},
    {IDS_START, "&Start..."},
    {IDS_STOP, "&Stop"},
    {IDS_TEXT_FILTER, "Text files(*.txt)|*.txt|All files(*.*)|*.*||"},
    {IDS_COL_FILE_SIZE, "File Size"},
    {IDS_COL_NAME, "Name"},
    {IDS_NA, "N/A"},
    {IDS_MY_COMPUTER, "My Computer"},
    {IDS_EXPAND, "E&xpand"},
    {IDS_STOP_EXPAND, "Sto&p"},
    {IDS_STARTING_FOLDER, "Starting Folder : %1!s!\r\n"},
    {IDS_CAPTION_FONTS, "Arial\tArial"},
    {IDS_TITLE_SUFFIX, " - Tormaven"},
    {IDS_COULDNT_INVOKE, "Couldn't invoke %1!s!."},
    {IDS_UNIT_FILE, "File"},
    {IDS_UNIT_CLUSTER, "Cluster"},
    {IDS_UNIT_COMPRESSED, "Compressed"},
    {IDS_UNIT_BLOCKS, "Blocks"},
    {IDS_COL_ALLOCATION, "Allocation"},
    {IDS_COL_FOLDERS, "Folders"},
    {IDS_COL_FILES, "Files"},
    {IDS_UNABLE_TO_UNINSTALL, "Unable to unistall.\tTormaven"},
    {IDS_CONFIRM_UNINSTALL, "The following files will be deleted.\nAre you sure to uninstall this "
                            "program?\n\n\"%1/%2.%3\"\n\"%4/%5.%6\"\n\"%7/%8\"\tTormaven"},
    {IDS_REMOVE_PACKAGE, "Tormaven was installed by the package \"%1!s!\".\nRemove the package "
                         "with the package manager instead, for example:\n\n    sudo apt-get "
                         "remove %1!s!\tTormaven"},
    {IDS_LOCAL_NETWORK_SERVERS, "Local Network Servers"},
    {IDS_NAMED_SERVERS, "Named Servers"},
    {IDS_LOGIN_CAPTION, "Log In to %1!s!"},
    {IDS_BAD_SERVER_NAME, "\"%1!s!\" is not a server name.\nType one server a line: a host name "
                          "or an address, optionally followed by a colon and a port from 1 to "
                          "65535, without '/', '\\' or blanks."},
    {IDS_LOGIN_REFUSED, "The server refused this login. Check the user, the domain and the "
                        "password."},
    {IDS_TREE_READING, "Reading\u2026"},
    {IDS_TREE_NO_ANSWER, "(no answer)"},
    {IDS_PICKER_CAPTION, "Select A Folder To Start From"},
    {IDS_PICKER_FOLDER, "&Folder:"},
    {IDS_PICKER_UP, "&Up"},
    {IDS_PICKER_DRIVE, "Dri&ve:"},
    {IDS_PICKER_SUB_FOLDERS, "Su&b-folders:"},
    {IDS_PICKER_OK, "OK"},
    {IDS_PICKER_CANCEL, "Cancel"},
    {IDS_PICKER_NOT_A_FOLDER, "\u201C%1\u201D is not a folder."},
    {IDS_PICKER_MISSING, "\u201C%1\u201D does not exist."},
    {IDS_PICKER_CANNOT_OPEN, "\u201C%1\u201D cannot be opened: %2."},
    {IDS_PICKER_UNREADABLE, "This folder cannot be read: %1."},
    {IDS_PICKER_INCOMPLETE, "Some entries of this folder could not be read."},
    {IDS_PICKER_READING, "Reading the folder..."},
    {IDS_PICKER_LOOKING, "Looking for the folder..."},
    {IDS_TIP_CURRENT, "Folder that include sub-folders shown in a list above"},
    {IDS_TIP_HEADER, "Header : Click to sort a list below"},
    {IDS_TIP_START, "Start Button : Push to start calculation"},
    {IDS_TIP_UP, "Up Button : Move up to a parent folder"},
    {IDS_TIP_DOWN, "Down Button : Move down to a child folder selected in the list"},
    {IDS_TIP_FREE_SIZE, "Available disk space"},
    {IDS_TIP_DISK_SIZE, "Total disk space"},
    {IDS_TIP_FILE_SIZE, "Total file size included in the current folder and its sub-folders"},
    {IDS_TIP_FREE_RATIO, "Available disk space / Total disk space"},
    {IDS_TIP_SLACK_SIZE, "Allocated space - Total file size"},
    {IDS_TIP_SLACK_RATIO, "Slack size / Allocated space"},
    {IDS_TIP_ALLOC_SIZE, "Total allocated space included in the current folder and its su-folders"},
    {IDS_TIP_ALLOC_RATIO, "Allocated space / Total disk space"},
    {IDS_TIP_FILES, "The number of files included in the current folder and its sub-folders"},
    {IDS_TIP_FOLDERS,
     "The number of sub-folders included in the current folder and its sub-folders"},
    {IDS_TIP_APPLIED_UNIT, "Allocation unit applied to calculation of the allocated space"},
    {IDS_TIP_SPECIFIED_UNIT, "Allocation uint specified by [Option]--[Allocation Unit] menu"},
    {IDS_TRASH_QUESTION,
     "Move the folder \u201C%1\u201D to the trash?\n\nFile size: %2\nFiles: %3"},
    {IDS_TRASH_GONE, "\u201C%1\u201D cannot be moved to the trash: it is no longer there."},
    {IDS_TRASH_MOUNT_BELOW,
     "\u201C%1\u201D cannot be moved to the trash: a file system is mounted on it or below it."},
    {IDS_TRASH_READ_ONLY,
     "\u201C%1\u201D cannot be moved to the trash: its file system is mounted read-only."},
    {IDS_TRASH_NETWORK, "\u201C%1\u201D cannot be moved to the trash: it lies on a network share."},
    {IDS_TRASH_NO_TRASH,
     "\u201C%1\u201D cannot be moved to the trash: its file system has no trash (%2)."},
    {IDS_TRASH_OTHER, "\u201C%1\u201D cannot be moved to the trash: %2."},
    {IDS_OPEN_FOLDER_FAILED, "No file manager could show \u201C%1\u201D."},
    {IDS_COL_CHANGE, "Change"},
    {IDS_CHANGE_NEW, "new"},
    {IDS_CHANGE_REMOVED, "removed"},
    {IDS_SCAN_SAVE_FILTER, "Scan files(*.tmscan)|*.tmscan|All files(*.*)|*.*||"},
    {IDS_SCAN_OPEN_FILTER, "Saved scans(*.tmscan *.json)|*.tmscan;*.json|Scan files(*.tmscan)|"
                           "*.tmscan|ncdu exports(*.json)|*.json|All files(*.*)|*.*||"},
    {IDS_SCAN_CAPTION, "%1!s! (%2!s!)"},
    {IDS_SCAN_SAVE_FAILED, "The scan could not be saved as \u201C%1\u201D: %2."},
    {IDS_SCAN_CANNOT_READ, "\u201C%1\u201D cannot be read: %2."},
    {IDS_SCAN_NOT_A_SCAN, "\u201C%1\u201D is neither a scan file nor an ncdu export."},
    {IDS_SCAN_UNKNOWN_VERSION,
     "\u201C%1\u201D is a scan file of a version this program does not know."},
    {IDS_SCAN_TRUNCATED, "\u201C%1\u201D is cut short: the scan in it is not whole."},
    {IDS_SCAN_DAMAGED, "\u201C%1\u201D is damaged (near byte %2)."},
    {IDS_SCAN_OUT_OF_MEMORY, "\u201C%1\u201D cannot be opened: memory ran out."},
    {IDS_COMPARE_DIFFERENT, "The list and \u201C%1\u201D were calculated with different "
                            "options (%2): their figures cannot be compared."},
    {IDS_UNIT_ASSUMED, "%1 (assumed)"},
    {IDS_LAST_CALCULATION, "Last calculation: %1"},
    {IDS_ELAPSED_SECONDS, "%1 s"},
    {IDS_ELAPSED_MINUTES, "%1 min %2 s"},
    {IDS_ELAPSED_HOURS, "%1 h %2 min %3 s"},
};

// Has an entry for each id of the English table plus IDS_HELP_LANGUAGE_NOTE. A translation may
// move the inserts within the sentence but must keep their numbers and form, since the same caller
// fills both languages: in IDS_COMPARE_DIFFERENT %1 stays the file and %2 the options. The
// mnemonics keep the English letter, set in brackets after the word, as &Folder: becomes
// フォルダ(&F):. Patterns such as *.tmscan, the tabs and the closing || stay as they are; only the
// descriptions are translated.
constexpr StringEntry kJapanese[] = {
    {IDS_FAILED_TO_OPEN, "ファイルを開けませんでした。"},
    {IDS_UNINSTALL_DONE,
     "アンインストールが終わりました。この端末ウィンドウは閉じてかまいません。"},
    {IDS_UNINSTALL_IGNORE_ERRORS, "この下のエラー メッセージは気にせず無視してください。"},
    {IDS_RECALCULATE, "この設定は計算し直すまで一覧に反映されません。\n今すぐ計算し直しますか？"},
    {IDS_FAILED_TO_ACCESS, "フォルダにアクセスできませんでした。"},
    {IDS_NETWORK_COMPUTERS, "ネットワーク上のコンピュータ"},
    {IDS_NO_FOLDER, "フォルダなし"},
    {IDS_START, "開始(&S)..."},
    {IDS_STOP, "停止(&S)"},
    {IDS_TEXT_FILTER, "テキスト ファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*||"},
    {IDS_COL_FILE_SIZE, "ファイル サイズ"},
    {IDS_COL_NAME, "名前"},
    {IDS_NA, "N/A"},
    {IDS_MY_COMPUTER, "マイ コンピュータ"},
    {IDS_EXPAND, "展開(&X)"},
    {IDS_STOP_EXPAND, "中止(&P)"},
    {IDS_STARTING_FOLDER, "開始フォルダ : %1!s!\r\n"},
    // The title bar's proportional gothic face for Japanese titles, Arial for the others.
    {IDS_CAPTION_FONTS, "IPA Pゴシック\tArial"},
    {IDS_TITLE_SUFFIX, " - Tormaven"},
    {IDS_COULDNT_INVOKE, "%1!s! を起動できませんでした。"},
    {IDS_UNIT_FILE, "ファイル"},
    {IDS_UNIT_CLUSTER, "クラスタ"},
    {IDS_UNIT_COMPRESSED, "圧縮"},
    {IDS_UNIT_BLOCKS, "ブロック"},
    {IDS_COL_ALLOCATION, "割り当て"},
    {IDS_COL_FOLDERS, "フォルダ数"},
    {IDS_COL_FILES, "ファイル数"},
    {IDS_UNABLE_TO_UNINSTALL, "アンインストールできませんでした。\tTormaven"},
    {IDS_CONFIRM_UNINSTALL,
     "次のファイルを削除します。\nこのプログラムをアンインストールしてもよろしい"
     "ですか？\n\n\"%1/%2.%3\"\n\"%4/%5.%6\"\n\"%7/%8\"\tTormaven"},
    {IDS_REMOVE_PACKAGE,
     "Tormaven はパッケージ \"%1!s!\" でインストールされています。\nパッケージ管理ツールで"
     "パッケージを削除してください。例:\n\n    sudo apt-get remove %1!s!\tTormaven"},
    {IDS_HELP_LANGUAGE_NOTE,
     "このヘルプは英語でのみ用意しています。メニューやボタンは英語版の名前で説明しています。"},
    {IDS_LOCAL_NETWORK_SERVERS, "ローカル ネットワークのサーバー"},
    {IDS_NAMED_SERVERS, "指定したサーバー"},
    {IDS_LOGIN_CAPTION, "%1!s! にログイン"},
    {IDS_BAD_SERVER_NAME,
     "\"%1!s!\" はサーバー名ではありません。\n1 行に 1 台ずつ、ホスト名かアドレスを"
     "入力してください。ポートを指定するときはコロンに続けて 1 から 65535 の番号を"
     "付けます。'/'、'\\'、空白は使えません。"},
    {IDS_LOGIN_REFUSED, "サーバーはこのログインを拒否しました。ユーザー名、ドメイン、パスワードを"
                        "確認してください。"},
    {IDS_TREE_READING, "読み込み中\u2026"},
    {IDS_TREE_NO_ANSWER, "(応答なし)"},
    {IDS_PICKER_CAPTION, "開始するフォルダの選択"},
    {IDS_PICKER_FOLDER, "フォルダ(&F):"},
    {IDS_PICKER_UP, "上へ(&U)"},
    {IDS_PICKER_DRIVE, "ドライブ(&V):"},
    {IDS_PICKER_SUB_FOLDERS, "サブフォルダ(&B):"},
    {IDS_PICKER_OK, "OK"},
    {IDS_PICKER_CANCEL, "キャンセル"},
    {IDS_PICKER_NOT_A_FOLDER, "\u201C%1\u201D はフォルダではありません。"},
    {IDS_PICKER_MISSING, "\u201C%1\u201D はありません。"},
    {IDS_PICKER_CANNOT_OPEN, "\u201C%1\u201D を開けません: %2。"},
    {IDS_PICKER_UNREADABLE, "このフォルダは読めません: %1。"},
    {IDS_PICKER_INCOMPLETE, "このフォルダの項目の一部を読めませんでした。"},
    {IDS_PICKER_READING, "フォルダを読んでいます..."},
    {IDS_PICKER_LOOKING, "フォルダを探しています..."},
    {IDS_TIP_CURRENT, "上の一覧に並んでいるサブフォルダを含むフォルダ"},
    {IDS_TIP_HEADER, "ヘッダ : クリックすると下の一覧を並べ替えます"},
    {IDS_TIP_START, "開始ボタン : 押すと計算を始めます"},
    {IDS_TIP_UP, "上へボタン : 親フォルダへ移ります"},
    {IDS_TIP_DOWN, "下へボタン : 一覧で選んだ子フォルダへ移ります"},
    {IDS_TIP_FREE_SIZE, "ディスクの空き容量"},
    {IDS_TIP_DISK_SIZE, "ディスク全体の容量"},
    {IDS_TIP_FILE_SIZE, "現在のフォルダとそのサブフォルダに含まれるファイル サイズの合計"},
    {IDS_TIP_FREE_RATIO, "空き容量 / ディスク全体の容量"},
    {IDS_TIP_SLACK_SIZE, "割り当て領域 - ファイル サイズの合計"},
    {IDS_TIP_SLACK_RATIO, "スラック / 割り当て領域"},
    {IDS_TIP_ALLOC_SIZE, "現在のフォルダとそのサブフォルダに割り当てられた領域の合計"},
    {IDS_TIP_ALLOC_RATIO, "割り当て領域 / ディスク全体の容量"},
    {IDS_TIP_FILES, "現在のフォルダとそのサブフォルダに含まれるファイルの数"},
    {IDS_TIP_FOLDERS, "現在のフォルダとそのサブフォルダに含まれるサブフォルダの数"},
    {IDS_TIP_APPLIED_UNIT, "割り当て領域の計算に使った割り当て単位"},
    {IDS_TIP_SPECIFIED_UNIT, "[オプション]--[割り当て単位] メニューで指定した割り当て単位"},
    {IDS_TRASH_QUESTION,
     "フォルダ \u201C%1\u201D をごみ箱へ移動しますか？\n\nファイル サイズ: %2\nファイル数: %3"},
    {IDS_TRASH_GONE, "\u201C%1\u201D はごみ箱へ移動できません: もうありません。"},
    {IDS_TRASH_MOUNT_BELOW, "\u201C%1\u201D はごみ箱へ移動できません: その場所か下にファイル "
                            "システムがマウントされています。"},
    {IDS_TRASH_READ_ONLY, "\u201C%1\u201D はごみ箱へ移動できません: ファイル "
                          "システムが読み取り専用でマウントされています。"},
    {IDS_TRASH_NETWORK, "\u201C%1\u201D はごみ箱へ移動できません: ネットワーク共有にあります。"},
    {IDS_TRASH_NO_TRASH,
     "\u201C%1\u201D はごみ箱へ移動できません: このファイル システムにはごみ箱がありません (%2)。"},
    {IDS_TRASH_OTHER, "\u201C%1\u201D はごみ箱へ移動できません: %2。"},
    {IDS_OPEN_FOLDER_FAILED, "\u201C%1\u201D を表示できるファイル マネージャがありません。"},
    {IDS_COL_CHANGE, "増減"},
    {IDS_CHANGE_NEW, "新規"},
    {IDS_CHANGE_REMOVED, "削除"},
    {IDS_SCAN_SAVE_FILTER, "スキャン ファイル(*.tmscan)|*.tmscan|すべてのファイル(*.*)|*.*||"},
    {IDS_SCAN_OPEN_FILTER, "保存したスキャン(*.tmscan *.json)|*.tmscan;*.json|スキャン "
                           "ファイル(*.tmscan)|*.tmscan|ncdu のエクスポート(*.json)|*.json|"
                           "すべてのファイル(*.*)|*.*||"},
    {IDS_SCAN_CAPTION, "%1!s! (%2!s!)"},
    {IDS_SCAN_SAVE_FAILED, "スキャンを \u201C%1\u201D に保存できませんでした: %2。"},
    {IDS_SCAN_CANNOT_READ, "\u201C%1\u201D を読めません: %2。"},
    {IDS_SCAN_NOT_A_SCAN,
     "\u201C%1\u201D はスキャン ファイルでも ncdu のエクスポートでもありません。"},
    {IDS_SCAN_UNKNOWN_VERSION,
     "\u201C%1\u201D はこのプログラムが知らないバージョンのスキャン ファイルです。"},
    {IDS_SCAN_TRUNCATED, "\u201C%1\u201D は途中で切れています。スキャンが揃っていません。"},
    {IDS_SCAN_DAMAGED, "\u201C%1\u201D は壊れています (%2 バイト目付近)。"},
    {IDS_SCAN_OUT_OF_MEMORY, "\u201C%1\u201D を開けません: メモリが足りません。"},
    {IDS_COMPARE_DIFFERENT, "一覧と \u201C%1\u201D は異なるオプション (%2) で計算されたため、"
                            "数値を比べられません。"},
    {IDS_UNIT_ASSUMED, "%1 (推定)"},
    {IDS_LAST_CALCULATION, "前回の計算: %1"},
    {IDS_ELAPSED_SECONDS, "%1 秒"},
    {IDS_ELAPSED_MINUTES, "%1 分 %2 秒"},
    {IDS_ELAPSED_HOURS, "%1 時間 %2 分 %3 秒"},
};

} // namespace

// Returns a pointer into the tables, so the caller neither frees nor changes the text and may keep
// the pointer, even across a change of language. Since the IDS_TIP_ ids equal control ids of the
// main dialog, a control id finds its tip: 1015, IDC_START, gives the text of IDS_TIP_START. That
// holds for the main dialog only, as 1046 gives the tip on free disk space although the gradation
// dialog uses the number for IDC_SPECIFIC_COLOR.
const char* GetResourceString(int nId) {
    // The two arrays differ in length and so in type, and a conditional expression needs one
    // common type; the explicit spans carry the length as a run-time value and supply it. The span
    // only refers to the table, so no entries are copied.
    const std::span<const StringEntry> table = GetResourceLanguage() == ResourceLanguage::Japanese
                                                   ? std::span<const StringEntry>(kJapanese)
                                                   : std::span<const StringEntry>(kEnglish);
    // A plain search from the front, which needs no order in the tables. IDS_STOP, id 9, is found
    // at the ninth English row after eight comparisons that fail.
    for (const StringEntry& entry : table) {
        // The first match wins, so a second row with the same id would never be reached.
        if (entry.nId == nId) {
            return entry.pszText;
        }
    }
    // Never null, so the result can go straight into a std::string. There is no fallback to the
    // other language: IDS_HELP_LANGUAGE_NOTE yields this empty text in English, and a row
    // forgotten in one table shows up as a blank text, not as an error.
    return "";
}
