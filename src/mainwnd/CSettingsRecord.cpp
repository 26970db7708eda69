/*
 * Moves the window's options between the settings key and their holders through one table of rows.
 * Read walks the rows as they stand, Write walks them sorted by their writing number, and both
 * call the same function of a row. CExchange tells the direction by the key it was given, so a
 * row's steps under IsReading() run only after a read. The standing order matters, since some rows
 * use what earlier ones have read: the sort order before the size unit, the folder before
 * SaveSelDir, and the gradation values before the one that applies them.
 */
#include "mainwnd/CSettingsRecord.h"

#include "dialogs/CGradation.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/CRegistryKey.h"

#include <algorithm>
#include <climits>
#include <vector>

// One value's read or write: the kinds' text forms over the key, for the
// value whose row is being exchanged. The gradation values go through a
// copy of the window's record, applied as a whole after the last of them.
class CSettingsRecord::CExchange {
public:
    // One of the two keys is given and the other is null; m_pReader alone decides the direction.
    // The gradation is copied, so the rows change this copy and not the window's record.
    CExchange(const CRegistryKey* pReader, CRegistryKey* pWriter, const CGradation& gradation)
        : m_pReader(pReader), m_pWriter(pWriter), m_gradation(gradation) {}

    bool IsReading() const { return m_pReader != nullptr; }
    // Only the pointer is kept; the names are literals of the table and outlive the exchange.
    void SetName(const char* pszName) { m_pszName = pszName; }
    CGradation& Gradation() { return m_gradation; }

    // The read default plays no part in writing. A flag comes back as 0 or 1, and on writing any
    // value but 0 counts as set.
    void Flag(int& bValue, int bReadDefault) {
        if (IsReading()) {
            bValue = m_pReader->ReadBool(m_pszName, bReadDefault != 0) ? 1 : 0;
        } else {
            m_pWriter->WriteBool(m_pszName, bValue != 0);
        }
    }
    void Flag(int& bValue) { Flag(bValue, bValue); }
    // Goes through an int, as the other overload needs a reference to one; on writing the value
    // comes back unchanged.
    void Flag(bool& bValue) {
        int n = bValue ? 1 : 0;
        Flag(n);
        bValue = n != 0;
    }
    // The range goes only to the reading; writing stores the holder's value as it stands, so a
    // setter must keep to the range itself.
    void Integer(int& nValue, int nMin, int nMax) {
        if (IsReading()) {
            nValue = m_pReader->ReadInt(m_pszName, nMin, nMax, nValue);
        } else {
            m_pWriter->WriteInt(m_pszName, nValue);
        }
    }
    // Serves POINT and SIZE alike, since First and Second hide that their fields have different
    // names. The value is read into a pair of its own while the old one supplies the defaults.
    template <typename Pair> void PairOf(Pair& pair) {
        if (IsReading()) {
            Pair read;
            m_pReader->ReadPair(m_pszName, First(pair), Second(pair), read);
            pair = read;
        } else {
            m_pWriter->WritePair(m_pszName, pair);
        }
    }
    void Color(int& crValue) {
        if (IsReading()) {
            crValue =
                static_cast<int>(m_pReader->ReadColor(m_pszName, static_cast<COLORREF>(crValue)));
        } else {
            m_pWriter->WriteColor(m_pszName, static_cast<COLORREF>(crValue));
        }
    }
    void Text(std::string& strValue) {
        if (IsReading()) {
            strValue = m_pReader->ReadString(m_pszName, strValue);
        } else {
            m_pWriter->WriteString(m_pszName, strValue);
        }
    }

private:
    static int First(const POINT& pt) { return pt.x; }
    static int Second(const POINT& pt) { return pt.y; }
    static int First(const SIZE& size) { return size.cx; }
    static int Second(const SIZE& size) { return size.cy; }

    const CRegistryKey* m_pReader;
    CRegistryKey* m_pWriter;
    const char* m_pszName = "";
    CGradation m_gradation;
};

