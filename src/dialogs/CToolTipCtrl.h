#pragma once

#include "platform/Win32Types.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

class QEvent;
class QObject;

// A tool-tip control over Qt's tool tips. A tool is either a rectangle of
// a window (identified by that window and a tool id, the rectangle in the
// window's coordinates) or a whole window (TTF_IDISHWND: identified by the
// window's parent and the window itself). Each tool shows the text of a
// string resource when the mouse rests on it; the owner relays the events
// of its windows with RelayEvent, nothing is sub-classed.
class CToolTipCtrl {
public:
    static constexpr uint32_t TTF_IDISHWND = 0x0001;

    // What the control knows of one tool.
    struct CToolInfo {
        uint32_t uFlags = 0;
        QWidget* pHolder = nullptr; // the window holding the tool (the parent for window tools)
        uintptr_t uId = 0;          // tool id, or the tool's window for TTF_IDISHWND
        RECT rect;                  // in pHolder's coordinates; empty for window tools
        uint32_t nIDText = 0;       // string resource of the text
    };

    CToolTipCtrl() = default;
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;
    ~CToolTipCtrl();

    // Creates the control for an owner window; the style is kept only.
    bool Create(QWidget* pOwner, uint32_t dwStyle = 0);
    // Removes every tool and hides a tip the control shows.
    void DestroyWindow();
    bool IsWindow() const { return m_bCreated; }
    QWidget* GetOwner() const { return m_pOwner; }

    // An inactive control shows no tips (TTM_ACTIVATE).
    void Activate(bool bActivate);
    bool IsActive() const { return m_bActive; }

    // With a rectangle and a tool id: a rectangle tool of pWnd. Otherwise a
    // window tool for pWnd itself, held by its parent. False when the
    // control does not exist or the tool is already there.
    bool AddTool(QWidget* pWnd, uint32_t nIDText, const RECT* pRectTool = nullptr,
                 uintptr_t nIDTool = 0);
    // Removes a tool identified as for AddTool (nIDTool 0: the window tool of pWnd).
    void DelTool(QWidget* pWnd, uintptr_t nIDTool = 0);
    // Finds a tool identified as for DelTool (TTM_GETTOOLINFO).
    bool GetToolInfo(CToolInfo& info, QWidget* pWnd, uintptr_t nIDTool = 0) const;
    // A rectangle tool's new rectangle (TTM_NEWTOOLRECT).
    void SetToolRect(QWidget* pWnd, uintptr_t nIDTool, const RECT& rc);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }

    // The tools whose text is string nIDText show strText in its place (a
    // text that changes, as TTM_UPDATETIPTEXT gives one); an empty strText
    // gives them the string again.
    void SetText(uint32_t nIDText, const QString& strText);
    // The text the tools of string nIDText show.
    QString GetText(uint32_t nIDText) const;

    // The tool that a tip for point pt of window pWnd would show: a window
    // tool for pWnd or one of its ancestors, else the first rectangle tool
    // containing the point on a window that holds pWnd.
    bool HitTest(QWidget* pWnd, POINT pt, CToolInfo* pInfo) const;

    // An event of one of the owner's windows (TTM_RELAYEVENT): a tool-tip
    // request over a tool shows that tool's text. True when it was shown
    // (the event is then consumed).
    bool RelayEvent(QObject* pReceiver, QEvent* pEvent);

private:
    struct CTool {
        CToolInfo info;
        QPointer<QWidget> pGuardedHolder; // info.pHolder, guarded
        QPointer<QWidget> pToolWnd;       // the tool's window for TTF_IDISHWND
    };

    int FindTool(const QWidget* pHolder, uintptr_t uId) const;
    void HideOwnTip();

    QPointer<QWidget> m_pOwner;
    uint32_t m_dwStyle = 0;
    bool m_bCreated = false;
    bool m_bActive = true;
    bool m_bTipShown = false;
    std::vector<CTool> m_tools;
    // The texts set in place of strings, by string id.
    std::map<uint32_t, QString> m_texts;
};
