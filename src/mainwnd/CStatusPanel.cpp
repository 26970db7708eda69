/*
 * Fills the status fields from the folder shown and from the figures of its volume. The folder's
 * own counts are written at once; the volume's come from an opened scan or from a query, whose
 * answer calls FillStatusPanel a second time. The path is kept in full beside its field, so that
 * it can be fitted to the field's width again and shown whole in a tip. Showing or hiding the
 * detail rows changes the frame, the window's minimum and, where possible, the window by the same
 * height.
 */
#include "mainwnd/CStatusPanel.h"

#include "dialogs/CTipLayoutItem.h"
#include "engine/CDirInfo.h"
#include "engine/CSavedScan.h"
#include "engine/CSavedVolume.h"
#include "engine/FileQueries.h"
#include "listchart/CFolderList.h"
#include "listchart/CSizeFormat.h"
#include "listchart/NumberFormat.h"
#include "mainwnd/CTormavenDlg.h"
#include "mainwnd/CVolumeInfoQuery.h"
#include "platform/FormatMessage.h"
#include "platform/ui/CStaticCtrl.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/PathElision.h"
#include "platform/ui/SystemMetrics.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <algorithm>
#include <optional>

namespace {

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

std::string CountText(uint32_t nCount) {
    char szBuffer[FORMAT_NUMBER_BUFFER_SIZE];
    return FormatNumber(nCount, szBuffer, true);
}

// The unit form of an allocation unit setting: "File", "Cluster", "Blocks",
// or the number (below 1024) or whole kilobytes with "KB".
std::string UnitText(int nAllocUnit, bool bDiskBlocks) {
    // Disk blocks overrule the unit setting, whatever it holds. The two special settings are taken
    // out before the cast, so that only a number of bytes is formatted.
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

} // namespace

CStatusPanel::CStatusPanel(CTormavenDlg& dlg) : m_dlg(dlg) {
    m_strNA = GetResourceString(IDS_NA);
    // The answer may come when the tree is already gone, and FillStatusPanel needs a current
    // folder, hence the check.
    m_pVolumeQuery = std::make_unique<CVolumeInfoQuery>(&dlg, [this] {
        if (m_dlg.m_pCalc != nullptr) {
            FillStatusPanel(false);
        }
    });
}

CStatusPanel::~CStatusPanel() = default;

void CStatusPanel::AddLayoutItems() {
    // Kept because ShowDetailRows resizes the frame, so this must have run before it.
    m_pStatusFrame =
        m_dlg.AddLayoutItem(IDC_STATUS_FRAME, LF_MOVE_RIGHT | LF_MOVE_Y, CTipLayoutItem::kNoTip);
    for (const auto& pair : kStatusPairs) {
        m_dlg.AddLayoutItem(pair[0], LF_SCALE_X | LF_MOVE_Y, static_cast<unsigned>(pair[2]));
        m_dlg.AddLayoutItem(pair[1], LF_SCALE_X | LF_MOVE_Y, static_cast<unsigned>(pair[2]));
    }
}

void CStatusPanel::RequestVolumeFigures() {
    // An opened scan has the figures of its own time and machine.
    if (dynamic_cast<const CSavedScan*>(m_dlg.m_pCalc.get()) != nullptr) {
        return;
    }
    CDirInfo* pFolder = m_dlg.Current();
    // The volume node goes along as the mark by which FillStatusPanel later asks whether the
    // figures are those of the folder's volume.
    m_pVolumeQuery->Request(pFolder->GetVolumeNode(), pFolder->GetPath());
}

void CStatusPanel::ClearVolumeFigures() {
    m_pVolumeQuery->Clear();
}

void CStatusPanel::SetValueText(int nId, const std::string& strText) {
    // A control that is missing or is no label is passed over.
    if (auto* pLabel = qobject_cast<QLabel*>(m_dlg.GetDlgItem(nId))) {
        pLabel->setText(QString::fromStdString(strText));
    }
}

std::string CStatusPanel::SizeText(uint64_t nSize) const {
    return CSizeFormat(nSize, m_dlg.m_pFolderList->GetSizeUnit(), true, true).GetText();
}

void CStatusPanel::ShrinkLongFigures() {
    for (int nId : kClearOrder) {
        // The path field is left out: FitCurrentPath shortens its text instead.
        if (auto* pField = dynamic_cast<CStaticCtrl*>(m_dlg.GetDlgItem(nId));
            pField && nId != IDC_CURRENT) {
            pField->SetShrinkToFit(true);
        }
    }
}

void CStatusPanel::FillStatusPanel(bool bClear) {
    if (bClear) {
        for (int nId : kClearOrder) {
            SetValueText(nId, std::string());
        }
        // The kept path goes as well, or the next FitCurrentPath would put the old one back into
        // the cleared field.
        m_strCurrentPath.clear();
        m_bCurrentShortened = false;
        return;
    }
    CDirInfo* pFolder = m_dlg.Current();
    m_strCurrentPath = DisplayPath(pFolder->GetPath());
    FitCurrentPath();
    SetValueText(IDC_FILES, CountText(pFolder->GetCountedFiles()));
    SetValueText(IDC_FOLDERS, CountText(pFolder->GetCountedFolders()));
    const uint64_t nSize = pFolder->GetCountedSize(false);
    SetValueText(IDC_FILE_SIZE, SizeText(nSize));
    // The volume figures are queried when a calculation starts and ends and
    // when the folder shown lies on another volume; until they arrive their
    // fields stay empty. An opened scan shows the figures and the unit it
    // keeps.
    const auto* pScan = dynamic_cast<const CSavedScan*>(m_dlg.m_pCalc.get());
    // Declared out here because pVolume points into it until the end of the method. If the scan
    // has no volume for the folder, pVolume stays null and the fields are emptied below.
    std::optional<CVolumeInfoQuery::CFigures> saved;
    const CVolumeInfoQuery::CFigures* pVolume = nullptr;
    if (pScan != nullptr) {
        if (const CSavedVolume* pSaved = CSavedScan::FindVolume(pFolder)) {
            saved = CVolumeInfoQuery::CFigures{pSaved->nTotal, pSaved->nFree, pSaved->bCompressed,
                                               pSaved->nCluster};
            pVolume = &*saved;
        }
    } else {
        // Asked first because the query's answer calls this method again; a request on every fill
        // would never come to rest.
        if (!m_pVolumeQuery->IsRequestedFor(pFolder->GetVolumeNode())) {
            RequestVolumeFigures();
        }
        pVolume = m_pVolumeQuery->GetFigures();
    }
    // An opened scan was counted with its own unit, which may differ from the window's setting.
    const int nAllocUnit = pScan != nullptr ? pScan->m_info.nAllocUnit : m_dlg.m_nAllocUnit;
    const bool bDiskBlocks =
        pScan != nullptr ? pScan->m_info.bDiskBlocks : m_dlg.m_bDiskBlocks != 0;
    SetValueText(IDC_SPECIFIED_UNIT, UnitText(nAllocUnit, bDiskBlocks));
    if (pVolume == nullptr) {
        for (int nId : {IDC_ALLOC_SIZE, IDC_ALLOC_RATIO, IDC_SLACK_SIZE, IDC_SLACK_RATIO,
                        IDC_DISK_SIZE, IDC_FREE_SIZE, IDC_FREE_RATIO}) {
            SetValueText(nId, std::string());
        }
        // Only the cluster setting needs the volume to name the applied unit, so it alone waits;
        // any other unit is shown at once.
        SetValueText(IDC_APPLIED_UNIT, nAllocUnit == ALLOC_UNIT_SETTING_CLUSTER && !bDiskBlocks
                                           ? std::string()
                                           : UnitText(nAllocUnit, bDiskBlocks));
        return;
    }
    const uint64_t nDisk = pVolume->nTotal;
    // Figures that arrived but failed show as not available, unlike figures still awaited, which
    // stay empty. There is no return here, as the applied unit is still worked out below.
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
        // The slack is set against the allocated size, while the free and the allocated sizes
        // above are set against the whole volume.
        SetValueText(IDC_SLACK_RATIO, FormatRatioText(RatioPerMille(nSlack, nAlloc)));
    }
    std::string strApplied;
    if (bDiskBlocks) {
        strApplied = GetResourceString(IDS_UNIT_BLOCKS);
    } else if (nAllocUnit == 0) {
        strApplied = GetResourceString(IDS_UNIT_FILE);
    } else if (nAllocUnit == ALLOC_UNIT_SETTING_CLUSTER) {
        // Here the applied unit can differ from the specified one: the cluster setting becomes the
        // volume's real cluster size, a text of its own for a compressed volume, or not available
        // when the size is 0.
        if (pVolume->bCompressed) {
            strApplied = GetResourceString(IDS_UNIT_COMPRESSED);
        } else {
            strApplied = pVolume->nCluster == 0 ? m_strNA : FormatAllocUnitText(pVolume->nCluster);
            // An export does not tell the cluster size: the one taken says so.
            if (pScan != nullptr && pScan->m_info.bClusterAssumed && pVolume->nCluster != 0) {
                strApplied = FormatMessage(GetResourceString(IDS_UNIT_ASSUMED), {strApplied});
            }
        }
    } else {
        strApplied = UnitText(nAllocUnit, false);
    }
    SetValueText(IDC_APPLIED_UNIT, strApplied);
}

