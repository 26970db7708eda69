#include "mainwnd/CTormavenDlg.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CFolderFileDlg.h"
#include "dialogs/CFolderTreeDlg.h"
#include "dialogs/CGradationDlg.h"
#include "dialogs/CIndicatorWnd.h"
#include "dialogs/CLoginDlg.h"
#include "dialogs/CNetServersDlg.h"
#include "dialogs/CShownPartsDlg.h"
#include "dialogs/CTipLayoutItem.h"
#include "engine/CDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "engine/FileQueries.h"
#include "engine/HelpFilePath.h"
#include "engine/SortOrder.h"
#include "engine/TotalUpMessages.h"
#include "listchart/CFolderList.h"
#include "listchart/CSizeFormat.h"
#include "listchart/ListParts.h"
#include "listchart/NumberFormat.h"
#include "listchart/PieChart.h"
#include "mainwnd/CNetProbeQuery.h"
#include "mainwnd/CSettingsRecord.h"
#include "mainwnd/CVolumeInfoQuery.h"
#include "platform/CNotSupportedException.h"
#include "platform/CRegistryReader.h"
#include "platform/CRegistryWriter.h"
#include "platform/DetachedStart.h"
#include "platform/FileReplace.h"
#include "platform/FormatMessage.h"
#include "platform/NetworkAccess.h"
#include "platform/ServerNames.h"
#include "platform/ShareReader.h"
#include "platform/ThreadMessage.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/COwnerDrawButton.h"
#include "platform/ui/CSaveAsDialog.h"
#include "platform/ui/CStaticCtrl.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellAbout.h"
#include "platform/ui/Sound.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinHelp.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/RightsNotice.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWhatsThis>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Layout registration of the controls: id, anchor flags, tip string id.
struct LayoutEntry {
    int nId;
    uint16_t wFlags;
    int nTip;
};

constexpr int kNoTip = -1;

constexpr LayoutEntry kLayout[] = {
    {IDC_SEPARATOR, LF_MOVE_RIGHT, kNoTip},
    {IDC_UP, LF_MOVE_X | LF_MOVE_Y, IDC_UP},
    {IDC_DOWN, LF_MOVE_X | LF_MOVE_Y, IDC_DOWN},
    {IDC_START, LF_MOVE_X | LF_MOVE_Y, IDC_START},
    {IDC_PIE_CHART, LF_MOVE_X | LF_MOVE_BOTTOM, kNoTip},
    {IDC_INDICATOR, LF_MOVE_X, kNoTip},
    {IDC_FOLDER_LIST, LF_MOVE_RIGHT | LF_MOVE_BOTTOM, kNoTip},
    {IDC_FOLDER_HEADER, LF_MOVE_RIGHT, IDC_FOLDER_HEADER},
};

// The status panel's labels and value fields, each pair registered with
// the tip of its value field (the first pair value first).
constexpr int kStatusPairs[][3] = {
    {IDC_CURRENT, IDC_LABEL_CURRENT, IDC_CURRENT},
    {IDC_LABEL_FILE_SIZE, IDC_FILE_SIZE, IDC_FILE_SIZE},
    {IDC_LABEL_FILES, IDC_FILES, IDC_FILES},
    {IDC_LABEL_FOLDERS, IDC_FOLDERS, IDC_FOLDERS},
    {IDC_LABEL_DISK_SIZE, IDC_DISK_SIZE, IDC_DISK_SIZE},
    {IDC_LABEL_SPECIFIED_UNIT, IDC_SPECIFIED_UNIT, IDC_SPECIFIED_UNIT},
    {IDC_LABEL_APPLIED_UNIT, IDC_APPLIED_UNIT, IDC_APPLIED_UNIT},
    {IDC_LABEL_FREE_SIZE, IDC_FREE_SIZE, IDC_FREE_SIZE},
    {IDC_LABEL_FREE_RATIO, IDC_FREE_RATIO, IDC_FREE_RATIO},
    {IDC_LABEL_ALLOC_SIZE, IDC_ALLOC_SIZE, IDC_ALLOC_SIZE},
    {IDC_LABEL_ALLOC_RATIO, IDC_ALLOC_RATIO, IDC_ALLOC_RATIO},
    {IDC_LABEL_SLACK_SIZE, IDC_SLACK_SIZE, IDC_SLACK_SIZE},
    {IDC_LABEL_SLACK_RATIO, IDC_SLACK_RATIO, IDC_SLACK_RATIO},
};

// The sixteen controls of the two detail rows.
constexpr int kDetailRows[] = {
    IDC_LABEL_FILES,          IDC_FILES,          IDC_LABEL_FOLDERS,      IDC_FOLDERS,
    IDC_LABEL_SPECIFIED_UNIT, IDC_SPECIFIED_UNIT, IDC_LABEL_APPLIED_UNIT, IDC_APPLIED_UNIT,
    IDC_LABEL_ALLOC_SIZE,     IDC_ALLOC_SIZE,     IDC_LABEL_ALLOC_RATIO,  IDC_ALLOC_RATIO,
    IDC_LABEL_SLACK_SIZE,     IDC_SLACK_SIZE,     IDC_LABEL_SLACK_RATIO,  IDC_SLACK_RATIO,
};

// Value fields in the order they are cleared.
constexpr int kClearOrder[] = {
    IDC_CURRENT,     IDC_FILE_SIZE,      IDC_FILES,        IDC_FOLDERS,     IDC_DISK_SIZE,
    IDC_FREE_SIZE,   IDC_FREE_RATIO,     IDC_SLACK_SIZE,   IDC_SLACK_RATIO, IDC_ALLOC_SIZE,
    IDC_ALLOC_RATIO, IDC_SPECIFIED_UNIT, IDC_APPLIED_UNIT,
};

// The private message that starts the calculation of the command line's
// folder once the window is up.
constexpr uint32_t WM_START_ARGUMENT = WM_USER + 124;
// The refresh for the progress messages that arrived since the last one.
constexpr uint32_t WM_PROGRESS_REFRESH = WM_USER + 125;

std::string CountText(uint32_t nCount) {
    char szBuffer[FORMAT_NUMBER_BUFFER_SIZE];
    return FormatNumber(nCount, szBuffer, true);
}

