#pragma once

#include <memory>
#include <string>

class CNetProbeQuery;
class CTormavenDlg;
class CWaitCursor;
enum class NetworkAccessResult;

// The main window's start on a share: the share is probed off the window's
// thread first, so that a login it wants is asked for before the
// calculation, which never asks. A share that opens is calculated; one
// that wants a login asks for it and is probed again; one that cannot be
// reached is reported. Everything here runs on the window's thread.
class CShareStart {
public:
    explicit CShareStart(CTormavenDlg& dlg);
    CShareStart(const CShareStart&) = delete;
    CShareStart& operator=(const CShareStart&) = delete;
    ~CShareStart();

    // Probes the window's starting folder; Stop gives up a probe that takes
    // long.
    void BeginProbe();
    // Drops the probe under way, if any; true when there was one.
    bool CancelProbe();
    // Whether a probe is under way.
    bool IsPending() const;

private:
    // The probe's answer: start, ask a login and probe again, or report
    // that the share cannot be reached.
    void OnProbeArrived(const std::string& strPath, NetworkAccessResult nResult);

    CTormavenDlg& m_dlg;
    // The probe of a share before its calculation, and its wait cursor.
    std::unique_ptr<CNetProbeQuery> m_pProbeQuery;
    std::unique_ptr<CWaitCursor> m_pProbeWait;
    // The user and domain of the login given last, offered the next time.
    std::string m_strLoginUser;
    std::string m_strLoginDomain;
};