void CStatusPanel::FitCurrentPath() {
    auto* pField = qobject_cast<QLabel*>(m_dlg.GetDlgItem(IDC_CURRENT));
    if (pField == nullptr) {
        return;
    }
    // The room QLabel leaves for its text: the contents less the margins
    // and the indent a framed label takes.
    const int nMargin = pField->margin();
    int nIndent = pField->indent();
    // A negative indent means that QLabel picks one itself: for a framed label half the width of
    // an x, less the margin. With a margin of 2 and an x 8 wide that is 2, so contents 200 wide
    // leave 200 - 4 - 2 = 194 for the path.
    if (nIndent < 0 && pField->frameWidth() > 0) {
        nIndent = pField->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - nMargin;
    }
    // The indent may still be negative, for a label without a frame or with a wide margin; it then
    // counts as 0 and does not add room.
    const int nRoom = pField->contentsRect().width() - 2 * nMargin - std::max(0, nIndent);
    const QString strShown = ElidePath(m_strCurrentPath, pField->fontMetrics(), nRoom);
    // Noted for the tip, which is offered only when the field does not show the whole path.
    m_bCurrentShortened = strShown != m_strCurrentPath;
    pField->setText(strShown);
}

bool CStatusPanel::ShowCurrentPathTip(QObject* pReceiver, QEvent* pEvent) {
    auto* pField = qobject_cast<QLabel*>(m_dlg.GetDlgItem(IDC_CURRENT));
    // The event may reach the field or the client widget behind it, so both are accepted and the
    // position decides below. The type is checked before the cast to QHelpEvent, which holds only
    // for a tip event.
    if (pEvent->type() != QEvent::ToolTip || !m_bCurrentShortened || pField == nullptr ||
        !pField->isVisible() || (pReceiver != pField && pReceiver != m_dlg.GetClientWidget())) {
        return false;
    }
    const QPoint ptGlobal = static_cast<const QHelpEvent*>(pEvent)->globalPos();
    if (!pField->rect().contains(pField->mapFromGlobal(ptGlobal))) {
        return false;
    }
    // The rectangle makes Qt hide the tip once the pointer leaves the field.
    QToolTip::showText(ptGlobal, PlainToolTip(m_strCurrentPath), pField, pField->rect());
    return true;
}