std::span<const CSettingsRecord::CValue> CSettingsRecord::Values() {
    using X = CExchange;
    using D = CTormavenDlg;
    // The array is static, so the span returned stays valid. The lambdas capture nothing, which
    // lets them be plain function pointers; all they need comes in through x and d.
    static const CValue kValues[] = {
        {"DirName", 1, [](X& x, D& d) { x.Text(d.m_strDirName); }},
        {"MyDirDlg", 3, [](X& x, D& d) { x.Flag(d.m_bMyDirDlg); }},
        {"Sound", 4, [](X& x, D& d) { x.Flag(d.m_bSound); }},
        {"DetailInfo", 5, [](X& x, D& d) { x.Flag(d.m_bDetailInfo); }},
        {"InclMyself", 6, [](X& x, D& d) { x.Flag(d.m_bInclMyself); }},
        {"ExclDirEnt", 7, [](X& x, D& d) { x.Flag(d.m_bExclDirEnt); }},
        {"SortOrder", 8, [](X& x, D& d) { x.Integer(d.m_nSortOrder, 0, 10); }},
        {"AllocUnit", 9, [](X& x, D& d) { x.Integer(d.m_nAllocUnit, -1, INT_MAX); }},
        {"DiskBlocks", 36, [](X& x, D& d) { x.Flag(d.m_bDiskBlocks); }},
        {"HardLinksOnce", 35, [](X& x, D& d) { x.Flag(d.m_bHardLinksOnce); }},
        {"PieChart", 10, [](X& x, D& d) { x.Integer(d.m_nPieChart, 0, 1); }},
        // The list's values are handed to the folder list as each is read.
        {"ShownParts", 11,
         [](X& x, D& d) {
             // The list keeps this value behind a getter and a setter, so a local copy is
             // exchanged and handed back only after a read. The rows below for the list's other
             // values work the same way.
             int nParts = static_cast<int>(d.m_pFolderList->GetShownParts());
             x.Integer(nParts, 1, 63);
             if (x.IsReading()) {
                 d.m_pFolderList->SetShownParts(static_cast<unsigned>(nParts));
             }
         }},
        {"ShowSize", 12,
         [](X& x, D& d) {
             bool bShow = d.m_pFolderList->GetShowSize();
             x.Flag(bShow);
             if (x.IsReading()) {
                 d.m_pFolderList->SetShowSize(bShow);
             }
         }},
        {"ShowPercent", 13,
         [](X& x, D& d) {
             bool bShow = d.m_pFolderList->GetShowPercent();
             x.Flag(bShow);
             if (x.IsReading()) {
                 d.m_pFolderList->SetShowPercent(bShow);
             }
         }},
        {"FullPath", 14,
         [](X& x, D& d) {
             bool bFull = d.m_pFolderList->GetFullPath();
             x.Flag(bFull);
             if (x.IsReading()) {
                 d.m_pFolderList->SetFullPath(bFull);
             }
         }},
        {"DispSizeUnit", 15,
         [](X& x, D& d) {
             // Must stay below SortOrder: placed above it, the list would be given the order the
             // window held before the reading.
             int nUnit = static_cast<int>(d.m_pFolderList->GetSizeUnit());
             x.Integer(nUnit, SIZE_UNIT_BYTE, SIZE_UNIT_AUTO);
             if (x.IsReading()) {
                 d.m_pFolderList->SetSizeUnit(static_cast<SizeUnit>(nUnit));
                 // The header's sort mark follows the order read before.
                 d.m_pFolderList->SetSortOrder(static_cast<SortOrder>(d.m_nSortOrder));
             }
         }},
        {"GradCap", 2,
         [](X& x, D& d) {
             bool bOn = d.IsGradientOn();
             x.Flag(bOn);
             if (x.IsReading()) {
                 d.SetGradientOn(bOn);
             }
         }},
        {"CapGradNum", 16, [](X& x, D&) { x.Integer(x.Gradation().CapGradNum, 1, 100); }},
        {"CapValidNum", 17, [](X& x, D&) { x.Integer(x.Gradation().CapValidNum, 0, 100); }},
        {"CapGradArea", 18, [](X& x, D&) { x.Integer(x.Gradation().CapGradArea, 0, 100); }},
        {"CapBaseSide", 19, [](X& x, D&) { x.Integer(x.Gradation().CapBaseSide, 0, 1); }},
        {"CapUsePal", 20, [](X& x, D&) { x.Flag(x.Gradation().CapUsePal); }},
        {"CapAutoColor", 21, [](X& x, D&) { x.Flag(x.Gradation().CapAutoColor); }},
        {"CapOtherSide", 22,
         [](X& x, D& d) {
             // The last of the gradation rows, and the only one that hands the copy to the window.
             // A gradation row placed below it would be read but never applied.
             x.Color(x.Gradation().CapOtherSide);
             if (x.IsReading()) {
                 d.SetGradation(x.Gradation());
             }
         }},
        {"ShellAbout", 23, [](X& x, D& d) { x.Flag(d.m_bShellAbout); }},
        {"ShowWnd", 24, [](X& x, D& d) { x.Integer(d.m_nShowState, 0, 2); }},
        {"WndPos", 25, [](X& x, D& d) { x.PairOf(d.m_ptOffset); }},
        {"WndSize", 26, [](X& x, D& d) { x.PairOf(d.m_sizeGrow); }},
        // Read with Yes as the default whatever the window holds.
        {"GuideToolTip", 27,
         [](X& x, D& d) {
             // With no stored value, tips that are off now are turned on: bShow is 0, but the
             // default given is 1. The plain Flag would have left them off.
             int bShow = d.m_bShowTips ? 1 : 0;
             x.Flag(bShow, 1);
             if (x.IsReading()) {
                 d.m_bShowTips = bShow != 0;
                 d.m_toolTip.Activate(d.m_bShowTips);
             }
         }},
        {"DlgShowWnd", 28, [](X& x, D& d) { x.Integer(d.m_nDlgShowWnd, 0, 2); }},
        {"DlgWndPos", 29, [](X& x, D& d) { x.PairOf(d.m_ptDlgWndPos); }},
        {"DlgWndSize", 30, [](X& x, D& d) { x.PairOf(d.m_sizeDlgWndSize); }},
        {"ShowDirComment", 31, [](X& x, D& d) { x.Flag(d.m_bShowDirComment); }},
        // Without it the stored folder is not used.
        {"SaveSelDir", 32,
         [](X& x, D& d) {
             // Must stay below DirName, whose row has filled m_strDirName by now. The folder is
             // dropped only on reading; DirName is written whatever this flag says.
             x.Flag(d.m_bSaveSelDir);
             if (x.IsReading() && d.m_bSaveSelDir == 0) {
                 d.m_strDirName.clear();
             }
         }},
        {"Threads", 33, [](X& x, D& d) { x.Integer(d.m_nThreads, 0, 256); }},
        // The network layer lists the named servers from the start.
        {"NetServers", 34,
         [](X& x, D& d) {
             x.Text(d.m_strNetServers);
             if (x.IsReading()) {
                 d.ApplyNamedServers();
             }
         }},
    };
    return kValues;
}

void CSettingsRecord::Read(const CRegistryKey& key, CTormavenDlg& dlg) {
    // Starts from the window's present gradation, which supplies the default for each gradation
    // value.
    CExchange x(&key, nullptr, dlg.GetGradation());
    for (const CValue& value : Values()) {
        x.SetName(value.pszName);
        value.pfnExchange(x, dlg);
    }
}

void CSettingsRecord::Write(CRegistryKey& key, CTormavenDlg& dlg) {
    std::vector<const CValue*> order;
    for (const CValue& value : Values()) {
        order.push_back(&value);
    }
    // The table is constant, so pointers to its rows are sorted. DirName (1), GradCap (2) and
    // MyDirDlg (3) are written first, though GradCap is read only after DispSizeUnit. A new row
    // needs a number of its own, as this sort leaves the order of equal ones open.
    std::ranges::sort(order, {}, &CValue::nWriteOrder);
    CExchange x(nullptr, &key, dlg.GetGradation());
    for (const CValue* pValue : order) {
        x.SetName(pValue->pszName);
        pValue->pfnExchange(x, dlg);
    }
}
