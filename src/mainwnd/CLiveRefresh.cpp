/*
 * Refreshes the window at intervals while a calculation runs and measures how long it takes. A
 * valid m_clock marks a calculation under way: OnStarted makes it valid, OnRefreshed restarts the
 * timer only while it is, and OnEnded and OnDiscarded clear it.
 */
#include "mainwnd/CLiveRefresh.h"

#include "engine/CTotalUpThread.h"
#include "mainwnd/CTormavenDlg.h"
#include "mainwnd/ElapsedText.h"
#include "platform/FormatMessage.h"
#include "platform/ui/GuardedHandler.h"
#include "res/StringTable.h"

CLiveRefresh::CLiveRefresh(CTormavenDlg& dlg) : m_dlg(dlg) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kInterval);
    QObject::connect(&m_timer, &QTimer::timeout, &m_dlg,
                     [this] { RunGuarded([this] { OnTick(); }); });
}

void CLiveRefresh::OnStarted() {
    m_clock.start();
    m_timer.start();
}

void CLiveRefresh::OnRefreshed() {
    if (m_clock.isValid()) {
        m_timer.start();
    }
}

void CLiveRefresh::OnEnded() {
    if (!m_clock.isValid()) {
        return;
    }
    const double dSeconds = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    // Comes after the elapsed time is read, since it invalidates the clock. A second OnEnded then
    // returns at once and leaves the tip alone.
    OnDiscarded();
    const std::string strTip =
        std::string(GetResourceString(IDS_TIP_START)) + "\n" +
        FormatMessage(GetResourceString(IDS_LAST_CALCULATION), {ElapsedText(dSeconds)});
    m_dlg.m_toolTip.SetText(IDS_TIP_START, QString::fromStdString(strTip));
}

void CLiveRefresh::OnDiscarded() {
    m_timer.stop();
    m_clock.invalidate();
}

void CLiveRefresh::OnTick() {
    // The tree is read through its locked accessors, as at a progress
    // message; an ended calculation is refreshed by its finishing message.
    if (m_dlg.m_pCalc != nullptr && !m_dlg.m_pCalc->HasEnded()) {
        m_dlg.RefreshFolderList();
    }
}