// The unit form of an allocation unit setting: "File", "Cluster", "Blocks",
// or the number (below 1024) or whole kilobytes with "KB".
std::string UnitText(int nAllocUnit, bool bDiskBlocks) {
    if (bDiskBlocks) {
        return GetResourceString(IDS_UNIT_BLOCKS);
    }
    if (nAllocUnit == 0) {
        return GetResourceString(IDS_UNIT_FILE);
    }
    if (nAllocUnit == ALLOC_UNIT_SETTING_CLUSTER) {
        return GetResourceString(IDS_UNIT_CLUSTER);
    }
    return FormatAllocUnitText(static_cast<uint32_t>(nAllocUnit));
}

// The sort commands of the header's columns: descending, then ascending.
struct ColumnSort {
    unsigned nPart;
    SortOrder nDescending;
    SortOrder nAscending;
};

constexpr ColumnSort kColumnSorts[] = {
    {LP_SIZE, SORT_SIZE_DESC, SORT_SIZE_ASC},    {LP_ALLOC, SORT_ALLOC_DESC, SORT_ALLOC_ASC},
    {LP_FILES, SORT_FILES_DESC, SORT_FILES_ASC}, {LP_FOLDERS, SORT_FOLDERS_DESC, SORT_FOLDERS_ASC},
    {LP_NAME, SORT_NAME_DESC, SORT_NAME_ASC},
};

// Sort command ids and their orders.
struct SortCommand {
    int nCommand;
    SortOrder nOrder;
};

constexpr SortCommand kSortCommands[] = {
    {ID_SORT_NONE, SORT_NATURAL},
    {ID_SORT_SIZE_DESC, SORT_SIZE_DESC},
    {ID_SORT_SIZE_ASC, SORT_SIZE_ASC},
    {ID_SORT_ALLOC_DESC, SORT_ALLOC_DESC},
    {ID_SORT_ALLOC_ASC, SORT_ALLOC_ASC},
    {ID_SORT_FILES_DESC, SORT_FILES_DESC},
    {ID_SORT_FILES_ASC, SORT_FILES_ASC},
    {ID_SORT_FOLDERS_DESC, SORT_FOLDERS_DESC},
    {ID_SORT_FOLDERS_ASC, SORT_FOLDERS_ASC},
    {ID_SORT_NAME_DESC, SORT_NAME_DESC},
    {ID_SORT_NAME_ASC, SORT_NAME_ASC},
};

// Allocation-unit command ids and their units.
struct UnitCommand {
    int nCommand;
    int nAllocUnit;
};

constexpr UnitCommand kUnitCommands[] = {
    {ID_UNIT_FILE, 0},    {ID_UNIT_CLUSTER, ALLOC_UNIT_SETTING_CLUSTER},
    {ID_UNIT_512, 512},   {ID_UNIT_1024, 1024},
    {ID_UNIT_2048, 2048}, {ID_UNIT_4096, 4096},
    {ID_UNIT_8192, 8192}, {ID_UNIT_16K, 16384},
    {ID_UNIT_32K, 32768}, {ID_UNIT_64K, 65536},
};

} // namespace

CTormavenDlg::CTormavenDlg() : CGradientCaptionDlg(IDD_TORMAVEN_DIALOG, nullptr) {
    m_strStart = GetResourceString(IDS_START);
    m_strStop = GetResourceString(IDS_STOP);
    m_strNA = GetResourceString(IDS_NA);
    // The program's main window: a normal top-level window in the task bar,
    // not a dialog transient for another.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    SetCaptionFonts(IDS_CAPTION_FONTS);
    SetGradientOn(true);
    m_pFolderList = std::make_unique<CFolderList>(this);
    m_pVolumeQuery = std::make_unique<CVolumeInfoQuery>(this, [this] {
        if (m_pCalc != nullptr) {
            FillStatusPanel(false);
        }
    });
    m_pProbeQuery = std::make_unique<CNetProbeQuery>(
        this, [this](const std::string& strPath, NetworkAccessResult nResult) {
            RunGuarded([&] { OnProbeArrived(strPath, nResult); });
        });
    m_hIcon = LoadProgramIcon();
    LoadSettings();
}

CTormavenDlg::~CTormavenDlg() {
    if (!m_bSettingsSaved) {
        SaveSettings(m_bDeleteSettings);
    }
}

void CTormavenDlg::LoadSettings() {
    const CRegistryReader reader(CSettingsRecord::kKeyPath);
    CSettingsRecord::Read(reader, *this);
}

void CTormavenDlg::SaveSettings(int bDelete) {
    if (bDelete != 0) {
        DeleteSettings();
        return;
    }
    CRegistryWriter writer(CSettingsRecord::kKeyPath);
    CSettingsRecord::Write(writer, *this);
    const int nError = writer.Close();
    // A settings file that cannot be written (made read-only, in a folder
    // that cannot be written, on a full disk) keeps its old values; the
    // user hears of it once a run.
    static bool s_bToldNotSaved = false;
    if (nError != 0 && !s_bToldNotSaved) {
        s_bToldNotSaved = true;
        const std::string strFile = CRegistryKey::GetFilePath(CSettingsRecord::kKeyPath);
        std::fprintf(stderr, "tormaven: the options of this session were not saved in %s: %s\n",
                     strFile.empty() ? "a settings file (no home folder is known)"
                                     : strFile.c_str(),
                     std::strerror(nError));
    }
}

void CTormavenDlg::ApplyNamedServers() const {
    GetNetworkAccess().SetNamedServers(GoodServerNames(m_strNetServers));
}

void CTormavenDlg::DeleteSettings() {
    CRegistryKey::DeleteKey(CSettingsRecord::kKeyPath);
}

void CTormavenDlg::OnInvokeAnother() {
    // The new copy reads the settings when it starts: they are written now,
    // whatever the delete flag says.
    SaveSettings(0);
    const std::vector<std::string> args{GetModuleFilePath(nullptr),
                                        "/DelReg=" + std::to_string(m_bDeleteSettings)};
    if (StartDetached(args, DetachedStartOptions()).nError != 0) {
        MessageBox(this,
                   FormatMessage(GetResourceString(IDS_COULDNT_INVOKE),
                                 {DisplayPath(args[0]).toStdString() + " " + args[1]}),
                   GetWindowText(), MB_ICONSTOP | MB_OK);
    }
}

