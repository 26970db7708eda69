/*
 * Probes the starting folder and decides by the answer whether the calculation starts. BeginProbe
 * returns at once; the query answers later through its callback, and a login that was given leads
 * back to BeginProbe. While a probe is pending the start button reads Stop and the wait cursor is
 * held.
 */
#include "mainwnd/CShareStart.h"

#include "dialogs/CLoginDlg.h"
#include "mainwnd/CNetProbeQuery.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/NetworkAccess.h"
#include "platform/ShareReader.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

CShareStart::CShareStart(CTormavenDlg& dlg) : m_dlg(dlg) {
    m_pProbeQuery = std::make_unique<CNetProbeQuery>(
        &dlg, [this](const std::string& strPath, NetworkAccessResult nResult) {
            RunGuarded([&] { OnProbeArrived(strPath, nResult); });
        });
}

CShareStart::~CShareStart() = default;

bool CShareStart::IsPending() const {
    return m_pProbeQuery->IsPending();
}

void CShareStart::BeginProbe() {
    m_pProbeQuery->Request(m_dlg.m_strDirName);
    // Held as a member because the wait outlasts this call.
    if (m_pProbeWait == nullptr) {
        m_pProbeWait = std::make_unique<CWaitCursor>();
    }
    // Stop gives up a probe that takes long.
    m_dlg.SetStartText(m_dlg.m_strStop);
}

bool CShareStart::CancelProbe() {
    if (!m_pProbeQuery->IsPending()) {
        return false;
    }
    m_dlg.KeepArgumentOut();
    m_pProbeQuery->Clear();
    m_pProbeWait.reset();
    m_dlg.SetStartText(m_dlg.m_strStart);
    return true;
}

void CShareStart::OnProbeArrived(const std::string& strPath, NetworkAccessResult nResult) {
    // Undone before the answer is handled, since a dialog or a message box may follow; a new probe
    // sets both again.
    m_pProbeWait.reset();
    m_dlg.SetStartText(m_dlg.m_strStart);
    switch (nResult) {
    case NetworkAccessResult::kOpened:
        m_dlg.StartCalculationNow();
        return;
    case NetworkAccessResult::kNeedsLogin: {
        CLoginDlg dlg(GetServerOfPath(strPath), &m_dlg);
        dlg.m_strUser = m_strLoginUser;
        dlg.m_strDomain = m_strLoginDomain;
        if (dlg.DoModal() == IDOK) {
            // Kept only after OK. If the next probe wants a login again, the dialog opens with
            // these already filled in.
            m_strLoginUser = dlg.m_strUser;
            m_strLoginDomain = dlg.m_strDomain;
            BeginProbe();
        } else {
            m_dlg.KeepArgumentOut();
        }
        return;
    }
    case NetworkAccessResult::kUnreachable:
        m_dlg.KeepArgumentOut();
        MessageBox(&m_dlg, GetResourceString(IDS_FAILED_TO_ACCESS), m_dlg.GetWindowText(),
                   MB_ICONSTOP);
        return;
    }
}
