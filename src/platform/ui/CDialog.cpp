/*
 * Turns a numbered dialog template into Qt widgets and runs the result with Windows dialog calls
 * and handlers. Create calls Build and then OnInitDialog; DoModal adds the modal loop, and
 * EndDialog tears down through DestroyOnce before it closes the window. Button clicks, menu items
 * and accelerators meet in OnCommand by id, while Qt's events pass through event() to handlers
 * such as OnSize and OnTimer. The controls sit on a client widget, and border, caption and menu
 * bar lie around it, so sizes are converted between the client and the window. Lookups by id use
 * m_controls; m_templateOrder keeps the template's sequence for moving the focus.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/GuardedHandler.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialogClient.h"
#include "platform/ui/CGroupBox.h"
#include "platform/ui/CMenuTemplate.h"
#include "platform/ui/CMessageEvent.h"
#include "platform/ui/CRadioButton.h"
#include "platform/ui/CReturnFocus.h"
#include "platform/ui/CStaticCtrl.h"
#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/IconResources.h"
#include "platform/ui/MnemonicText.h"
#include "platform/ui/SystemMetrics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

// A control without WS_TABSTOP takes the focus only when clicked.
Qt::FocusPolicy TabStopPolicy(uint32_t dwStyle) {
    // StrongFocus holds the TabFocus bit that FocusNextTabItem tests, so a control given
    // ClickFocus here is also passed over by a label's mnemonic.
    return (dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

// Statics with text and group boxes: their mnemonics lead to the next
// control.
bool IsLabelControl(const CControlTemplate& control) {
    const std::string strClass = control.pszClass;
    if (strClass == "STATIC") {
        // The type is a number within the masked bits, not a set of flags, so it is compared
        // whole. Icons and etched lines fall out here: an icon's text is a resource name, not a
        // label.
        const uint32_t nType = control.dwStyle & SS_TYPEMASK;
        return nType == SS_LEFT || nType == SS_CENTER || nType == SS_RIGHT;
    }
    return strClass == "BUTTON" && (control.dwStyle & BS_TYPEMASK) == BS_GROUPBOX;
}

// Declared ahead because MakePopup and AddMenuItems call each other, once for each level of nested
// menus.
void AddMenuItems(QMenu* pMenu, const CMenuItemTemplate* pItems, size_t nItems,
                  std::map<int, QAction*>& actions, QWidget* pOwner,
                  const std::function<void(int)>& onCommand,
                  const std::function<void(QMenu*)>& onPopup);

// Builds one popup with everything below it. The connections use pOwner as their context, so they
// end with the owner, and they hold copies of the callbacks, because the std::function objects
// passed in by BuildMenu are temporaries that are gone once the menu is built.
QMenu* MakePopup(const CMenuItemTemplate& item, std::map<int, QAction*>& actions, QWidget* pOwner,
                 const std::function<void(int)>& onCommand,
                 const std::function<void(QMenu*)>& onPopup) {
    auto* pMenu = new QMenu(QString::fromUtf8(item.pszText), pOwner);
    AddMenuItems(pMenu, item.pItems, item.nItems, actions, pOwner, onCommand, onPopup);
    QObject::connect(pMenu, &QMenu::aboutToShow, pOwner,
                     [pMenu, onPopup] { RunGuarded([&] { onPopup(pMenu); }); });
    return pMenu;
}

// Adds one level of items and descends into popups through MakePopup. The separator flag is tested
// first and so wins over the popup flag. Plain commands are entered in actions under their id;
// separators and popups are not, so they cannot be looked up by id later.
void AddMenuItems(QMenu* pMenu, const CMenuItemTemplate* pItems, size_t nItems,
                  std::map<int, QAction*>& actions, QWidget* pOwner,
                  const std::function<void(int)>& onCommand,
                  const std::function<void(QMenu*)>& onPopup) {
    for (size_t i = 0; i < nItems; ++i) {
        const CMenuItemTemplate& item = pItems[i];
        if (item.dwFlags & MF_SEPARATOR) {
            pMenu->addSeparator();
        } else if (item.dwFlags & MF_POPUP) {
            pMenu->addMenu(MakePopup(item, actions, pOwner, onCommand, onPopup));
        } else {
            QAction* pAction = pMenu->addAction(QString::fromUtf8(item.pszText));
            pAction->setEnabled(!(item.dwFlags & MF_GRAYED));
            const int nId = item.nId;
            QObject::connect(pAction, &QAction::triggered, pOwner,
                             [onCommand, nId] { RunGuarded([&] { onCommand(nId); }); });
            // When two items share an id, the later one takes the entry: both still send the
            // command, but EnableMenuItem and CheckMenuItem then reach the later one.
            actions[nId] = pAction;
        }
    }
}

} // namespace

// Records the template number and makes no controls; those come with Build. The frame's callback
// sends the same IDCANCEL command as closeEvent, so both ways of closing take one path.
CDialog::CDialog(int nIDTemplate, QWidget* pParent)
    : QDialog(pParent), m_nIDTemplate(nIDTemplate), m_frame(this, [this] { OnCommand(IDCANCEL); }) {
}

CDialog::~CDialog() {
    // Qt's own destructors still change the focus; by then this is no
    // CDialog any more.
    disconnect(m_focusWatch);
}

// Makes the widgets once; later calls return at once. The order matters: the font gives the units
// that place the controls, the controls fill m_templateOrder for BuildMnemonics, and the menu bar
// must exist before the window size is worked out from the client size. An unknown template number
// still yields an empty client widget.
void CDialog::Build() {
    if (m_bCreated) {
        return;
    }
    m_pTemplate = FindDialogTemplate(m_nIDTemplate);
    m_pClient = new CDialogClient(this, this);
    m_pClient->setAutoFillBackground(false);
    // Without tracking, Qt sends mouse moves only while a button is held, and the frame would miss
    // the plain ones in mouseMoveEvent.
    setMouseTracking(true);
    if (m_pTemplate != nullptr) {
        QFont font(QString::fromUtf8(m_pTemplate->pszFont));
        font.setPointSize(m_pTemplate->nPointSize);
        m_pClient->setFont(font);
        // DialogUnitsToPixelsX and DialogUnitsToPixelsY depend on these two measures, so they are
        // taken before the first control is placed.
        QFontMetrics metrics(font);
        m_nAvgCharWidth = metrics.averageCharWidth();
        m_nCharHeight = metrics.height();
        setWindowTitle(QString::fromUtf8(m_pTemplate->pszCaption));
        if (!(m_pTemplate->dwStyle & WS_THICKFRAME)) {
            setSizeGripEnabled(false);
            // The size is fixed for DS_MODALFRAME without WS_THICKFRAME. With neither style there
            // is no size grip, yet SetWindowSize still uses a plain resize.
            m_bFixedSize = (m_pTemplate->dwStyle & DS_MODALFRAME) != 0;
            m_frame.SetFixed(m_bFixedSize);
        }
        // The radio buttons of a group: from a control with WS_GROUP to the
        // next one.
        CRadioButton* pGroupRadio = nullptr;
        for (size_t i = 0; i < m_pTemplate->nControls; ++i) {
            const CControlTemplate& control = m_pTemplate->pControls[i];
            // A control of whatever class ends the running group. With radio A, radios B and C,
            // then a push button with WS_GROUP and radio D, B and C join A, and D begins a group
            // of its own.
            if (control.dwStyle & WS_GROUP) {
                pGroupRadio = nullptr;
            }
            QWidget* pWidget = CreateControl(control, m_pClient);
            // Pushed before the null test, so that index i here and in pControls name the same
            // control. BuildMnemonics and ReplaceDlgItem rely on that match.
            m_templateOrder.push_back(pWidget);
            if (pWidget == nullptr) {
                continue;
            }
            if (auto* pRadio = dynamic_cast<CRadioButton*>(pWidget)) {
                if (pGroupRadio != nullptr) {
                    pRadio->JoinGroupOf(pGroupRadio);
                } else {
                    pGroupRadio = pRadio;
                }
            }
            pWidget->setGeometry(DialogUnitsToPixelsX(control.x), DialogUnitsToPixelsY(control.y),
                                 DialogUnitsToPixelsX(control.cx),
                                 DialogUnitsToPixelsY(control.cy));
            // An icon static takes the size of its icon.
            if (std::string(control.pszClass) == "STATIC" &&
                (control.dwStyle & SS_TYPEMASK) == SS_ICON) {
                // Has to come after setGeometry, which would put the template's size back.
                pWidget->resize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
            }
            // Keeps the template's class name readable on the widget: a push button, a check box
            // and a group box are all "BUTTON" there but have different Qt types.
            pWidget->setProperty("ctrlClass", QString::fromUtf8(control.pszClass));
            if (control.dwStyle & WS_DISABLED) {
                pWidget->setEnabled(false);
            }
            // With a repeated id the last control wins. The earlier ones stay on the client and in
            // m_templateOrder, but GetDlgItem no longer finds them.
            m_controls[control.nId] = pWidget;
        }
        BuildMenu();
        BuildAccelerators();
        BuildMnemonics();
        m_pClient->resize(DialogUnitsToPixelsX(m_pTemplate->cx),
                          DialogUnitsToPixelsY(m_pTemplate->cy));
    }
    // From here on the resize, move and change events reach their handlers, which use m_pClient
    // without a test.
    m_bCreated = true;
    const QSize extra = NonClientExtra();
    // The template gives the size of the client area, so the window is made larger by the border,
    // caption and menu bar.
    SetWindowSize(QSize(m_pClient->width() + extra.width(), m_pClient->height() + extra.height()));
    // Qt holds back the resize event of a hidden window until it is shown. Laying out now gives
    // OnInitDialog the final positions.
    LayoutNonClient();
}

// A fixed size pins both minimum and maximum, so a plain resize would be held to the old size.
// Pinning anew lets SetOwnFrame change the size of a fixed dialog.
void CDialog::SetWindowSize(const QSize& size) {
    if (m_bFixedSize) {
        setFixedSize(size);
    } else {
        resize(size);
    }
}

// Gives labels a shortcut that moves the focus on. Buttons are left out because Qt takes their
// mnemonics from their own text. The shortcut keeps the label's index, not the target widget, so
// it still works after ReplaceDlgItem has swapped the control behind it.
void CDialog::BuildMnemonics() {
    for (size_t i = 0; i < m_pTemplate->nControls; ++i) {
        const CControlTemplate& control = m_pTemplate->pControls[i];
        if (m_templateOrder[i] == nullptr || !IsLabelControl(control)) {
            continue;
        }
        // A text such as "&Name" gives Alt+N; a text without a mark gives an empty sequence and
        // needs no shortcut.
        const QKeySequence key = QKeySequence::mnemonic(QString::fromUtf8(control.pszText));
        if (key.isEmpty()) {
            continue;
        }
        auto* pShortcut = new QShortcut(key, this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this,
                [this, i] { RunGuarded([&] { FocusNextTabItem(i); }); });
    }
}

// Searches forward from the label and does not wrap round to the start. Empty places and controls
// that are disabled, hidden or focused by click alone are skipped; if nothing is left, the focus
// stays where it is. Visibility is asked relative to the client, so it does not depend on the
// window being shown.
void CDialog::FocusNextTabItem(size_t nIndex) {
    for (size_t i = nIndex + 1; i < m_templateOrder.size(); ++i) {
        QWidget* pWidget = m_templateOrder[i];
        if (pWidget != nullptr && pWidget->isEnabled() && pWidget->isVisibleTo(m_pClient) &&
            (pWidget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            pWidget->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// Makes the menu bar from the popups at the top level; other items there are passed over. Without
// a menu m_pMenuBar stays null, which LeaveMenuBar, TopHeight and LayoutNonClient allow for.
void CDialog::BuildMenu() {
    const CMenuTemplate* pMenu = FindMenuTemplate(m_pTemplate->nMenuId);
    if (pMenu == nullptr) {
        return;
    }
    m_pMenuBar = new QMenuBar(this);
    // The bar must be a widget inside the window, because TopHeight counts its height and
    // LayoutNonClient places it.
    m_pMenuBar->setNativeMenuBar(false);
    auto onCommand = [this](int nId) { OnCommand(nId); };
    auto onPopup = [this](QMenu* p) { OnInitMenuPopup(p); };
    for (size_t i = 0; i < pMenu->nItems; ++i) {
        const CMenuItemTemplate& item = pMenu->pItems[i];
        if (item.dwFlags & MF_POPUP) {
            QMenu* pPopup = MakePopup(item, m_menuActions, this, onCommand, onPopup);
            m_pMenuBar->addMenu(pPopup);
            // Once the menus are closed (Escape), the keys go back to the
            // control that had them, not to the menu bar.
            connect(pPopup, &QMenu::aboutToHide, this, [this] {
                // The signal comes while the menu is still open. Waiting for the event loop lets
                // LeaveMenuBar see what follows: when the user moves on to the next menu, that
                // popup is open by then and the focus is left alone.
                QTimer::singleShot(0, this, [this] { RunGuarded([&] { LeaveMenuBar(); }); });
            });
        }
    }
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* pOld, QWidget* pNow) {
            // Remembers a control of this dialog that loses the focus straight to the menu bar.
            // Moves within the bar or from another window do not replace it.
            if (pNow == m_pMenuBar && pOld != nullptr && pOld != m_pMenuBar && isAncestorOf(pOld)) {
                m_pFocusBeforeMenu = pOld;
            }
        });
}

void CDialog::LeaveMenuBar() {
    if (m_pMenuBar == nullptr || QApplication::activePopupWidget() != nullptr ||
        !m_pMenuBar->hasFocus()) {
        return;
    }
    m_pMenuBar->setActiveAction(nullptr);
    // The remembered control may have been hidden or disabled meanwhile, perhaps by the chosen
    // command; the dialog itself then takes the focus, so that the keys do not stay with the menu
    // bar.
    if (m_pFocusBeforeMenu != nullptr && m_pFocusBeforeMenu->isVisible() &&
        m_pFocusBeforeMenu->isEnabled()) {
        m_pFocusBeforeMenu->setFocus(Qt::PopupFocusReason);
    } else {
        m_pMenuBar->clearFocus();
        setFocus(Qt::PopupFocusReason);
    }
}

// Looks the table up under the menu's id, so a template has its menu and its accelerators under
// one number. The shortcuts work wherever the focus is within the window and pass their command to
// OnCommand, as buttons do.
void CDialog::BuildAccelerators() {
    const CAcceleratorTable* pTable = FindAcceleratorTable(m_pTemplate->nMenuId);
    if (pTable == nullptr) {
        return;
    }
    for (size_t i = 0; i < pTable->nEntries; ++i) {
        const CAcceleratorTemplate& entry = pTable->pEntries[i];
        auto* pShortcut =
            new QShortcut(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(entry.nModifiers),
                                                       static_cast<Qt::Key>(entry.nKey))),
                          this);
        pShortcut->setContext(Qt::WindowShortcut);
        const int nCommand = entry.nCommand;
        connect(pShortcut, &QShortcut::activated, this,
                [this, nCommand] { RunGuarded([&] { OnCommand(nCommand); }); });
    }
}

// Chooses the widget by class name and then by the type bits of the style. The caller sets
// position, size and enabled state. Buttons are connected to clicked, which Qt sends for a user's
// click but not for setChecked, so CheckDlgButton does not come back as a command.
QWidget* CDialog::CreateControl(const CControlTemplate& control, QWidget* pParent) {
    const std::string strClass = control.pszClass;
    const uint32_t dwStyle = control.dwStyle;
    const int nId = control.nId;
    if (strClass == "STATIC") {
        if ((dwStyle & SS_TYPEMASK) == SS_ICON) {
            // The icon resource "#id".
            auto* pIcon = new QLabel(pParent);
            const QString strName = QString::fromUtf8(control.pszText);
            // "#128" gives 128; a name without the sign, or without a number after it, gives 0.
            const QIcon icon =
                LoadIconResource(strName.startsWith('#') ? strName.mid(1).toInt() : 0);
            // The device pixel ratio makes the picture sharp on a scaled screen while its size in
            // the layout stays the same.
            pIcon->setPixmap(
                icon.pixmap(QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)),
                            pParent->devicePixelRatioF()));
            pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pIcon->setContentsMargins(0, 0, 0, 0);
            return pIcon;
        }
        if ((dwStyle & 0x1F) == SS_ETCHEDHORZ || (dwStyle & 0x1F) == SS_ETCHEDFRAME) {
            auto* pFrame = new QFrame(pParent);
            pFrame->setFrameStyle(
                ((dwStyle & 0x1F) == SS_ETCHEDHORZ ? QFrame::HLine : QFrame::Box) | QFrame::Sunken);
            return pFrame;
        }
        auto* pLabel = new CStaticCtrl(QString::fromUtf8(control.pszText), pParent);
        // A static draws its text from its top-left corner, clipped to its
        // rectangle, with no margins of its own.
        pLabel->setContentsMargins(0, 0, 0, 0);
        pLabel->setMargin(0);
        pLabel->setIndent(0);
        const uint32_t nAlign = dwStyle & 0x3;
        Qt::Alignment align = nAlign == SS_RIGHT    ? Qt::AlignRight
                              : nAlign == SS_CENTER ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        pLabel->setAlignment(align |
                             ((dwStyle & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        if (dwStyle & SS_SUNKEN) {
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pLabel->setLineWidth(1);
            // Two pixels in from the side the text is aligned to. (A label's
            // indent would also move top-aligned text down, cutting off its
            // descenders at the bottom of the field.)
            // The margins hold the frame too.
            constexpr int kTextIndent = 2;
            // Read after the style and line width are set, since they decide it. With a frame of
            // 1, left-aligned text gets margins of 3, 1, 1 and 1 (left, top, right, bottom),
            // right-aligned text 1, 1, 3 and 1, and centred text 1 on every side.
            const int nFrame = pLabel->frameWidth();
            pLabel->setContentsMargins(nFrame + (nAlign == SS_LEFT ? kTextIndent : 0), nFrame,
                                       nFrame + (nAlign == SS_RIGHT ? kTextIndent : 0), nFrame);
        }
        return pLabel;
    }
    if (strClass == "BUTTON") {
        const QString strText = QString::fromUtf8(control.pszText);
        switch (dwStyle & BS_TYPEMASK) {
        case BS_GROUPBOX:
            return new CGroupBox(QString::fromUtf8(control.pszText), pParent);
        case BS_AUTOCHECKBOX: {
            auto* pCheck = new QCheckBox(strText, pParent);
            pCheck->setFocusPolicy(TabStopPolicy(dwStyle));
            connect(pCheck, &QCheckBox::clicked, this,
                    [this, nId] { RunGuarded([&] { OnCommand(nId); }); });
            return pCheck;
        }
        case BS_AUTORADIOBUTTON: {
            auto* pRadio = new CRadioButton(strText, pParent);
            connect(pRadio, &QRadioButton::clicked, this,
                    [this, nId] { RunGuarded([&] { OnCommand(nId); }); });
            return pRadio;
        }
        default:
            break;
        }
        auto* pButton = new QPushButton(strText, pParent);
        // In a dialog Qt makes push buttons auto-default, so that Enter would press the one with
        // the focus. With this off, Enter is left to the BS_DEFPUSHBUTTON.
        pButton->setAutoDefault(false);
        if ((dwStyle & 0xF) == BS_DEFPUSHBUTTON) {
            pButton->setDefault(true);
        }
        connect(pButton, &QPushButton::clicked, this,
                [this, nId] { RunGuarded([&] { OnCommand(nId); }); });
        return pButton;
    }
    if (strClass == "EDIT") {
        return new QLineEdit(QString::fromUtf8(control.pszText), pParent);
    }
    if (strClass == "LISTBOX") {
        return new QListWidget(pParent);
    }
    if (strClass == "msctls_trackbar32") {
        auto* pTrackBar = new CTrackBarCtrl(dwStyle, pParent);
        pTrackBar->setFocusPolicy(TabStopPolicy(dwStyle));
        // Its handler runs inside the trackbar's guarded events.
        pTrackBar->SetScrollHandler(
            [this, pTrackBar](unsigned nSBCode, int nPos) { OnHScroll(nSBCode, nPos, pTrackBar); });
        return pTrackBar;
    }
    // A class not known here still gets an empty widget, which keeps its id, its place and its
    // index in m_templateOrder.
    return new QWidget(pParent);
}

int CDialog::DialogUnitsToPixelsX(int nUnits) const {
    // A horizontal unit is a quarter of the average character width. Multiplying first keeps the
    // fraction until the end: 7 units at a width of 6 give 42 / 4 = 10 pixels, where dividing
    // first would give 7.
    return nUnits * m_nAvgCharWidth / 4;
}

int CDialog::DialogUnitsToPixelsY(int nUnits) const {
    // A vertical unit is an eighth of the character height: 14 units at a height of 16 give 28
    // pixels.
    return nUnits * m_nCharHeight / 8;
}

// The controls must exist before OnInitDialog fills them. A second call builds nothing new but
// runs OnInitDialog again.
void CDialog::Create() {
    Build();
    OnInitDialog();
}

int CDialog::DoModal() {
    // A dialog with an owner is modal from its first showing, which
    // OnInitDialog may make already: a window that becomes modal only once
    // it is visible blocks nothing, and its owner would go on taking clicks
    // and keys.
    if (parentWidget() != nullptr) {
        setWindowModality(Qt::ApplicationModal);
    }
    Create();
    // OnInitDialog may already have called EndDialog. Running the loop then would show a dialog
    // that has had its OnDestroy, so the stored result is returned instead.
    if (m_bDestroyed) {
        return m_nResult;
    }
    const CReturnFocus returnFocus(parentWidget());
    m_bInModalLoop = true;
    const int nResult = exec();
    m_bInModalLoop = false;
    // Does nothing after EndDialog, which has been here already. It is needed when the loop ends
    // another way, such as by hiding the window.
    DestroyOnce();
    return nResult;
}

// Stores the result first, because DoModal reads it when the dialog ends before its loop.
// OnDestroy runs before done hides the window, so it still finds the controls as the user left
// them.
void CDialog::EndDialog(int nResult) {
    m_nResult = nResult;
    DestroyOnce();
    done(nResult);
}

void CDialog::DestroyOnce() {
    if (m_bCreated && !m_bDestroyed) {
        // Set before the rest, so that an EndDialog called while the owned dialogs close or from
        // OnDestroy does not start the teardown again. A dialog that was never built has nothing
        // to tear down and gets no OnDestroy.
        m_bDestroyed = true;
        for (const auto& [nQtId, nId] : m_timers) {
            killTimer(nQtId);
        }
        m_timers.clear();
        EndOwnedDialogs();
        OnDestroy();
    }
}

void CDialog::EndOwnedDialogs() {
    // The innermost first: a dialog's own question ends before the dialog.
    const QList<QDialog*> owned = findChildren<QDialog*>();
    // The search lists a dialog before the ones nested in it, so the list is walked backwards.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        QDialog* pOwned = *it;
        if (pOwned->isVisible() && pOwned->isModal()) {
            // As its close box would end it; a message box without a button
            // for that ends all the same.
            pOwned->close();
            // For a CDialog, close leads through closeEvent and OnCommand to OnCancel, which
            // normally hides it; reject is for a dialog still showing after that.
            if (pOwned->isVisible()) {
                pOwned->reject();
            }
        }
    }
}

void CDialog::accept() {
    OnOK();
}

// Qt calls this for Escape, so that key also ends in OnCancel and runs the teardown. EndDialog
// closes with done, because accept or reject would lead back here without end.
void CDialog::reject() {
    OnCancel();
}

void CDialog::closeEvent(QCloseEvent* pEvent) {
    // Refusing the event stops Qt from closing the window by itself; whether the dialog ends is up
    // to the cancel command.
    pEvent->ignore();
    OnCommand(IDCANCEL);
}

// Fills the controls from the fields, so the fields need their values before this runs. Create
// does not look at the returned value.
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // The controls are read into the fields before EndDialog, so OnDestroy and the caller of
    // DoModal see the new values.
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Returns whether the command was handled; SendMessage turns that into 0 for handled and 1 for
// not.
bool CDialog::OnCommand(int nId) {
    if (nId == IDOK) {
        OnOK();
        return true;
    }
    if (nId == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

intptr_t CDialog::WindowProc(uint32_t, uintptr_t, intptr_t) {
    return 0;
}

void CDialog::OnSize(unsigned, int, int) {}

void CDialog::OnMove(int, int) {}

void CDialog::OnGetMinMaxInfo(MINMAXINFO*) {}

void CDialog::OnPaint(QPainter&) {}

void CDialog::OnNcActivate(bool) {
    RedrawNonClient();
}

void CDialog::OnTimer(int) {}

void CDialog::OnHScroll(unsigned, int, QWidget*) {}

void CDialog::OnDestroy() {}

void CDialog::OnInitMenuPopup(QMenu*) {}

void CDialog::OnDrawItem(int, DRAWITEMSTRUCT&) {}

void CDialog::OnMeasureItem(int, MEASUREITEMSTRUCT&) {}

std::string CDialog::QueryCaptionText() const {
    return GetWindowText();
}

QIcon CDialog::QueryCaptionIcon() const {
    return m_icon;
}

QWidget* CDialog::GetDlgItem(int nId) const {
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

// Puts pWidget in the old control's place in the template order, so a label's mnemonic leads to
// it, or leaves the place empty for null. The old control is deleted last, as the loop compares
// against it; pWidget must therefore be a different widget. Position and parent of the new one are
// left to the caller.
void CDialog::ReplaceDlgItem(int nId, QWidget* pWidget) {
    QWidget* pOld = GetDlgItem(nId);
    for (size_t i = 0; i < m_templateOrder.size(); ++i) {
        if (m_pTemplate->pControls[i].nId == nId && m_templateOrder[i] == pOld) {
            m_templateOrder[i] = pWidget;
        }
    }
    if (pWidget != nullptr) {
        m_controls[nId] = pWidget;
    } else {
        m_controls.erase(nId);
    }
    delete pOld;
}

// Searches the map by widget, the reverse of GetDlgItem; 0 means the widget is not one of the
// controls.
int CDialog::GetDlgCtrlID(const QWidget* pWidget) const {
    for (const auto& [nId, pControl] : m_controls) {
        if (pControl == pWidget) {
            return nId;
        }
    }
    return 0;
}

// A missing id or a control that is no button is ignored. Values other than BST_CHECKED clear the
// button.
void CDialog::CheckDlgButton(int nId, int nCheck) {
    if (auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(nId))) {
        pButton->setChecked(nCheck == BST_CHECKED);
    }
}

int CDialog::IsDlgButtonChecked(int nId) const {
    auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(nId));
    return pButton != nullptr && pButton->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Labels, buttons and edit fields have a text here; other controls and unknown ids give an empty
// string. A button's text comes back with its mnemonic mark.
std::string CDialog::GetDlgItemText(int nId) const {
    QWidget* pWidget = GetDlgItem(nId);
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        return pLabel->text().toStdString();
    }
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        return pButton->text().toStdString();
    }
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        return pEdit->text().toStdString();
    }
    return std::string();
}

void CDialog::SetDlgItemText(int nId, const std::string& strText) {
    QWidget* pWidget = GetDlgItem(nId);
    // Tried before QLabel, whose branch would take this control too and strip the marks from its
    // text.
    if (auto* pStatic = dynamic_cast<CStaticCtrl*>(pWidget)) {
        pStatic->SetMarkedText(QString::fromStdString(strText));
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        pLabel->setText(WithoutMnemonicMarks(QString::fromStdString(strText)));
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        pButton->setText(QString::fromStdString(strText));
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        pEdit->setText(QString::fromStdString(strText));
    }
}

QWidget* CDialog::GetClientWidget() const {
    return m_pClient;
}

// The window rectangle is the widget's own geometry: the window manager's
// frame is unknown while the window is hidden and would otherwise change
// every measure once it is shown.
RECT CDialog::GetWindowRect() const {
    return FromQRect(geometry());
}

RECT CDialog::GetClientRect() const {
    // Before Build there is no client widget, and the rectangle is empty.
    return RECT{0, 0, m_pClient != nullptr ? m_pClient->width() : 0,
                m_pClient != nullptr ? m_pClient->height() : 0};
}

POINT CDialog::ClientToScreen(POINT pt) const {
    // Needs the client widget, so Build must have run. Client coordinates start inside the border,
    // caption and menu bar, not at the window's corner.
    const QPoint global = m_pClient->mapToGlobal(QPoint(pt.x, pt.y));
    return POINT{global.x(), global.y()};
}

POINT CDialog::ScreenToClient(POINT pt) const {
    const QPoint local = m_pClient->mapFromGlobal(QPoint(pt.x, pt.y));
    return POINT{local.x(), local.y()};
}

RECT CDialog::GetControlRect(const QWidget* pControl) const {
    // Relative to the control's parent, which for the template's controls means client
    // coordinates.
    return FromQRect(pControl->geometry());
}

void CDialog::MoveWindow(const RECT& rcScreen, bool bRepaint) {
    // Uses the same measure as GetWindowRect, so a rectangle read there can be changed and handed
    // back without a correction for the window manager's frame.
    setGeometry(rcScreen.left, rcScreen.top, rcScreen.Width(), rcScreen.Height());
    if (bRepaint) {
        update();
    }
}

bool CDialog::ShowWindow(int nCmd) {
    // Read before the change, since the caller is told whether the window was visible beforehand.
    const bool bWasVisible = isVisible();
    switch (nCmd) {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        showMinimized();
        break;
    case SW_RESTORE:
        showNormal();
        break;
    default:
        show();
        break;
    }
    return bWasVisible;
}

bool CDialog::IsZoomed() const {
    return isMaximized();
}

bool CDialog::IsIconic() const {
    return isMinimized();
}

void CDialog::SetWindowText(const std::string& strText) {
    setWindowTitle(QString::fromStdString(strText));
    // The dialog's own caption is drawn in paintEvent, so a new title shows there only after a
    // repaint.
    RedrawNonClient();
}

std::string CDialog::GetWindowText() const {
    return windowTitle().toStdString();
}

void CDialog::SetIcon(const QIcon& icon) {
    m_icon = icon;
    setWindowIcon(icon);
}

void CDialog::PostMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    // Returns at once; event() later hands the message to SendMessage. Qt takes ownership of the
    // posted event and deletes it, which is why it is made with new.
    QCoreApplication::postEvent(this, new CMessageEvent(nMsg, wParam, lParam));
}

intptr_t CDialog::SendMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    // A command (its id in the low word) reaches the command handler.
    if (nMsg == WM_COMMAND) {
        // The mask drops what the high word carries: 0x10002 gives command 2.
        return OnCommand(static_cast<int>(wParam & 0xFFFF)) ? 0 : 1;
    }
    return WindowProc(nMsg, wParam, lParam);
}

// The map goes from Qt's timer id to the caller's. Stopping the old timer first means that setting
// an id again restarts it, so one id does not fire from two timers.
void CDialog::SetTimer(int nId, unsigned nElapse) {
    KillTimer(nId);
    m_timers[startTimer(static_cast<int>(nElapse))] = nId;
}

void CDialog::KillTimer(int nId) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second == nId) {
            killTimer(it->first);
            m_timers.erase(it);
            // SetTimer leaves at most one entry for an id, so the search can stop here; the erased
            // iterator could not be advanced anyway.
            return;
        }
    }
}

void CDialog::EnableMenuItem(int nId, bool bEnable) {
    if (QAction* pAction = GetMenuAction(nId)) {
        pAction->setEnabled(bEnable);
    }
}

void CDialog::CheckMenuItem(int nId, bool bCheck) {
    if (QAction* pAction = GetMenuAction(nId)) {
        // An action shows a mark once it is checkable. From then on a click toggles the mark by
        // itself before the command is sent, so a handler with its own state should set the mark
        // again.
        pAction->setCheckable(true);
        pAction->setChecked(bCheck);
    }
}

QAction* CDialog::GetMenuAction(int nId) const {
    auto it = m_menuActions.find(nId);
    return it == m_menuActions.end() ? nullptr : it->second;
}

void CDialog::UpdateMinMaxInfo() {
    MINMAXINFO info;
    OnGetMinMaxInfo(&info);
    // Both measures must be positive to count: 400 by 0 sets no limit, and a limit set earlier is
    // lifted.
    if (info.ptMinTrackSize.x > 0 && info.ptMinTrackSize.y > 0) {
        setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
    } else {
        setMinimumSize(0, 0);
    }
}

// The non-client part.

void CDialog::SetOwnFrame(bool bOwn) {
    if (bOwn == m_frame.IsOn()) {
        return;
    }
    // Taken with the window manager's frame, because move also places a window by its outer
    // corner.
    const QRect rcWindow = frameGeometry();
    const bool bVisible = isVisible();
    const Qt::WindowStates states = windowState();
    m_frame.SetOn(bOwn);
    m_bSwitchingFrame = true;
    setWindowFlag(Qt::FramelessWindowHint, bOwn);
    m_bSwitchingFrame = false;
    // The client area keeps its size; the frame around it changes.
    const QSize extra = NonClientExtra();
    if (m_pClient != nullptr) {
        SetWindowSize(
            QSize(m_pClient->width() + extra.width(), m_pClient->height() + extra.height()));
    }
    // A window not yet placed stays unplaced, so that a dialog is still
    // centred over its owner when it is shown.
    if (bVisible || testAttribute(Qt::WA_Moved)) {
        move(rcWindow.topLeft());
    }
    LayoutNonClient();
    if (bVisible) {
        setWindowState(states);
        show();
    }
}

void CDialog::setVisible(bool bVisible) {
    // A change of the window's flags hides the window to make it anew; a
    // dialog's own hiding would end its modal loop.
    if (m_bSwitchingFrame && !bVisible) {
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(bVisible);
}

// The client's distance from the window's top. NonClientExtra and LayoutNonClient both use it, so
// the room added to the window is the room taken from it again.
int CDialog::TopHeight() const {
    const int nMenu = m_pMenuBar != nullptr ? m_pMenuBar->sizeHint().height() : 0;
    return m_frame.BorderWidth() + m_frame.CaptionHeight() + nMenu;
}

QSize CDialog::NonClientExtra() const {
    // With a border of 4, a caption of 20 and a menu bar of 22, the top is 46 and the extra is 8
    // by 50, so a client of 300 by 200 needs a window of 308 by 250.
    return QSize(2 * m_frame.BorderWidth(), TopHeight() + m_frame.BorderWidth());
}

void CDialog::LayoutNonClient() {
    const int b = m_frame.BorderWidth();
    const int nCaption = m_frame.CaptionHeight();
    if (m_pMenuBar != nullptr) {
        m_pMenuBar->setGeometry(b, b + nCaption, width() - 2 * b, m_pMenuBar->sizeHint().height());
    }
    if (m_pClient != nullptr) {
        const int nTop = TopHeight();
        // A window smaller than its frame would give a negative size: at a height of 40 with a top
        // of 46 and a border of 4, the result is -10, which becomes 0.
        m_pClient->setGeometry(b, nTop, std::max(0, width() - 2 * b),
                               std::max(0, height() - nTop - b));
    }
}

void CDialog::RedrawNonClient() {
    if (m_frame.IsOn()) {
        repaint();
    }
}

void CDialog::OnNcPaint(QPainter& painter, bool bActive) {
    m_frame.Paint(painter, bActive, QueryCaptionText(), QueryCaptionIcon());
}

// Qt's side.

bool CDialog::event(QEvent* pEvent) {
    // Every handler of the dialog runs from here (messages, paint, size,
    // mouse, timers, queued calls), so one guard covers them.
    bool bResult = true;
    // The result starts as true, so a posted message counts as handled, and so does an event whose
    // handler did not run to its end.
    RunGuarded([&] {
        if (pEvent->type() == CMessageEvent::EventType()) {
            auto* pMessage = static_cast<CMessageEvent*>(pEvent);
            SendMessage(pMessage->m_nMsg, pMessage->m_wParam, pMessage->m_lParam);
        } else {
            bResult = QDialog::event(pEvent);
        }
    });
    return bResult;
}

void CDialog::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    if (!m_bCreated) {
        return;
    }
    // Laid out before OnSize, so that the handler is given the new client size. A minimized window
    // is left to changeEvent, which reports it with a size of 0 by 0.
    LayoutNonClient();
    if (!isMinimized()) {
        OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, m_pClient->width(),
               m_pClient->height());
    }
}

void CDialog::moveEvent(QMoveEvent* pEvent) {
    QDialog::moveEvent(pEvent);
    if (m_bCreated) {
        // OnMove is told where the client area's corner is on the screen, not the window's.
        const QPoint origin = m_pClient->mapToGlobal(QPoint(0, 0));
        OnMove(origin.x(), origin.y());
    }
}

void CDialog::changeEvent(QEvent* pEvent) {
    QDialog::changeEvent(pEvent);
    if (!m_bCreated) {
        return;
    }
    if (pEvent->type() == QEvent::WindowStateChange) {
        // Maximizing or restoring can bring OnSize from here and again from resizeEvent, so the
        // handler must bear being told the same size twice.
        LayoutNonClient();
        if (isMinimized()) {
            OnSize(SIZE_MINIMIZED, 0, 0);
        } else {
            OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, m_pClient->width(),
                   m_pClient->height());
        }
    } else if (pEvent->type() == QEvent::ActivationChange) {
        OnNcActivate(isActiveWindow());
    }
}

void CDialog::paintEvent(QPaintEvent*) {
    if (!m_frame.IsOn()) {
        return;
    }
    QPainter painter(this);
    OnNcPaint(painter, isActiveWindow());
}

void CDialog::timerEvent(QTimerEvent* pEvent) {
    // A timer that SetTimer did not start is not in the map and is ignored here. The id is passed
    // by value, so OnTimer may stop its own timer.
    auto it = m_timers.find(pEvent->timerId());
    if (it != m_timers.end()) {
        OnTimer(it->second);
    }
}

void CDialog::mousePressEvent(QMouseEvent* pEvent) {
    // The frame has the first say; a press it does not take goes on to Qt.
    if (!m_frame.MousePress(*pEvent)) {
        QDialog::mousePressEvent(pEvent);
    }
}

void CDialog::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (!m_frame.MouseDoubleClick(*pEvent)) {
        QDialog::mouseDoubleClickEvent(pEvent);
    }
}

void CDialog::mouseMoveEvent(QMouseEvent* pEvent) {
    // Unlike a press, a move goes to both the frame and Qt.
    m_frame.MouseMove(*pEvent);
    QDialog::mouseMoveEvent(pEvent);
}