QWidget* CTormavenDlg::CreateControl(const CControlTemplate& control, QWidget* pParent) {
    switch (control.nId) {
    case IDC_FOLDER_LIST: {
        auto* pList = new CListBoxCtrl(IDC_FOLDER_LIST, this, pParent);
        pList->setFont(pParent->font());
        pList->SetNotifyHandler([this](int nCode) {
            if (nCode == LBN_DBLCLK) {
                MoveDown();
            }
        });
        pList->SetCharToItemHandler([this](const std::string& strChar, int nCaret) {
            return OnCharToItem(strChar, nCaret);
        });
        pList->SetToolTipHandler(
            [this](int nItem) { return m_pFolderList->GetItemTip(Current(), nItem); });
        return pList;
    }
    case IDC_FOLDER_HEADER: {
        auto* pHeader = new CHeaderCtrl(IDC_FOLDER_HEADER, this, pParent);
        pHeader->setFont(pParent->font());
        pHeader->SetNotifyHandler(
            [this](int nCode, const NMHEADER& nm) { return OnHeaderNotify(nCode, nm); });
        return pHeader;
    }
    case IDC_PIE_CHART:
        return new COwnerDrawButton(IDC_PIE_CHART, this, pParent);
    default:
        return CGradientCaptionDlg::CreateControl(control, pParent);
    }
}

bool CTormavenDlg::OnInitDialog() {
    CGradientCaptionDlg::OnInitDialog();
    SetIcon(m_hIcon);
    // Figures and ratios are never cut: a long one is drawn smaller.
    for (int nId : kClearOrder) {
        if (auto* pField = dynamic_cast<CStaticCtrl*>(GetDlgItem(nId));
            pField && nId != IDC_CURRENT) {
            pField->SetShrinkToFit(true);
        }
    }
    FillStatusPanel(true);
    m_pFolderList->InsertColumns();
    FitListColumns();
    CreateIndicator();
    SetStartText(m_strStart);
    GetDlgItem(IDC_START)->setFocus();
    for (const LayoutEntry& entry : kLayout) {
        AddLayoutItem(entry.nId, entry.wFlags, static_cast<unsigned>(entry.nTip));
    }
    m_pStatusFrame =
        AddLayoutItem(IDC_STATUS_FRAME, LF_MOVE_RIGHT | LF_MOVE_Y, static_cast<unsigned>(kNoTip));
    for (const auto& pair : kStatusPairs) {
        AddLayoutItem(pair[0], LF_SCALE_X | LF_MOVE_Y, static_cast<unsigned>(pair[2]));
        AddLayoutItem(pair[1], LF_SCALE_X | LF_MOVE_Y, static_cast<unsigned>(pair[2]));
    }
    if (!m_bDetailInfo) {
        ShowDetailRows(false);
    }
    RestorePlacement();
    if (!m_strStartFolderArg.empty()) {
        PostMessage(WM_START_ARGUMENT);
    }
    return false;
}

void CTormavenDlg::CreateIndicator() {
    QWidget* pPlaceholder = GetDlgItem(IDC_INDICATOR);
    if (pPlaceholder == nullptr) {
        return;
    }
    const RECT rc = GetControlRect(pPlaceholder);
    ReplaceDlgItem(IDC_INDICATOR, nullptr);
    try {
        m_pIndicator = new CIndicatorWnd(GetClientWidget(), rc, IDC_INDICATOR,
                                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_GROUP);
    } catch (const CNotSupportedException&) {
        // The window works without the indicator.
        return;
    }
    ReplaceDlgItem(IDC_INDICATOR, m_pIndicator);
}

void CTormavenDlg::StopIndicator() {
    if (m_pIndicator != nullptr) {
        m_pIndicator->StopStars();
    }
}

void CTormavenDlg::OnOK() {}

bool CTormavenDlg::OnCommand(int nId) {
    switch (nId) {
    case ID_START:
    case ID_STOP:
    case IDC_START:
        OnStartStop();
        return true;
    case ID_UP:
    case IDC_UP:
        MoveUp();
        return true;
    case ID_DOWN:
    case IDC_DOWN:
        MoveDown();
        return true;
    case ID_APP_EXIT:
        OnCancel();
        return true;
    case ID_SOUND:
        m_bSound = !m_bSound;
        return true;
    case ID_MY_DIR_DLG:
        m_bMyDirDlg = !m_bMyDirDlg;
        return true;
    case ID_GRADIENT:
        SetGradientOn(!IsGradientOn());
        return true;
    case ID_GUIDE_TOOLTIP:
        m_bShowTips = !m_bShowTips;
        m_toolTip.Activate(m_bShowTips);
        return true;
    case ID_DETAIL_INFO:
        m_bDetailInfo = !m_bDetailInfo;
        ShowDetailRows(m_bDetailInfo != 0);
        return true;
    case ID_INCL_MYSELF:
        m_bInclMyself = !m_bInclMyself;
        ApplyTreeOption([this] { m_pCalc->SetInclMyself(m_bInclMyself != 0); });
        return true;
    case ID_EXCL_DIR_ENT:
        m_bExclDirEnt = !m_bExclDirEnt;
        ApplyTreeOption([this] { m_pCalc->SetExclDirEnt(m_bExclDirEnt != 0); });
        return true;
    case ID_HARD_LINKS_ONCE:
        m_bHardLinksOnce = !m_bHardLinksOnce;
        AskToRecalculate();
        return true;
    case ID_UNIT_BLOCKS:
        OnDiskBlocksCommand();
        return true;
    case ID_CHART_SIZE:
    case ID_CHART_ALLOC:
        m_nPieChart = nId == ID_CHART_ALLOC ? 1 : 0;
        InvalidateChart();
        return true;
    case ID_DELETE_SETTINGS:
        m_bDeleteSettings = m_bDeleteSettings != 0 ? 0 : 1;
        return true;
    case ID_FULL_PATH:
        m_pFolderList->SetFullPath(!m_pFolderList->GetFullPath());
        FitListColumns();
        RefreshFolderList();
        return true;
    case ID_SHOW_SIZE:
        m_pFolderList->SetShowSize(!m_pFolderList->GetShowSize());
        FitListColumns();
        RefreshFolderList();
        return true;
    case ID_CONTEXT_HELP:
        // The context-help mode starts once this command has returned, as
        // a posted system command would.
        QTimer::singleShot(0, this, [] { QWhatsThis::enterWhatsThisMode(); });
        return true;
    case ID_SHOWN_PARTS:
        OnShownParts();
        return true;
    case ID_NET_SERVERS:
        OnNetServers();
        return true;
    case ID_GRADATION_DLG: {
        CGradationDlg dlg(GetGradation(), this);
        if (dlg.DoModal() == IDOK) {
            SetGradation(dlg.GetGradation());
        }
        return true;
    }
    case ID_APP_ABOUT:
        if (m_bShellAbout) {
            ShellAbout(this, "About Tormaven#Tormaven Version 2.10",
                       std::string(RIGHTS_NOTICE_LINE1) + "\n" + RIGHTS_NOTICE_LINE2, m_hIcon);
        } else {
            CAboutDlg(this).DoModal();
        }
        return true;
    case ID_HELP_INDEX:
    case ID_HELP:
        WinHelp(this, GetHelpFilePath(nullptr), HELP_INDEX,
                GetResourceString(IDS_HELP_LANGUAGE_NOTE));
        return true;
    case ID_ERROR_BEEP:
        MessageBeep(MB_ICONSTOP);
        return true;
    case ID_INVOKE_ANOTHER:
        OnInvokeAnother();
        return true;
    case ID_FILE_SAVE_AS:
        SaveAsText();
        return true;
    case ID_EDIT_COPY:
        CopyAsText();
        return true;
    default:
        break;
    }
    for (const SortCommand& command : kSortCommands) {
        if (command.nCommand == nId) {
            OnSortCommand(command.nOrder);
            return true;
        }
    }
    for (const UnitCommand& command : kUnitCommands) {
        if (command.nCommand == nId) {
            OnAllocUnitCommand(command.nAllocUnit);
            return true;
        }
    }
    return CGradientCaptionDlg::OnCommand(nId);
}

