#include "mainwnd/CTormavenDlg.h"

#include "dialogs/CIndicatorWnd.h"
#include "engine/CDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "engine/FileQueries.h"
#include "engine/HelpFilePath.h"
#include "engine/SortOrder.h"
#include "engine/TotalUpMessages.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CAuxiliaryDialogs.h"
#include "mainwnd/CFolderActions.h"
#include "mainwnd/CFolderListPane.h"
#include "mainwnd/CLiveRefresh.h"
#include "mainwnd/CMenuState.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CSettingsRecord.h"
#include "mainwnd/CShareStart.h"
#include "mainwnd/CStatusPanel.h"
#include "mainwnd/CWindowCommands.h"
#include "platform/CNotSupportedException.h"
#include "platform/CRegistryReader.h"
#include "platform/CRegistryWriter.h"
#include "platform/DetachedStart.h"
#include "platform/FormatMessage.h"
#include "platform/NetworkAccess.h"
#include "platform/ServerNames.h"
#include "platform/ShareReader.h"
#include "platform/ThreadMessage.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "platform/ui/WinHelp.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Layout registration of the controls: id, anchor flags, tip string id.
struct LayoutEntry {
    int nId;
    uint16_t wFlags;
    int nTip;
};

// Cast to unsigned where the layout items are added, so it arrives there as the largest unsigned
// value.
constexpr int kNoTip = -1;

// The status frame is not listed, because OnInitDialog keeps the item its registration returns for
// ShowDetailRows to resize.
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

// The private message that starts the calculation of the command line's
// folder once the window is up.
constexpr uint32_t WM_START_ARGUMENT = WM_USER + 124;
// The refresh for the progress messages that arrived since the last one.
constexpr uint32_t WM_PROGRESS_REFRESH = WM_USER + 125;

} // namespace

CTormavenDlg::CTormavenDlg() : CGradientCaptionDlg(IDD_TORMAVEN_DIALOG, nullptr) {
    m_strStart = GetResourceString(IDS_START);
    m_strStop = GetResourceString(IDS_STOP);
    // The program's main window: a normal top-level window in the task bar,
    // not a dialog transient for another.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    SetCaptionFonts(IDS_CAPTION_FONTS);
    SetGradientOn(true);
    m_pFolderList = std::make_unique<CFolderList>(this);
    m_pListPane = std::make_unique<CFolderListPane>(*this);
    m_pStatusPanel = std::make_unique<CStatusPanel>(*this);
    m_pShareStart = std::make_unique<CShareStart>(*this);
    m_pScans = std::make_unique<CScanCommands>(*this);
    m_pLive = std::make_unique<CLiveRefresh>(*this);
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
    // Only the names that GoodServerNames returns go to the network layer. The member keeps the
    // text as it was entered, and that text is what the settings store.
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
    if (QWidget* pControl = m_pListPane->CreateControl(control.nId, pParent)) {
        return pControl;
    }
    return CGradientCaptionDlg::CreateControl(control, pParent);
}

void CTormavenDlg::OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) {
    m_pListPane->DrawItem(nIDCtl, dis);
}

void CTormavenDlg::RefreshFolderList(const std::string* pPathToSelect) {
    m_pListPane->RefreshFolderList(pPathToSelect);
    m_pLive->OnRefreshed();
}

