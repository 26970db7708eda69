/*
 * Ties code, templates and texts together by number, all as compile-time constants. Numbers repeat
 * between kinds and between dialogs, so an id means something only together with its kind and, for
 * a control, its dialog: 1046 is IDC_FREE_SIZE in the main dialog and IDC_SPECIFIC_COLOR in the
 * gradation dialog. Several main dialog ids also equal the IDS_TIP_ ids of the string table, so
 * renumbering one side alone parts a control from its tip.
 */
#pragma once

// Resource ids: dialogs, menus, icons, controls and commands.

// Dialog templates, menu and accelerators, icon.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_TORMAVEN_DIALOG = 102;
// The next number, 149, is taken by IDB_TREE_IMAGES, which is defined in TreeImages.h and not
// here.
constexpr int IDD_FOLDER_TREE = 148;
constexpr int IDD_GRADATION = 157;
constexpr int IDD_SHOWN_PARTS = 159;
// One number for several kinds of resource: RegisterResources registers the program icon under it,
// and kMenu128 and kAccelerators128 carry it in their names.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDB_HEADER_IMAGES = 167;
constexpr int IDD_LOGIN = 170;
constexpr int IDD_NET_SERVERS = 171;

// The indicator's banner and star icons, the animated wait cursor's frames.
constexpr int IDB_BANNER = 142;
constexpr int IDI_STAR_YELLOW = 144;
constexpr int IDI_STAR_RED = 145;
constexpr int IDI_ROCKET = 168;
constexpr int IDCUR_HOURGLASS_FULL = 150;
constexpr int IDCUR_HOURGLASS_RUN = 151;

// Controls of the main dialog.
constexpr int IDC_CURRENT = 1006;
constexpr int IDC_FOLDER_LIST = 1007;
constexpr int IDC_FOLDER_HEADER = 1008;
constexpr int IDC_PIE_CHART = 1009;
constexpr int IDC_SEPARATOR = 1012;
constexpr int IDC_START = 1015;
constexpr int IDC_INDICATOR = 1016;
constexpr int IDC_STATUS_FRAME = 1017;
constexpr int IDC_UP = 1021;
constexpr int IDC_DOWN = 1022;
// From here to IDC_SPECIFIED_UNIT the ids 1046 to 1057 run without a gap, and each has an IDS_TIP_
// string of the same value, for example 1049 for IDC_FREE_RATIO and IDS_TIP_FREE_RATIO.
constexpr int IDC_FREE_SIZE = 1046;
constexpr int IDC_DISK_SIZE = 1047;
constexpr int IDC_FILE_SIZE = 1048;
constexpr int IDC_FREE_RATIO = 1049;
constexpr int IDC_SLACK_SIZE = 1050;
constexpr int IDC_SLACK_RATIO = 1051;
constexpr int IDC_ALLOC_SIZE = 1052;
constexpr int IDC_ALLOC_RATIO = 1053;
constexpr int IDC_FILES = 1054;
constexpr int IDC_FOLDERS = 1055;
constexpr int IDC_APPLIED_UNIT = 1056;
constexpr int IDC_SPECIFIED_UNIT = 1057;
// A label's id cannot be computed from its field's id, since the two groups are ordered
// differently: IDC_FREE_SIZE to its label is 1046 to 1065, a step of 19, but IDC_DISK_SIZE to its
// label is 1047 to 1062, a step of 15.
constexpr int IDC_LABEL_CURRENT = 1058;
constexpr int IDC_LABEL_FILE_SIZE = 1059;
constexpr int IDC_LABEL_FILES = 1060;
constexpr int IDC_LABEL_FOLDERS = 1061;
constexpr int IDC_LABEL_DISK_SIZE = 1062;
constexpr int IDC_LABEL_SPECIFIED_UNIT = 1063;
constexpr int IDC_LABEL_APPLIED_UNIT = 1064;
constexpr int IDC_LABEL_FREE_SIZE = 1065;
constexpr int IDC_LABEL_FREE_RATIO = 1066;
constexpr int IDC_LABEL_ALLOC_SIZE = 1067;
constexpr int IDC_LABEL_ALLOC_RATIO = 1068;
constexpr int IDC_LABEL_SLACK_SIZE = 1069;
constexpr int IDC_LABEL_SLACK_RATIO = 1070;

// Controls without an id of their own.
constexpr int IDC_STATIC = -1;

// Controls of the folder tree dialog; IDC_EXPAND is a button the template
// may have.
constexpr int IDC_EXPAND = 3;
constexpr int IDC_FOLDER_TREE = 1024;
constexpr int IDC_TREE_FOLDER = 1025;
constexpr int IDC_SHOW_COMMENT = 1026;
constexpr int IDC_SAVE_SELECTION = 1027;

// Controls of the Title Bar Gradation dialog.
constexpr int IDC_COLOR_SETTING = 1036;
constexpr int IDC_GRAD_NUM = 1038;
constexpr int IDC_VALID_NUM = 1039;
constexpr int IDC_GRAD_AREA = 1040;
constexpr int IDC_BASE_LEFT = 1041;
constexpr int IDC_BASE_RIGHT = 1042;
constexpr int IDC_USE_PALETTE = 1043;
constexpr int IDC_AUTO_COLOR = 1045;
constexpr int IDC_SPECIFIC_COLOR = 1046;