intptr_t CTormavenDlg::WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    switch (nMsg) {
    case WM_TOTALUP_FINISHED:
        OnTotalUpFinished(wParam);
        return 0;
    case WM_TOTALUP_PROGRESS:
        // Progress messages that arrive faster than the window repaints
        // are answered by one refresh after the last of them, so they
        // never pile up.
        if (!m_bProgressPending) {
            m_bProgressPending = true;
            PostMessage(WM_PROGRESS_REFRESH);
        }
        return 0;
    case WM_PROGRESS_REFRESH:
        if (m_bProgressPending) {
            m_bProgressPending = false;
            RefreshFolderList();
        }
        return 0;
    case WM_FITCOLUMNS:
        m_pFolderList->FitColumns();
        return 0;
    case WM_START_ARGUMENT:
        // The argument is stored as the starting folder only once its
        // calculation starts: a file or a missing folder never is.
        m_dirNameBeforeArg = m_strDirName;
        m_strDirName = m_strStartFolderArg;
        while (m_strDirName.size() > 1 && m_strDirName.ends_with('/')) {
            m_strDirName.pop_back();
        }
        StartChosenFolder();
        return 0;
    default:
        return CGradientCaptionDlg::WindowProc(nMsg, wParam, lParam);
    }
}

void CTormavenDlg::OnSize(unsigned nType, int cx, int cy) {
    CGradientCaptionDlg::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) {
        PostMessage(WM_FITCOLUMNS);
    }
}

void CTormavenDlg::OnDestroy() {
    // Deleting the control deletes the indicator.
    ReplaceDlgItem(IDC_INDICATOR, nullptr);
    m_pIndicator = nullptr;
    CancelProbe();
    SaveSettings(m_bDeleteSettings);
    m_bSettingsSaved = true;
    if (m_bLeaveTreeAtExit && m_pCalc != nullptr) {
        // Freeing a tree of a million nodes takes longer than the rest of
        // the exit; the process's end gives the memory back at once. The
        // pointer stays reachable, so the tree is not counted as leaked.
        m_pCalc->StopAndWait();
        static std::vector<std::unique_ptr<CTotalUpThread>>* pLeftAtExit =
            new std::vector<std::unique_ptr<CTotalUpThread>>;
        pLeftAtExit->push_back(std::move(m_pCalc));
    }
    DiscardCalculation();
    WinHelp(this, GetHelpFilePath(nullptr), HELP_QUIT);
    CGradientCaptionDlg::OnDestroy();
}

bool CTormavenDlg::PreTranslateMessage(QObject* pReceiver, QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        // The help key without Shift, Ctrl or Alt opens the help.
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_F1 &&
            !(pKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            SendMessage(WM_COMMAND, ID_HELP);
            return true;
        }
        break;
    }
    case QEvent::QueryWhatsThis:
        // In the context-help mode every control has help: the help file.
        pEvent->accept();
        return true;
    case QEvent::WhatsThis:
        SendMessage(WM_COMMAND, ID_HELP);
        return true;
    default:
        break;
    }
    return CGradientCaptionDlg::PreTranslateMessage(pReceiver, pEvent);
}

void CTormavenDlg::OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) {
    switch (nIDCtl) {
    case IDC_FOLDER_LIST:
        m_pFolderList->DrawItem(*dis.hDC, Current(), dis.rcItem, dis.itemID, dis.itemAction,
                                dis.itemState);
        break;
    case IDC_FOLDER_HEADER:
        m_pFolderList->DrawHeaderItem(*dis.hDC, dis.rcItem, dis.itemID, dis.itemAction,
                                      dis.itemState);
        break;
    case IDC_PIE_CHART: {
        RECT rc = dis.rcItem;
        DrawChartFrame(*dis.hDC, rc);
        DrawPieChart(*dis.hDC, rc, m_pCalc.get(), m_nPieChart);
        break;
    }
    default:
        break;
    }
}

CDirInfo* CTormavenDlg::Current() const {
    return m_pCalc != nullptr ? m_pCalc->m_pCurrent : nullptr;
}

CListBoxCtrl* CTormavenDlg::List() const {
    return static_cast<CListBoxCtrl*>(GetDlgItem(IDC_FOLDER_LIST));
}

void CTormavenDlg::RequestVolumeFigures() {
    CDirInfo* pFolder = Current();
    m_pVolumeQuery->Request(pFolder->GetVolumeNode(), pFolder->GetPath());
}

void CTormavenDlg::InvalidateChart() {
    if (QWidget* pChart = GetDlgItem(IDC_PIE_CHART)) {
        pChart->update();
    }
}

// Calculation control.

void CTormavenDlg::OnStartStop() {
    if (CancelProbe()) {
        return;
    }
    if (m_pCalc == nullptr || m_pCalc->HasEnded()) {
        StartCalculation();
    } else {
        StopCalculation();
    }
}