bool CTormavenDlg::OnInitDialog() {
    CGradientCaptionDlg::OnInitDialog();
    SetIcon(m_hIcon);
    m_pStatusPanel->ShrinkLongFigures();
    FillStatusPanel(true);
    m_pFolderList->InsertColumns();
    FitListColumns();
    CreateIndicator();
    SetStartText(m_strStart);
    GetDlgItem(IDC_START)->setFocus();
    for (const LayoutEntry& entry : kLayout) {
        AddLayoutItem(entry.nId, entry.wFlags, static_cast<unsigned>(entry.nTip));
    }
    m_pStatusPanel->AddLayoutItems();
    if (!m_bDetailInfo) {
        ShowDetailRows(false);
    }
    RestorePlacement();
    m_pActions = std::make_unique<CFolderActions>(*this);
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
    // The rectangle is taken while the placeholder still exists, since the next line removes it.
    const RECT rc = GetControlRect(pPlaceholder);
    ReplaceDlgItem(IDC_INDICATOR, nullptr);
    try {
        // If construction throws, no assignment takes place and no control is left under the id.
        // This is why the code that starts and stops the stars tests the pointer first.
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

// Overridden with an empty body so that the dialog's OK action does nothing here. The exit command
// goes through OnCancel instead.
void CTormavenDlg::OnOK() {}

bool CTormavenDlg::OnCommand(int nId) {
    if (m_pActions != nullptr && m_pActions->OnCommand(nId)) {
        return true;
    }
    return CWindowCommands::Run(*this, nId) || CGradientCaptionDlg::OnCommand(nId);
}

void CTormavenDlg::OnHelp() {
    WinHelp(this, GetHelpFilePath(nullptr), HELP_INDEX, GetResourceString(IDS_HELP_LANGUAGE_NOTE));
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
        if (m_pScans->OpenArgument(m_strStartFolderArg)) {
            return 0;
        }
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
        m_pStatusPanel->FitCurrentPath();
    }
}

void CTormavenDlg::OnDestroy() {
    // Deleting the control deletes the indicator.
    ReplaceDlgItem(IDC_INDICATOR, nullptr);
    m_pIndicator = nullptr;
    m_pShareStart->CancelProbe();
    SaveSettings(m_bDeleteSettings);
    m_bSettingsSaved = true;
    if (m_bLeaveTreeAtExit && m_pCalc != nullptr) {
        // Freeing a tree of a million nodes takes longer than the rest of
        // the exit; the process's end gives the memory back at once. The
        // pointer stays reachable, so the tree is not counted as leaked.
        m_pCalc->StopAndWait();
        m_pCalc->JoinWorker();
        static std::vector<std::unique_ptr<CDirInfoThread>>* pLeftAtExit =
            new std::vector<std::unique_ptr<CDirInfoThread>>;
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
    case QEvent::ToolTip:
        if (m_pStatusPanel->ShowCurrentPathTip(pReceiver, pEvent)) {
            return true;
        }
        break;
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

// Null while there is no calculation. Functions that dereference the result without a test, such
// as RequestVolumeFigures, count on their callers having checked m_pCalc.
CDirInfo* CTormavenDlg::Current() const {
    return m_pCalc != nullptr ? m_pCalc->m_pCurrent : nullptr;
}

CTotalUpThread* CTormavenDlg::LiveCalculation() const {
    return dynamic_cast<CTotalUpThread*>(m_pCalc.get());
}

CListBoxCtrl* CTormavenDlg::List() const {
    return static_cast<CListBoxCtrl*>(GetDlgItem(IDC_FOLDER_LIST));
}

// Schedules a repaint for later, unlike RefreshFolderList, which repaints the chart at once.
void CTormavenDlg::InvalidateChart() {
    if (QWidget* pChart = GetDlgItem(IDC_PIE_CHART)) {
        pChart->update();
    }
}

// Calculation control.

void CTormavenDlg::OnStartStop() {
    if (m_pShareStart->CancelProbe()) {
        return;
    }
    if (m_pCalc == nullptr || m_pCalc->HasEnded()) {
        StartCalculation();
    } else {
        StopCalculation();
    }
}

void CTormavenDlg::StartCalculation() {
    if (!CAuxiliaryDialogs::SelectStartFolder(*this)) {
        return;
    }
    StartChosenFolder();
}

void CTormavenDlg::StartChosenFolder() {
    m_pShareStart->CancelProbe();
    DiscardCalculation();
    // Nothing is appended to a root: a path here is already complete.
    SetWindowText(DisplayPath(m_strDirName).toStdString() + GetResourceString(IDS_TITLE_SUFFIX));
    // A share is tried first, so that a login it wants is asked for before
    // the calculation, which never asks; the pseudo-roots need no probe.
    if (IsNetworkPath(m_strDirName)) {
        m_pShareStart->BeginProbe();
        return;
    }
    StartCalculationNow();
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
    m_pStatusPanel->RequestVolumeFigures();
    m_pCalc->SetThreadCount(m_nThreads);
    m_pCalc->SetHardLinksOnce(m_bHardLinksOnce != 0);
    if (m_pCalc->CreateThread()) {
        ++m_nFinishesOwed;
        m_dirNameBeforeArg.reset();
        m_pScans->OnCalculationStarted();
        SetStartText(m_strStop);
        if (m_pIndicator != nullptr) {
            m_pIndicator->StartStars();
        }
        m_pLive->OnStarted();
    } else {
        KeepArgumentOut();
        m_pCalc.reset();
        m_pStatusPanel->ClearVolumeFigures();
    }
}

void CTormavenDlg::StartRecalculation(CDirInfo* pFolder) {
    CTotalUpThread* pCalc = LiveCalculation();
    if (pCalc == nullptr || !pCalc->StartRecalculation(pFolder)) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    ++m_nFinishesOwed;
    SetStartText(m_strStop);
    if (m_pIndicator != nullptr) {
        m_pIndicator->StartStars();
    }
    m_pLive->OnStarted();
}

void CTormavenDlg::KeepArgumentOut() {
    if (m_dirNameBeforeArg) {
        m_strDirName = *m_dirNameBeforeArg;
        m_dirNameBeforeArg.reset();
    }
}

void CTormavenDlg::ApplyOptionsAndSort() {
    m_pCalc->SetInclMyself(m_bInclMyself != 0);
    m_pCalc->SetExclDirEnt(m_bExclDirEnt != 0);
    m_pScans->SortTree();
}

void CTormavenDlg::StopCalculation() {
    if (m_pCalc != nullptr) {
        m_pScans->OnStopping();
        m_pCalc->StopAndWait();
        StopIndicator();
        const std::string strPath = GetSelectedPath();
        ApplyOptionsAndSort();
        m_pStatusPanel->RequestVolumeFigures();
        RefreshFolderList(&strPath);
    }
    SetStartText(m_strStart);
}

void CTormavenDlg::DiscardCalculation() {
    m_pScans->OnDiscarded();
    if (m_pCalc != nullptr) {
        m_pCalc->StopAndWait();
        m_pCalc.reset();
    }
    if (m_pActions != nullptr) {
        m_pActions->OnTreeDiscarded();
    }
    StopIndicator();
    m_pLive->OnDiscarded();
    m_pStatusPanel->ClearVolumeFigures();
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
    // An opened scan has no worker: the message is a discarded calculation's.
    if (LiveCalculation() == nullptr) {
        StopIndicator();
        return;
    }
    // This calculation's own message: its worker posts it as its last
    // message and ends right after, so the end is waited for.
    m_pCalc->WaitUntilEnded();
    StopIndicator();
    if (nOutcome == TOTALUP_FAILED) {
        m_pLive->OnDiscarded();
    } else {
        m_pLive->OnEnded();
    }
    // A folder calculated again takes its old place only when it was
    // totalled to the end; otherwise the old figures stay.
    CTotalUpThread* pLive = LiveCalculation();
    if (pLive != nullptr && pLive->IsRecalculating()) {
        pLive->FinishRecalculation();
        SetStartText(m_strStart);
        if (nOutcome != TOTALUP_DONE) {
            m_bProgressPending = false;
            RefreshFolderList();
            return;
        }
    }
    // The list first shows what the progress messages announced, so that
    // the selection made meanwhile carries over.
    if (m_bProgressPending) {
        m_bProgressPending = false;
        RefreshFolderList();
    }
    if (nOutcome == TOTALUP_DONE) {
        m_pScans->OnFinished();
        ShowEndedTree();
        PlayFinishSound();
    } else if (nOutcome == TOTALUP_FAILED) {
        DiscardCalculation();
        MessageBeep(MB_ICONSTOP);
    }
}

void CTormavenDlg::ShowEndedTree() {
    const std::string strPath = GetSelectedPath();
    ApplyOptionsAndSort();
    m_pStatusPanel->RequestVolumeFigures();
    FitListColumns();
    RefreshFolderList(&strPath);
    SetStartText(m_strStart);
    if (CListBoxCtrl* pList = List()) {
        pList->setFocus();
    }
}

void CTormavenDlg::PlayFinishSound() {
    // With the sound option off, the first test fails and nothing is heard. With it on, the plain
    // beep stands in when the event sound cannot be played.
    if (m_bSound && !PlayEventSound("complete")) {
        MessageBeep(MB_OK);
    }
}

std::string CTormavenDlg::GetSelectedPath() const {
    if (m_pCalc == nullptr) {
        return std::string();
    }
    // The list's row number is also the child's index in the current folder. If no child answers
    // to it, the path is empty.
    CDirInfo* pChild = Current()->GetChild(List()->GetCurSel());
    return pChild != nullptr ? pChild->GetPath() : std::string();
}

void CTormavenDlg::FitListColumns() {
    const QFontMetrics metrics(GetClientWidget()->font());
    // The current folder may be null here, as in the call from OnInitDialog before any calculation
    // exists.
    m_pFolderList->AutoSizeColumns(metrics, Current(), -1);
}

void CTormavenDlg::MoveUp() {
    // GoUp returns the folder that was left, and its path selects it in the parent's list: going
    // up from /usr/lib shows /usr with lib selected. Null means there was nowhere to go.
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
    // The order of the tests matters: GoDown needs a calculation and a valid row, and when it
    // succeeds it has already moved to the folder.
    if (m_pCalc == nullptr || nSelected < 0 || m_pCalc->GoDown(nSelected) == nullptr) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    // The selected row number belonged to the folder just left, so a path is passed instead of
    // keeping it.
    const std::string strPath = Current()->GetPath();
    RefreshFolderList(&strPath);
}

void CTormavenDlg::OnInitMenuPopup(QMenu* pMenu) {
    CGradientCaptionDlg::OnInitMenuPopup(pMenu);
    CMenuState::Apply(*this, pMenu);
}

void CTormavenDlg::SetStartText(const std::string& strText) {
    // The cast gives null if the button is absent or of another class, and the text is then simply
    // not set.
    if (auto* pStart = qobject_cast<QPushButton*>(GetDlgItem(IDC_START))) {
        pStart->setText(QString::fromStdString(strText));
    }
}

void CTormavenDlg::FillStatusPanel(bool bClear) {
    m_pStatusPanel->FillStatusPanel(bClear);
}

void CTormavenDlg::ShowDetailRows(bool bShow) {
    m_pStatusPanel->ShowDetailRows(bShow);
}
