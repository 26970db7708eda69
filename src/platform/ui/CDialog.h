#pragma once

#include "platform/Win32Types.h"
#include "platform/ui/CDialogFrame.h"
#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/OwnerDraw.h"

#include <QDialog>
#include <QPointer>
#include <map>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QAction;
class QPainter;
class CDialogClient;
class CDataExchange;

// Our dialog base over QDialog: a dialog built from a template of its own
// (controls placed in dialog units of the template's font), with a menu,
// accelerators, command dispatch by id, posted messages, timers and
// handlers named after the window messages they stand for.
//
// The window has a non-client part (the menu bar and, when the window draws
// its own frame, the CDialogFrame's caption strip and resize borders) and a
// client widget that holds the controls; client coordinates are the client
// widget's.
// Everything runs on the user-interface thread.
class CDialog : public QDialog, public IOwnerDraw {
public:
    explicit CDialog(int nIDTemplate, QWidget* pParent = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog and the modal loop; returns the
    // value given to EndDialog.
    int DoModal();
    // Builds the window and runs OnInitDialog without a modal loop (the
    // window stays until EndDialog); for tests and modeless use.
    void Create();
    void EndDialog(int nResult);

    QWidget* GetDlgItem(int nId) const;
    // Puts pWidget (a child of the client widget, or null) in the place of
    // control nId and deletes the control that was there: GetDlgItem finds
    // the new one, which keeps the old one's place in the template order.
    void ReplaceDlgItem(int nId, QWidget* pWidget);
    int GetDlgCtrlID(const QWidget* pWidget) const;
    // Check boxes and radio buttons: BST_CHECKED or BST_UNCHECKED. Setting
    // a radio button's check changes that button only.
    void CheckDlgButton(int nId, int nCheck);
    int IsDlgButtonChecked(int nId) const;
    // The text of a static, button or edit control (a static's without its
    // mnemonic marks).
    std::string GetDlgItemText(int nId) const;
    void SetDlgItemText(int nId, const std::string& strText);
    // Runs the data exchange: reads the controls into the fields
    // (bSaveAndValidate) or fills the controls from them.
    void UpdateData(bool bSaveAndValidate = true);
    QWidget* GetClientWidget() const;
    const CDialogTemplate* GetTemplate() const { return m_pTemplate; }

    // Window rectangle (frame included) and client rectangle.
    RECT GetWindowRect() const;
    RECT GetClientRect() const;
    POINT ClientToScreen(POINT pt) const;
    POINT ScreenToClient(POINT pt) const;
    // The rectangle of a control in client coordinates.
    RECT GetControlRect(const QWidget* pControl) const;
    void MoveWindow(const RECT& rcScreen, bool bRepaint = true);
    bool ShowWindow(int nCmd);
    bool IsZoomed() const;
    bool IsIconic() const;
    bool IsWindow() const { return m_bCreated; }
    void SetWindowText(const std::string& strText);
    std::string GetWindowText() const;
    void SetIcon(const QIcon& icon);

    // Messages to this dialog: posted ones arrive later, in order, through
    // WindowProc; sent ones are handled at once.
    void PostMessage(uint32_t nMsg, uintptr_t wParam = 0, intptr_t lParam = 0);
    intptr_t SendMessage(uint32_t nMsg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void SetTimer(int nId, unsigned nElapse);
    void KillTimer(int nId);

    // Menu items by command id.
    void EnableMenuItem(int nId, bool bEnable);
    void CheckMenuItem(int nId, bool bCheck);
    QAction* GetMenuAction(int nId) const;
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }

    // The window draws its own non-client part (caption strip and borders)
    // instead of the window manager's decorations.
    void SetOwnFrame(bool bOwn);
    bool HasOwnFrame() const { return m_frame.IsOn(); }
    void setVisible(bool bVisible) override;
    // The own frame: its parts, their hit-testing and painting.
    const CDialogFrame& GetFrame() const { return m_frame; }
    // Repaints the non-client part.
    void RedrawNonClient();

    int DialogUnitsToPixelsX(int nUnits) const;
    int DialogUnitsToPixelsY(int nUnits) const;

    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override;
    void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT& mis) override;

protected:
    // The base fills the controls from the fields (UpdateData(false)).
    virtual bool OnInitDialog();
    // The base reads the controls (UpdateData(true)) and ends with IDOK.
    virtual void OnOK();
    virtual void OnCancel();
    // The fields and controls of the data exchange; the base has none.
    virtual void DoDataExchange(CDataExchange* pDX);
    // A command from a button, a menu item or an accelerator; true when
    // handled. The base handles IDOK and IDCANCEL.
    virtual bool OnCommand(int nId);
    // Posted and sent messages; the base returns 0.
    virtual intptr_t WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam);
    virtual void OnSize(unsigned nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    // Painting of the client area, after its background.
    virtual void OnPaint(QPainter& painter);
    // Painting of the own non-client part with a painter in window
    // coordinates; the base has the frame draw borders, caption colour,
    // icon, title and caption buttons.
    virtual void OnNcPaint(QPainter& painter, bool bActive);
    virtual void OnNcActivate(bool bActive);
    virtual void OnTimer(int nId);
    // A trackbar moved (WM_HSCROLL): its scroll code (TB_*), the position
    // for TB_THUMBTRACK and TB_THUMBPOSITION, and the trackbar.
    virtual void OnHScroll(unsigned nSBCode, int nPos, QWidget* pScrollBar);
    virtual void OnDestroy();
    virtual void OnInitMenuPopup(QMenu* pMenu);
    // The title and icon the base non-client painting shows.
    virtual std::string QueryCaptionText() const;
    virtual QIcon QueryCaptionIcon() const;
    // Creates the widget of one template control; derived dialogs make
    // their own controls for some ids and leave the rest to the base.
    virtual QWidget* CreateControl(const CControlTemplate& control, QWidget* pParent);
    // Re-applies the minimum size from OnGetMinMaxInfo.
    void UpdateMinMaxInfo();

    // Qt's side.
    bool event(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void accept() override;
    void reject() override;

private:
    friend class CDialogClient;

    void Build();
    void BuildMenu();
    void BuildAccelerators();
    // Alt with the mnemonic of a static or a group box moves the focus to
    // the next control of the template that takes it.
    void BuildMnemonics();
    void FocusNextTabItem(size_t nIndex);
    // Sizes the window; a dialog frame keeps that size fixed.
    void SetWindowSize(const QSize& size);
    void LayoutNonClient();
    // Height of the strip above the client area (top border, caption and
    // menu).
    int TopHeight() const;
    QSize NonClientExtra() const;
    void DestroyOnce();
    // Ends the modal dialogs this window opened that are still up, so that
    // none outlives it and acts for a window that has gone.
    void EndOwnedDialogs();
    // Gives the keys back from the menu bar once no menu is open.
    void LeaveMenuBar();

    int m_nIDTemplate;
    const CDialogTemplate* m_pTemplate = nullptr;
    CDialogFrame m_frame;
    CDialogClient* m_pClient = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    // The control that had the keys when the menu bar took them.
    QPointer<QWidget> m_pFocusBeforeMenu;
    // The watch of the focus that keeps m_pFocusBeforeMenu.
    QMetaObject::Connection m_focusWatch;
    std::map<int, QWidget*> m_controls;
    // The widget of each template control, in template order (null where
    // none was made).
    std::vector<QWidget*> m_templateOrder;
    std::map<int, QAction*> m_menuActions;
    std::map<int, int> m_timers; // Qt timer id → our id
    QIcon m_icon;
    int m_nAvgCharWidth = 0;
    int m_nCharHeight = 0;
    bool m_bFixedSize = false;
    bool m_bCreated = false;
    // The window's flags are changing (SetOwnFrame).
    bool m_bSwitchingFrame = false;
    bool m_bDestroyed = false;
    bool m_bInModalLoop = false;
    int m_nResult = IDCANCEL;
};