void CTormavenDlg::StartCalculation() {
    if (!SelectStartFolder()) {
        return;
    }
    StartChosenFolder();
}

void CTormavenDlg::StartChosenFolder() {
    CancelProbe();
    DiscardCalculation();
    // Nothing is appended to a root: a path here is already complete.
    SetWindowText(DisplayPath(m_strDirName).toStdString() + GetResourceString(IDS_TITLE_SUFFIX));
    // A share is tried first, so that a login it wants is asked for before
    // the calculation, which never asks; the pseudo-roots need no probe.
    if (IsNetworkPath(m_strDirName)) {
        BeginProbe();
        return;
    }
    StartCalculationNow();
}

void CTormavenDlg::BeginProbe() {
    m_pProbeQuery->Request(m_strDirName);
    if (m_pProbeWait == nullptr) {
        m_pProbeWait = std::make_unique<CWaitCursor>();
    }
    // Stop gives up a probe that takes long.
    SetStartText(m_strStop);
}

bool CTormavenDlg::CancelProbe() {
    if (!m_pProbeQuery->IsPending()) {
        return false;
    }
    KeepArgumentOut();
    m_pProbeQuery->Clear();
    m_pProbeWait.reset();
    SetStartText(m_strStart);
    return true;
}

void CTormavenDlg::OnProbeArrived(const std::string& strPath, NetworkAccessResult nResult) {
    m_pProbeWait.reset();
    SetStartText(m_strStart);
    switch (nResult) {
    case NetworkAccessResult::kOpened:
        StartCalculationNow();
        return;
    case NetworkAccessResult::kNeedsLogin: {
        CLoginDlg dlg(GetServerOfPath(strPath), this);
        dlg.m_strUser = m_strLoginUser;
        dlg.m_strDomain = m_strLoginDomain;
        if (dlg.DoModal() == IDOK) {
            m_strLoginUser = dlg.m_strUser;
            m_strLoginDomain = dlg.m_strDomain;
            BeginProbe();
        } else {
            KeepArgumentOut();
        }
        return;
    }
    case NetworkAccessResult::kUnreachable:
        KeepArgumentOut();
        MessageBox(this, GetResourceString(IDS_FAILED_TO_ACCESS), GetWindowText(), MB_ICONSTOP);
        return;
    }
}

void CTormavenDlg::StartCalculationNow() {
    try {
        CWaitCursor wait;
        m_pCalc = std::make_unique<CTotalUpThread>(
            GetCurrentThreadId(), m_strDirName, m_bInclMyself != 0, m_bExclDirEnt != 0,
            CalculationAllocUnit(m_nAllocUnit, m_bDiskBlocks != 0));
    } catch (const CNotSupportedException&) {
        KeepArgumentOut();
        MessageBox(this, GetResourceString(IDS_FAILED_TO_ACCESS), GetWindowText(), MB_ICONSTOP);
        return;
    }
    RequestVolumeFigures();
    m_pCalc->SetThreadCount(m_nThreads);
    m_pCalc->SetHardLinksOnce(m_bHardLinksOnce != 0);
    if (m_pCalc->CreateThread()) {
        ++m_nFinishesOwed;
        m_dirNameBeforeArg.reset();
        SetStartText(m_strStop);
        if (m_pIndicator != nullptr) {
            m_pIndicator->StartStars();
        }
    } else {
        KeepArgumentOut();
        m_pCalc.reset();
        m_pVolumeQuery->Clear();
    }
}

void CTormavenDlg::KeepArgumentOut() {
    if (m_dirNameBeforeArg) {
        m_strDirName = *m_dirNameBeforeArg;
        m_dirNameBeforeArg.reset();
    }
}

bool CTormavenDlg::SelectStartFolder() {
    if (m_bMyDirDlg) {
        return SelectFromFolderTree();
    }
    CFolderFileDlg dlg(this);
    if (m_bSaveSelDir && !m_strDirName.starts_with("//") && !m_strDirName.starts_with("\\\\")) {
        dlg.SetInitialDir(m_strDirName);
    }
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    m_strDirName = dlg.GetFolderPath();
    return true;
}

bool CTormavenDlg::SelectFromFolderTree() {
    CFolderTreeDlg dlg(this);
    dlg.m_bShowComment = m_bShowDirComment;
    dlg.m_bSaveSelection = m_bSaveSelDir;
    dlg.m_strFolder = m_strDirName;
    dlg.m_nShowState = m_nDlgShowWnd;
    dlg.m_ptOffset = m_ptDlgWndPos;
    dlg.m_sizeGrow = m_sizeDlgWndSize;
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    m_strDirName = dlg.m_strFolder;
    m_bShowDirComment = dlg.m_bShowComment;
    m_bSaveSelDir = dlg.m_bSaveSelection;
    m_nDlgShowWnd = dlg.m_nShowState;
    m_ptDlgWndPos = dlg.m_ptOffset;
    m_sizeDlgWndSize = dlg.m_sizeGrow;
    return true;
}

void CTormavenDlg::ApplyOptionsAndSort() {
    m_pCalc->SetInclMyself(m_bInclMyself != 0);
    m_pCalc->SetExclDirEnt(m_bExclDirEnt != 0);
    m_pCalc->Sort(static_cast<SortOrder>(m_nSortOrder));
}

void CTormavenDlg::StopCalculation() {
    if (m_pCalc != nullptr) {
        m_pCalc->StopAndWait();
        StopIndicator();
        const std::string strPath = GetSelectedPath();
        ApplyOptionsAndSort();
        RequestVolumeFigures();
        RefreshFolderList(&strPath);
    }
    SetStartText(m_strStart);
}

void CTormavenDlg::DiscardCalculation() {
    if (m_pCalc != nullptr) {
        m_pCalc->StopAndWait();
        m_pCalc.reset();
    }
    StopIndicator();
    m_pVolumeQuery->Clear();
    SetStartText(m_strStart);
    InvalidateChart();
    if (CListBoxCtrl* pList = List()) {
        pList->SetCount(0);
    }
    FillStatusPanel(true);
}

