/*
 * Keeps a table of tools and shows a tool's text through Qt's QToolTip when a tool-tip event falls
 * on one. A tool is either a whole widget, keyed by its parent and its own address, or a rectangle
 * in a holder widget, keyed by the holder and a nonzero id. Create must come before AddTool, which
 * refuses otherwise. RelayEvent takes the events, finds the tool with HitTest and looks the text
 * up at that moment, so a later SetText also reaches tools already added. Those texts are kept
 * apart from the tools and outlast DestroyWindow.
 */
#include "dialogs/CToolTipCtrl.h"

#include "res/StringTable.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

CToolTipCtrl::~CToolTipCtrl() {
    DestroyWindow();
}

bool CToolTipCtrl::Create(QWidget* pOwner, uint32_t dwStyle) {
    // A repeated Create starts over with no tools, so they have to be added again.
    DestroyWindow();
    m_pOwner = pOwner;
    m_dwStyle = dwStyle;
    m_bCreated = true;
    m_bActive = true;
    return true;
}

void CToolTipCtrl::DestroyWindow() {
    HideOwnTip();
    m_tools.clear();
    m_bCreated = false;
}

void CToolTipCtrl::Activate(bool bActivate) {
    m_bActive = bActivate;
    if (!bActivate) {
        HideOwnTip();
    }
}

// Qt has a single tip for the whole application, so a control that has shown none since its last
// hide leaves it alone.
void CToolTipCtrl::HideOwnTip() {
    if (m_bTipShown) {
        m_bTipShown = false;
        QToolTip::hideText();
    }
}

// An empty text removes the entry, after which GetText falls back to the string table; a tip can't
// be blanked this way.
void CToolTipCtrl::SetText(uint32_t nIDText, const QString& strText) {
    if (strText.isEmpty()) {
        m_texts.erase(nIDText);
    } else {
        m_texts[nIDText] = strText;
    }
}

QString CToolTipCtrl::GetText(uint32_t nIDText) const {
    const auto it = m_texts.find(nIDText);
    return it != m_texts.end() ? it->second
                               : QString::fromUtf8(GetResourceString(static_cast<int>(nIDText)));
}