// Each call adds or takes off the height again, so it must be called only when the state really
// changes; showing twice would grow the frame twice.
void CStatusPanel::ShowDetailRows(bool bShow) {
    for (int nId : kDetailRows) {
        m_dlg.ShowLayoutControl(nId, bShow ? SW_SHOW : SW_HIDE);
    }
    const RECT rcFiles = m_dlg.GetControlRect(m_dlg.GetDlgItem(IDC_FILE_SIZE));
    const RECT rcFolders = m_dlg.GetControlRect(m_dlg.GetDlgItem(IDC_FOLDERS));
    // The file size field stays shown and the folders field lies in the rows that go, so the
    // distance of their lower edges is the height to change by: edges at 100 and 140 give +40 on
    // showing and -40 on hiding.
    const int h = rcFolders.bottom - rcFiles.bottom;
    const int nDelta = bShow ? h : -h;
    RECT rcFrame = m_pStatusFrame->GetRectScreen();
    rcFrame.bottom += nDelta;
    m_pStatusFrame->SetRectScreen(rcFrame);
    SIZE sizeMin = m_dlg.GetMinTrackSize();
    sizeMin.cy += nDelta;
    RECT rcWindow = m_dlg.GetWindowRect();
    const bool bMaximized = m_dlg.IsZoomed();
    // A maximized window keeps its size; only the frame and the minimum change.
    if (!bMaximized) {
        rcWindow.bottom += nDelta;
    }
    // Against the window's size after the change, so that the frame ends
    // where the shrunk or grown window needs it without a layout pass.
    m_pStatusFrame->Reposition(sizeMin.cx, sizeMin.cy, rcWindow.Width(), rcWindow.Height());
    m_dlg.SetMinTrackSize(sizeMin);
    // Shrinking always fits, growing only up to the screen's height: 700 + 40 fits on 768 but not
    // on 720. A window that would be too tall keeps its size and has its controls laid out anew
    // instead.
    if (!bMaximized && (!bShow || rcWindow.Height() <= GetSystemMetrics(SM_CYSCREEN))) {
        m_dlg.MoveWindowNoLayout(rcWindow, true);
    } else {
        const RECT rcNow = m_dlg.GetWindowRect();
        m_dlg.MoveWindow(rcNow, true);
        // The window was moved to where it already is, which need not bring a size event. If the
        // rectangle is still the same, the layout pass is run by hand, so that the controls follow
        // the changed frame and minimum.
        if (m_dlg.GetWindowRect() == rcNow) {
            m_dlg.OnSize(SIZE_RESTORED, 0, 0);
        }
    }
}