void CTormavenDlg::OnTotalUpFinished(uintptr_t nOutcome) {
    // A finishing message of an earlier calculation that arrives while a new
    // one runs is not this calculation's end: sorting or discarding a tree
    // that the worker still writes would break it, and the new one's stars
    // go on. The messages come in the order the calculations started.
    m_nFinishesOwed = std::max(0, m_nFinishesOwed - 1);
    if (m_nFinishesOwed > 0) {
        return;
    }
    if (m_pCalc == nullptr) {
        StopIndicator();
        return;
    }
    // This calculation's own message: its worker posts it as its last
    // message and ends right after, so the end is waited for.
    m_pCalc->WaitUntilEnded();
    StopIndicator();
    // The list first shows what the progress messages announced, so that
    // the selection made meanwhile carries over.
    if (m_bProgressPending) {
        m_bProgressPending = false;
        RefreshFolderList();
    }
    if (nOutcome == TOTALUP_DONE) {
        const std::string strPath = GetSelectedPath();
        ApplyOptionsAndSort();
        RequestVolumeFigures();
        FitListColumns();
        RefreshFolderList(&strPath);
        SetStartText(m_strStart);
        if (CListBoxCtrl* pList = List()) {
            pList->setFocus();
        }
        PlayFinishSound();
    } else if (nOutcome == TOTALUP_FAILED) {
        DiscardCalculation();
        MessageBeep(MB_ICONSTOP);
    }
}

void CTormavenDlg::SaveAsText() {
    if (m_pCalc == nullptr || !m_pCalc->HasEnded()) {
        return;
    }
    CSaveAsDialog dlg(this, GetResourceString(IDS_TEXT_FILTER));
    if (dlg.DoModal() != IDOK || m_pCalc == nullptr) {
        return;
    }
    // The file is replaced only once every line is written, so a failed
    // save leaves a file of that name as it was.
    int nError = 0;
    try {
        CWaitCursor wait;
        nError =
            SaveFileWith(dlg.GetPathName(), m_pFolderList->GetExportText().GetLines(Current()));
    } catch (const std::bad_alloc&) {
        nError = ENOMEM;
    }
    if (nError != 0) {
        MessageBox(this, GetResourceString(IDS_FAILED_TO_OPEN), GetWindowText(), MB_ICONSTOP);
    }
}

