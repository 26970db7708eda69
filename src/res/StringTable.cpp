#include "res/StringTable.h"

#include <iterator>

namespace {

struct StringEntry {
    int nId;
    const char* pszText;
};

constexpr StringEntry kStrings[] = {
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
    {IDS_COL_ALLOCATION, "Allocation"},
    {IDS_COL_FOLDERS, "Folders"},
    {IDS_COL_FILES, "Files"},
    {IDS_UNABLE_TO_UNINSTALL, "Unable to unistall.\tTormaven"},
    {IDS_CONFIRM_UNINSTALL, "The following files will be deleted.\nAre you sure to uninstall this "
                            "program?\n\n\"%1/%2.%3\"\n\"%4/%5.%6\"\n\"%7/%8\"\tTormaven"},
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
};

} // namespace

const char* GetResourceString(int nId) {
    for (const StringEntry& entry : kStrings) {
        if (entry.nId == nId) {
            return entry.pszText;
        }
    }
    return "";
}