int CToolTipCtrl::FindTool(const QWidget* pHolder, uintptr_t uId) const {
    for (size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].info.pHolder == pHolder && m_tools[i].info.uId == uId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CToolTipCtrl::AddTool(QWidget* pWnd, uint32_t nIDText, const RECT* pRectTool,
                           uintptr_t nIDTool) {
    if (!m_bCreated || pWnd == nullptr) {
        return false;
    }
    CTool tool;
    tool.info.nIDText = nIDText;
    // A rectangle tool needs both the rectangle and a nonzero id; with either missing the whole
    // widget becomes the tool. Id 0 is also how DelTool and GetToolInfo are asked for a widget
    // tool.
    if (pRectTool != nullptr && nIDTool != 0) {
        tool.info.pHolder = pWnd;
        tool.info.uId = nIDTool;
        tool.info.rect = *pRectTool;
    } else {
        tool.info.uFlags = TTF_IDISHWND;
        tool.info.pHolder = pWnd->parentWidget();
        tool.info.uId = reinterpret_cast<uintptr_t>(pWnd);
        tool.pToolWnd = pWnd;
    }
    // Holder and id together are unique: a duplicate is refused and the first entry keeps its text
    // and rectangle.
    if (FindTool(tool.info.pHolder, tool.info.uId) >= 0) {
        return false;
    }
    tool.pGuardedHolder = tool.info.pHolder;
    m_tools.push_back(tool);
    return true;
}

void CToolTipCtrl::DelTool(QWidget* pWnd, uintptr_t nIDTool) {
    if (pWnd == nullptr) {
        return;
    }
    // Builds the same key as AddTool, so a widget tool is found only while the widget has the
    // parent it was added under.
    const int i = nIDTool != 0 ? FindTool(pWnd, nIDTool)
                               : FindTool(pWnd->parentWidget(), reinterpret_cast<uintptr_t>(pWnd));
    if (i >= 0) {
        m_tools.erase(m_tools.begin() + i);
    }
}

bool CToolTipCtrl::GetToolInfo(CToolInfo& info, QWidget* pWnd, uintptr_t nIDTool) const {
    if (!m_bCreated || pWnd == nullptr) {
        return false;
    }
    const int i = nIDTool != 0 ? FindTool(pWnd, nIDTool)
                               : FindTool(pWnd->parentWidget(), reinterpret_cast<uintptr_t>(pWnd));
    if (i < 0) {
        return false;
    }
    info = m_tools[static_cast<size_t>(i)].info;
    return true;
}

void CToolTipCtrl::SetToolRect(QWidget* pWnd, uintptr_t nIDTool, const RECT& rc) {
    const int i = FindTool(pWnd, nIDTool);
    // Widget tools have no rectangle of their own to move; RelayEvent takes the widget's current
    // one.
    if (i >= 0 && !(m_tools[static_cast<size_t>(i)].info.uFlags & TTF_IDISHWND)) {
        m_tools[static_cast<size_t>(i)].info.rect = rc;
    }
}

bool CToolTipCtrl::HitTest(QWidget* pWnd, POINT pt, CToolInfo* pInfo) const {
    if (!m_bCreated || pWnd == nullptr) {
        return false;
    }
    // Widget tools are tried before rectangles, and the nearest wins: the search climbs from pWnd
    // through its parents up to and including its window.
    for (QWidget* pWidget = pWnd; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
        for (const CTool& tool : m_tools) {
            if ((tool.info.uFlags & TTF_IDISHWND) && tool.pToolWnd == pWidget) {
                if (pInfo != nullptr) {
                    *pInfo = tool.info;
                }
                return true;
            }
        }
        if (pWidget->isWindow()) {
            break;
        }
    }
    for (const CTool& tool : m_tools) {
        QWidget* pHolder = tool.pGuardedHolder;
        // mapTo needs a holder that is pWnd itself or one of its ancestors, so other holders and
        // null ones are passed over.
        if ((tool.info.uFlags & TTF_IDISHWND) || pHolder == nullptr ||
            (pHolder != pWnd && !pHolder->isAncestorOf(pWnd))) {
            continue;
        }
        // The point is relative to pWnd, the rectangle to the holder: with pWnd at (30, 40) in the
        // holder, (5, 5) becomes (35, 45). Right and bottom are exclusive, so a rectangle from 10
        // to 50 contains 49 but not 50. Where rectangles overlap, the one added first wins.
        const QPoint ptHolder = pWnd->mapTo(pHolder, QPoint(pt.x, pt.y));
        const RECT& rc = tool.info.rect;
        if (ptHolder.x() >= rc.left && ptHolder.x() < rc.right && ptHolder.y() >= rc.top &&
            ptHolder.y() < rc.bottom) {
            if (pInfo != nullptr) {
                *pInfo = tool.info;
            }
            return true;
        }
    }
    return false;
}

bool CToolTipCtrl::RelayEvent(QObject* pReceiver, QEvent* pEvent) {
    // The type test also makes the cast to QHelpEvent below valid, since Qt delivers ToolTip
    // events as that class.
    if (!m_bCreated || !m_bActive || pEvent->type() != QEvent::ToolTip ||
        !pReceiver->isWidgetType()) {
        return false;
    }
    auto* pWidget = static_cast<QWidget*>(pReceiver);
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    CToolInfo info;
    if (!HitTest(pWidget, POINT{pHelp->pos().x(), pHelp->pos().y()}, &info)) {
        return false;
    }
    // The tip stays while the mouse is within the tool.
    QWidget* pTipWidget;
    QRect rcTip;
    if (info.uFlags & TTF_IDISHWND) {
        // The id of a widget tool is the widget's address, and HitTest has just met that widget
        // among the receiver and its parents, so it exists.
        pTipWidget = reinterpret_cast<QWidget*>(info.uId);
        rcTip = pTipWidget->rect();
    } else {
        pTipWidget = info.pHolder;
        rcTip = QRect(info.rect.left, info.rect.top, info.rect.Width(), info.rect.Height());
    }
    QToolTip::showText(pHelp->globalPos(), GetText(info.nIDText), pTipWidget, rcTip);
    m_bTipShown = true;
    return true;
}