void CTormavenDlg::CopyAsText() {
    if (m_pCalc == nullptr || !m_pCalc->HasEnded()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (pClipboard == nullptr) {
        return;
    }
    try {
        const std::string strText = m_pFolderList->GetExportText().GetText(Current());
        auto pData = std::make_unique<QMimeData>();
        pData->setData(QStringLiteral("text/plain"),
                       QByteArray(strText.data(), static_cast<qsizetype>(strText.size())));
        pClipboard->setMimeData(pData.release());
    } catch (const std::bad_alloc&) {
        // Out of memory: the clipboard is left empty, without a message.
        pClipboard->clear();
    }
}

void CTormavenDlg::PlayFinishSound() {
    if (m_bSound && !PlayEventSound("complete")) {
        MessageBeep(MB_OK);
    }
}

void CTormavenDlg::RefreshFolderList(const std::string* pPathToSelect) {
    if (m_pCalc == nullptr) {
        return;
    }
    m_pCalc->UpdateRootShares();
    // The figures grow while a calculation runs: a column fitted for smaller
    // ones would cut the digits on their left.
    m_pFolderList->WidenColumnsToFit(QFontMetrics(GetClientWidget()->font()), Current());
    FillStatusPanel(false);
    CDirInfo* pCurrent = Current();
    CListBoxCtrl* pList = List();
    const int nRow =
        pPathToSelect != nullptr ? pCurrent->FindChildByPath(*pPathToSelect) : pList->GetCurSel();
    int nCount = 0;
    while (pCurrent->GetChild(nCount) != nullptr) {
        ++nCount;
    }
    pList->SetRedraw(false);
    pList->SetCount(nCount);
    pList->SetCurSel(nRow < 0 ? 0 : nRow);
    pList->SetRedraw(true);
    if (QWidget* pChart = GetDlgItem(IDC_PIE_CHART)) {
        pChart->repaint();
    }
}

std::string CTormavenDlg::GetSelectedPath() const {
    if (m_pCalc == nullptr) {
        return std::string();
    }
    CDirInfo* pChild = Current()->GetChild(List()->GetCurSel());
    return pChild != nullptr ? pChild->GetPath() : std::string();
}

void CTormavenDlg::FitListColumns() {
    const QFontMetrics metrics(GetClientWidget()->font());
    m_pFolderList->AutoSizeColumns(metrics, Current(), -1);
}

void CTormavenDlg::MoveUp() {
    CDirInfo* pLeft = m_pCalc != nullptr ? m_pCalc->GoUp() : nullptr;
    if (pLeft == nullptr) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    const std::string strPath = pLeft->GetPath();
    RefreshFolderList(&strPath);
}

void CTormavenDlg::MoveDown() {
    const int nSelected = List()->GetCurSel();
    if (m_pCalc == nullptr || nSelected < 0 || m_pCalc->GoDown(nSelected) == nullptr) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    const std::string strPath = Current()->GetPath();
    RefreshFolderList(&strPath);
}

int CTormavenDlg::OnCharToItem(const std::string& strChar, int nCaretIndex) {
    if (m_pCalc == nullptr) {
        return LB_CHARTOITEM_DEFAULT;
    }
    CDirInfo* pCurrent = Current();
    int nFound = pCurrent->FindChildByPrefix(strChar, nCaretIndex + 1);
    if (nFound < 0) {
        nFound = pCurrent->FindChildByPrefix(strChar, 0);
    }
    return nFound >= 0 ? nFound : LB_CHARTOITEM_HANDLED;
}

intptr_t CTormavenDlg::OnHeaderNotify(int nCode, const NMHEADER& nm) {
    switch (nCode) {
    case HDN_ITEMCLICK:
        OnHeaderItemClick(nm.iItem);
        break;
    case HDN_BEGINTRACK:
        m_pFolderList->BeginTrack(nm.iItem, nm.cxy);
        break;
    case HDN_TRACK:
        m_pFolderList->Track(nm.iItem, nm.cxy);
        break;
    case HDN_ENDTRACK:
        m_pFolderList->EndTrack();
        PostMessage(WM_FITCOLUMNS);
        break;
    case HDN_DIVIDERDBLCLICK:
        FitListColumns();
        RefreshFolderList();
        break;
    default:
        break;
    }
    return 0;
}

void CTormavenDlg::OnHeaderItemClick(int nItem) {
    const int nPart = m_pFolderList->GetColumnFlag(nItem);
    for (const ColumnSort& column : kColumnSorts) {
        if (static_cast<int>(column.nPart) != nPart) {
            continue;
        }
        const bool bDescending = m_nSortOrder % 2 == 1;
        const SortOrder nOrder = bDescending ? column.nAscending : column.nDescending;
        for (const SortCommand& command : kSortCommands) {
            if (command.nOrder == nOrder) {
                OnCommand(command.nCommand);
            }
        }
        return;
    }
}

void CTormavenDlg::OnSortCommand(SortOrder nOrder) {
    m_nSortOrder = nOrder;
    m_pFolderList->SetSortOrder(nOrder);
    if (m_pCalc != nullptr && m_pCalc->HasEnded()) {
        const std::string strPath = GetSelectedPath();
        m_pCalc->Sort(nOrder);
        RefreshFolderList(&strPath);
    }
}

void CTormavenDlg::ApplyTreeOption(const std::function<void()>& apply) {
    // While a calculation runs only the option changes; the tree takes it
    // when the calculation ends or is stopped.
    if (m_pCalc == nullptr || !m_pCalc->HasEnded()) {
        return;
    }
    const std::string strPath = GetSelectedPath();
    apply();
    m_pCalc->Sort(static_cast<SortOrder>(m_nSortOrder));
    RefreshFolderList(&strPath);
}

void CTormavenDlg::OnShownParts() {
    CFolderList& list = *m_pFolderList;
    CShownPartsDlg dlg(this);
    dlg.m_bFullPath = list.GetFullPath() ? 1 : 0;
    dlg.m_bShowSize = list.GetShowSize() ? 1 : 0;
    dlg.m_bShowPercent = list.GetShowPercent() ? 1 : 0;
    dlg.m_nSizeUnit = static_cast<int>(list.GetSizeUnit());
    dlg.SetShownParts(list.GetShownParts());
    if (dlg.DoModal() != IDOK) {
        return;
    }
    list.SetShowSize(dlg.m_bShowSize != 0);
    list.SetShowPercent(dlg.m_bShowPercent != 0);
    list.SetFullPath(dlg.m_bFullPath != 0);
    list.SetSizeUnit(static_cast<SizeUnit>(dlg.m_nSizeUnit));
    list.SetShownParts(dlg.MergeShownParts(list.GetShownParts()));
    FitListColumns();
    RefreshFolderList();
}

void CTormavenDlg::OnNetServers() {
    CNetServersDlg dlg(this);
    dlg.m_strServers = m_strNetServers;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    m_strNetServers = dlg.m_strServers;
    ApplyNamedServers();
}

void CTormavenDlg::OnAllocUnitCommand(int nAllocUnit) {
    if (nAllocUnit == m_nAllocUnit && m_bDiskBlocks == 0) {
        return;
    }
    m_nAllocUnit = nAllocUnit;
    m_bDiskBlocks = 0;
    AskToRecalculate();
}

void CTormavenDlg::OnDiskBlocksCommand() {
    if (m_bDiskBlocks != 0) {
        return;
    }
    // The unit chosen before stays in m_nAllocUnit for when another is
    // chosen.
    m_bDiskBlocks = 1;
    AskToRecalculate();
}

void CTormavenDlg::AskToRecalculate() {
    if (MessageBox(this, GetResourceString(IDS_RECALCULATE), GetWindowText(),
                   MB_ICONQUESTION | MB_YESNO) == IDYES) {
        StartCalculation();
    }
}

void CTormavenDlg::OnInitMenuPopup(QMenu* pMenu) {
    CGradientCaptionDlg::OnInitMenuPopup(pMenu);
    // Each rule applies to the items of the menu that opens.
    const QList<QAction*> actions = pMenu->actions();
    auto inMenu = [&](int nId) {
        QAction* pAction = GetMenuAction(nId);
        return pAction != nullptr && actions.contains(pAction);
    };
    auto check = [&](int nId, bool bCheck) {
        if (inMenu(nId)) {
            CheckMenuItem(nId, bCheck);
        }
    };
    auto enable = [&](int nId, bool bEnable) {
        if (inMenu(nId)) {
            EnableMenuItem(nId, bEnable);
        }
    };
    check(ID_MY_DIR_DLG, m_bMyDirDlg != 0);
    check(ID_SOUND, m_bSound != 0);
    check(ID_GRADIENT, IsGradientOn());
    check(ID_GUIDE_TOOLTIP, m_bShowTips);
    check(ID_DETAIL_INFO, m_bDetailInfo != 0);
    check(ID_INCL_MYSELF, m_bInclMyself != 0);
    check(ID_EXCL_DIR_ENT, m_bExclDirEnt != 0);
    check(ID_HARD_LINKS_ONCE, m_bHardLinksOnce != 0);
    check(ID_DELETE_SETTINGS, m_bDeleteSettings != 0);
    for (const SortCommand& command : kSortCommands) {
        check(command.nCommand, m_nSortOrder == command.nOrder);
    }
    // A unit stored by hand that no item names leaves all ten unchecked;
    // the blocks take the check mark from the unit they stand in for.
    for (const UnitCommand& command : kUnitCommands) {
        check(command.nCommand, m_bDiskBlocks == 0 && m_nAllocUnit == command.nAllocUnit);
    }
    check(ID_UNIT_BLOCKS, m_bDiskBlocks != 0);
    check(ID_CHART_SIZE, m_nPieChart == 0);
    check(ID_CHART_ALLOC, m_nPieChart == 1);

    const bool bEnded = m_pCalc != nullptr && m_pCalc->HasEnded();
    enable(ID_EDIT_COPY, bEnded);
    enable(ID_FILE_SAVE_AS, bEnded);
    // A probe under way counts as running: Stop gives it up.
    const bool bProbing = m_pProbeQuery->IsPending();
    enable(ID_START, !bProbing && (m_pCalc == nullptr || m_pCalc->HasEnded()));
    enable(ID_STOP, bProbing || (m_pCalc != nullptr && !m_pCalc->HasEnded()));
    CDirInfo* pCurrent = Current();
    enable(ID_UP, pCurrent != nullptr && pCurrent->GetParent() != nullptr);
    enable(ID_DOWN, pCurrent != nullptr && pCurrent->GetSubFolder(List()->GetCurSel()) != nullptr);
}

void CTormavenDlg::SetStartText(const std::string& strText) {
    if (auto* pStart = qobject_cast<QPushButton*>(GetDlgItem(IDC_START))) {
        pStart->setText(QString::fromStdString(strText));
    }
}

// The status panel.

void CTormavenDlg::SetValueText(int nId, const std::string& strText) {
    if (auto* pLabel = qobject_cast<QLabel*>(GetDlgItem(nId))) {
        pLabel->setText(QString::fromStdString(strText));
    }
}

std::string CTormavenDlg::SizeText(uint64_t nSize) const {
    return CSizeFormat(nSize, m_pFolderList->GetSizeUnit(), true, true).GetText();
}

void CTormavenDlg::FillStatusPanel(bool bClear) {
    if (bClear) {
        for (int nId : kClearOrder) {
            SetValueText(nId, std::string());
        }
        return;
    }
    CDirInfo* pFolder = Current();
    const std::string strPath = pFolder->GetPath();
    SetValueText(IDC_CURRENT, DisplayPath(strPath).toStdString());
    SetValueText(IDC_FILES, CountText(pFolder->GetCountedFiles()));
    SetValueText(IDC_FOLDERS, CountText(pFolder->GetCountedFolders()));
    const uint64_t nSize = pFolder->GetCountedSize(false);
    SetValueText(IDC_FILE_SIZE, SizeText(nSize));
    // The volume figures are queried when a calculation starts and ends and
    // when the folder shown lies on another volume; until they arrive their
    // fields stay empty.
    if (!m_pVolumeQuery->IsRequestedFor(pFolder->GetVolumeNode())) {
        RequestVolumeFigures();
    }
    const CVolumeInfoQuery::CFigures* pVolume = m_pVolumeQuery->GetFigures();
    const bool bDiskBlocks = m_bDiskBlocks != 0;
    SetValueText(IDC_SPECIFIED_UNIT, UnitText(m_nAllocUnit, bDiskBlocks));
    if (pVolume == nullptr) {
        for (int nId : {IDC_ALLOC_SIZE, IDC_ALLOC_RATIO, IDC_SLACK_SIZE, IDC_SLACK_RATIO,
                        IDC_DISK_SIZE, IDC_FREE_SIZE, IDC_FREE_RATIO}) {
            SetValueText(nId, std::string());
        }
        SetValueText(IDC_APPLIED_UNIT, m_nAllocUnit == ALLOC_UNIT_SETTING_CLUSTER && !bDiskBlocks
                                           ? std::string()
                                           : UnitText(m_nAllocUnit, bDiskBlocks));
        return;
    }
    const uint64_t nDisk = pVolume->nTotal;
    if (nDisk == DISK_BYTES_FAILED) {
        for (int nId : {IDC_ALLOC_SIZE, IDC_ALLOC_RATIO, IDC_SLACK_SIZE, IDC_SLACK_RATIO,
                        IDC_DISK_SIZE, IDC_FREE_SIZE, IDC_FREE_RATIO}) {
            SetValueText(nId, m_strNA);
        }
    } else {
        SetValueText(IDC_DISK_SIZE, SizeText(nDisk));
        const uint64_t nFree = pVolume->nFree;
        SetValueText(IDC_FREE_SIZE, SizeText(nFree));
        SetValueText(IDC_FREE_RATIO, FormatRatioText(RatioPerMille(nFree, nDisk)));
        const uint64_t nAlloc = pFolder->GetCountedSize(true);
        SetValueText(IDC_ALLOC_SIZE, SizeText(nAlloc));
        SetValueText(IDC_ALLOC_RATIO, FormatRatioText(RatioPerMille(nAlloc, nDisk)));
        const uint64_t nSlack = nAlloc - nSize;
        SetValueText(IDC_SLACK_SIZE, SizeText(nSlack));
        SetValueText(IDC_SLACK_RATIO, FormatRatioText(RatioPerMille(nSlack, nAlloc)));
    }
    std::string strApplied;
    if (bDiskBlocks) {
        strApplied = GetResourceString(IDS_UNIT_BLOCKS);
    } else if (m_nAllocUnit == 0) {
        strApplied = GetResourceString(IDS_UNIT_FILE);
    } else if (m_nAllocUnit == ALLOC_UNIT_SETTING_CLUSTER) {
        if (pVolume->bCompressed) {
            strApplied = GetResourceString(IDS_UNIT_COMPRESSED);
        } else {
            strApplied = pVolume->nCluster == 0 ? m_strNA : FormatAllocUnitText(pVolume->nCluster);
        }
    } else {
        strApplied = UnitText(m_nAllocUnit, false);
    }
    SetValueText(IDC_APPLIED_UNIT, strApplied);
}

void CTormavenDlg::ShowDetailRows(bool bShow) {
    for (int nId : kDetailRows) {
        ShowLayoutControl(nId, bShow ? SW_SHOW : SW_HIDE);
    }
    const RECT rcFiles = GetControlRect(GetDlgItem(IDC_FILE_SIZE));
    const RECT rcFolders = GetControlRect(GetDlgItem(IDC_FOLDERS));
    const int h = rcFolders.bottom - rcFiles.bottom;
    const int nDelta = bShow ? h : -h;
    RECT rcFrame = m_pStatusFrame->GetRectScreen();
    rcFrame.bottom += nDelta;
    m_pStatusFrame->SetRectScreen(rcFrame);
    SIZE sizeMin = GetMinTrackSize();
    sizeMin.cy += nDelta;
    RECT rcWindow = GetWindowRect();
    const bool bMaximized = IsZoomed();
    if (!bMaximized) {
        rcWindow.bottom += nDelta;
    }
    // Against the window's size after the change, so that the frame ends
    // where the shrunk or grown window needs it without a layout pass.
    m_pStatusFrame->Reposition(sizeMin.cx, sizeMin.cy, rcWindow.Width(), rcWindow.Height());
    SetMinTrackSize(sizeMin);
    if (!bMaximized && (!bShow || rcWindow.Height() <= GetSystemMetrics(SM_CYSCREEN))) {
        MoveWindowNoLayout(rcWindow, true);
    } else {
        const RECT rcNow = GetWindowRect();
        MoveWindow(rcNow, true);
        if (GetWindowRect() == rcNow) {
            OnSize(SIZE_RESTORED, 0, 0);
        }
    }
}