// Controls of the Parts to be Shown dialog.
constexpr int IDC_PART_SIZE = 1071;
constexpr int IDC_PART_ALLOC = 1072;
constexpr int IDC_PART_FILES = 1073;
constexpr int IDC_PART_FOLDERS = 1074;
constexpr int IDC_PART_COLOR = 1075;
constexpr int IDC_PART_NAME = 1076;
constexpr int IDC_SHOW_SIZE = 1077;
constexpr int IDC_FULL_PATH = 1078;
constexpr int IDC_UNIT_BYTE = 1079;
constexpr int IDC_UNIT_KB = 1080;
constexpr int IDC_UNIT_MB = 1081;
// Not next to the other units: a range from IDC_UNIT_BYTE to IDC_UNIT_AUTO would also take in
// 1082, which is IDC_SHOW_PERCENT.
constexpr int IDC_UNIT_AUTO = 1084;
constexpr int IDC_SHOW_PERCENT = 1082;

// Controls of the login dialog and of the Network Servers dialog.
constexpr int IDC_LOGIN_USER = 1200;
constexpr int IDC_LOGIN_DOMAIN = 1201;
constexpr int IDC_LOGIN_PASSWORD = 1202;
constexpr int IDC_LOGIN_REFUSED = 1203;
constexpr int IDC_NET_SERVERS = 1210;

// Value fields of the About box.
constexpr int IDC_TOTAL_PHYS = 1080;
// 1080 to 1082 also number IDC_UNIT_KB, IDC_UNIT_MB and IDC_SHOW_PERCENT, which belong to another
// dialog.
constexpr int IDC_GDI_RESOURCES = 1081;
constexpr int IDC_AVAIL_PHYS = 1082;
constexpr int IDC_USER_RESOURCES = 1083;

// Commands.
constexpr int ID_APP_EXIT = 32771;
// The command ids lie above 32767, so they fit 16 bits only unsigned; in a signed 16-bit value
// 32773 would turn into -32763.
constexpr int ID_APP_ABOUT = 32773;
constexpr int ID_START = 32774;
constexpr int ID_SORT_NONE = 32776;
// From here to ID_SORT_NAME_ASC each key has a pair, descending on the odd number and ascending on
// the next even one. The pairs are not all adjacent, as 32781 and 32782 are left out.
constexpr int ID_SORT_SIZE_DESC = 32777;
constexpr int ID_SORT_SIZE_ASC = 32778;
constexpr int ID_SORT_ALLOC_DESC = 32779;
constexpr int ID_SORT_ALLOC_ASC = 32780;
constexpr int ID_SORT_FILES_DESC = 32783;
constexpr int ID_SORT_FILES_ASC = 32784;
constexpr int ID_SORT_FOLDERS_DESC = 32785;
constexpr int ID_SORT_FOLDERS_ASC = 32786;
constexpr int ID_SORT_NAME_DESC = 32787;
constexpr int ID_SORT_NAME_ASC = 32788;
constexpr int ID_UNIT_FILE = 32789;
constexpr int ID_UNIT_CLUSTER = 32790;
// The fixed sizes double with each id up to ID_UNIT_64K, so the size is 512 << (id - ID_UNIT_512):
// 32794 gives 512 << 3 = 4096.
constexpr int ID_UNIT_512 = 32791;
constexpr int ID_UNIT_1024 = 32792;
constexpr int ID_UNIT_2048 = 32793;
constexpr int ID_UNIT_4096 = 32794;
constexpr int ID_UNIT_8192 = 32795;
constexpr int ID_UNIT_16K = 32796;
constexpr int ID_UNIT_32K = 32797;
constexpr int ID_UNIT_64K = 32798;
constexpr int ID_INCL_MYSELF = 32800;
constexpr int ID_UP = 32801;
constexpr int ID_DOWN = 32802;
constexpr int ID_STOP = 32803;
constexpr int ID_SOUND = 32805;
constexpr int ID_INVOKE_ANOTHER = 32806;
constexpr int ID_DELETE_SETTINGS = 32807;
constexpr int ID_FULL_PATH = 32813;
constexpr int ID_SHOW_SIZE = 32814;
constexpr int ID_MY_DIR_DLG = 32815;
constexpr int ID_GRADATION_DLG = 32816;
constexpr int ID_GRADIENT = 32817;
constexpr int ID_DETAIL_INFO = 32818;
constexpr int ID_SHOWN_PARTS = 32819;
constexpr int ID_CHART_SIZE = 32825;
constexpr int ID_CHART_ALLOC = 32826;
constexpr int ID_EXCL_DIR_ENT = 32827;
constexpr int ID_CONTEXT_HELP = 32828;
constexpr int ID_GUIDE_TOOLTIP = 32829;
constexpr int ID_NET_SERVERS = 32840;
constexpr int ID_HARD_LINKS_ONCE = 32841;
// Lies outside the run from ID_UNIT_FILE to ID_UNIT_64K, so a range test over that run misses it.
constexpr int ID_UNIT_BLOCKS = 32842;
constexpr int ID_OPEN_FOLDER = 32843;
constexpr int ID_COPY_PATH = 32844;
constexpr int ID_MOVE_TO_TRASH = 32845;
constexpr int ID_RECALC_FOLDER = 32846;
constexpr int ID_OPEN_SCAN = 32847;
constexpr int ID_SAVE_SCAN = 32848;
constexpr int ID_COMPARE_SCAN = 32849;
// A single id, without the descending and ascending pair that the other sort keys have.
constexpr int ID_SORT_CHANGE = 32850;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_ERROR_BEEP = 57607;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_HELP_INDEX = 57666;
constexpr int ID_HELP = 57670;
