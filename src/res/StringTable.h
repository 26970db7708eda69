#pragma once

// The program's string table: texts by their resource ids, in English and in
// Japanese (GetResourceLanguage chooses).
// Texts that carry a caption put it after a tab character.

enum StringId : int {
    IDS_UNINSTALL_DONE = 1,
    IDS_FAILED_TO_OPEN = 2,
    IDS_UNINSTALL_IGNORE_ERRORS = 3,
    IDS_RECALCULATE = 4,
    IDS_FAILED_TO_ACCESS = 5,
    IDS_NETWORK_COMPUTERS = 6,
    IDS_NO_FOLDER = 7,
    IDS_START = 8,
    IDS_STOP = 9,
    IDS_TEXT_FILTER = 10,
    IDS_COL_FILE_SIZE = 11,
    IDS_COL_NAME = 12,
    IDS_NA = 13,
    IDS_MY_COMPUTER = 14,
    IDS_EXPAND = 15,
    IDS_STOP_EXPAND = 16,
    IDS_STARTING_FOLDER = 17,
    IDS_CAPTION_FONTS = 18,
    IDS_TITLE_SUFFIX = 19,
    IDS_COULDNT_INVOKE = 20,
    IDS_UNIT_FILE = 21,
    IDS_UNIT_CLUSTER = 22,
    IDS_UNIT_COMPRESSED = 23,
    IDS_COL_ALLOCATION = 24,
    IDS_COL_FOLDERS = 25,
    IDS_COL_FILES = 26,
    IDS_UNABLE_TO_UNINSTALL = 27,
    IDS_CONFIRM_UNINSTALL = 28,
    // Japanese set only: the help file exists in English, which this says above it.
    IDS_HELP_LANGUAGE_NOTE = 29,
    // The allocation unit of the blocks the file system reports.
    IDS_UNIT_BLOCKS = 30,
    // /Uninstall of an installation that a package owns, with the package's name.
    IDS_REMOVE_PACKAGE = 31,
    // The network's containers of servers found over mDNS and named by the user.
    IDS_LOCAL_NETWORK_SERVERS = 40,
    IDS_NAMED_SERVERS = 41,
    // The login dialog's caption, with the server's name.
    IDS_LOGIN_CAPTION = 50,
    // A name in the Network Servers dialog that is not a server name.
    IDS_BAD_SERVER_NAME = 51,
    // The login dialog asked again after the server refused the last login.
    IDS_LOGIN_REFUSED = 52,
    // The folder tree's item under a node being read, and under a server or
    // share that did not answer in time.
    IDS_TREE_READING = 53,
    IDS_TREE_NO_ANSWER = 54,
    // The folder picker: its caption, labels and buttons, and its notes (with
    // Qt's inserts: a name, and the system's reason after it).
    IDS_PICKER_CAPTION = 60,
    IDS_PICKER_FOLDER = 61,
    IDS_PICKER_UP = 62,
    IDS_PICKER_DRIVE = 63,
    IDS_PICKER_SUB_FOLDERS = 64,
    IDS_PICKER_OK = 65,
    IDS_PICKER_CANCEL = 66,
    IDS_PICKER_NOT_A_FOLDER = 67,
    IDS_PICKER_MISSING = 68,
    IDS_PICKER_CANNOT_OPEN = 69,
    IDS_PICKER_UNREADABLE = 70,
    IDS_PICKER_INCOMPLETE = 71,
    IDS_PICKER_READING = 72,
    IDS_PICKER_LOOKING = 73,
    IDS_TRASH_QUESTION = 74,
    IDS_TRASH_GONE = 75,
    IDS_TRASH_MOUNT_BELOW = 76,
    IDS_TRASH_READ_ONLY = 77,
    IDS_TRASH_NETWORK = 78,
    IDS_TRASH_NO_TRASH = 79,
    IDS_TRASH_OTHER = 81,
    IDS_OPEN_FOLDER_FAILED = 82,
    IDS_COL_CHANGE = 83,
    IDS_CHANGE_NEW = 84,
    IDS_CHANGE_REMOVED = 85,
    IDS_SCAN_SAVE_FILTER = 86,
    IDS_SCAN_OPEN_FILTER = 87,
    IDS_SCAN_CAPTION = 88,
    IDS_SCAN_SAVE_FAILED = 89,
    IDS_SCAN_CANNOT_READ = 90,
    IDS_SCAN_NOT_A_SCAN = 91,
    IDS_SCAN_UNKNOWN_VERSION = 92,
    IDS_SCAN_TRUNCATED = 93,
    IDS_SCAN_DAMAGED = 94,
    IDS_SCAN_OUT_OF_MEMORY = 95,
    IDS_COMPARE_DIFFERENT = 96,
    IDS_UNIT_ASSUMED = 97,
    // The Start button tip's second line, with the time the last calculation
    // took: under a minute in seconds (%1 with its decimals), then in minutes
    // and seconds, from an hour in hours, minutes and seconds.
    IDS_LAST_CALCULATION = 98,
    IDS_ELAPSED_SECONDS = 99,
    IDS_ELAPSED_MINUTES = 100,
    IDS_ELAPSED_HOURS = 101,
    IDS_TIP_CURRENT = 1006,
    IDS_TIP_HEADER = 1008,
    IDS_TIP_START = 1015,
    IDS_TIP_UP = 1021,
    IDS_TIP_DOWN = 1022,
    IDS_TIP_FREE_SIZE = 1046,
    IDS_TIP_DISK_SIZE = 1047,
    IDS_TIP_FILE_SIZE = 1048,
    IDS_TIP_FREE_RATIO = 1049,
    IDS_TIP_SLACK_SIZE = 1050,
    IDS_TIP_SLACK_RATIO = 1051,
    IDS_TIP_ALLOC_SIZE = 1052,
    IDS_TIP_ALLOC_RATIO = 1053,
    IDS_TIP_FILES = 1054,
    IDS_TIP_FOLDERS = 1055,
    IDS_TIP_APPLIED_UNIT = 1056,
    IDS_TIP_SPECIFIED_UNIT = 1057,
};

// The text of string nId in the chosen set, or an empty string for an unknown
// id.
const char* GetResourceString(int nId);
