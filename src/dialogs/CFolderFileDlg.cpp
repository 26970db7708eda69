/*
 * A modal dialog for choosing a folder, by its places, its list of sub-folders or a typed path.
 * Folders are read through two queries whose answers arrive later: one lists the folder just
 * entered, the other checks a typed path before the dialog moves there. Opening an entry goes
 * through EnterFolder, which drops any typed path still awaited; a typed folder that is found
 * drops the pending listing in turn. Both answers end in FillList, and m_strCurrent holds the
 * folder that OK chooses.
 */
#include "dialogs/CFolderFileDlg.h"

#include "dialogs/CSubFolderQuery.h"
#include "platform/CMountTable.h"
#include "platform/CSubFolderList.h"
#include "platform/LogicalPath.h"
#include "platform/Win32Types.h"
#include "platform/ui/CReturnFocus.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/Sound.h"
#include "res/StringTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace {

constexpr int kDefaultWidth = 560;
constexpr int kDefaultHeight = 400;
constexpr int kPlacesWidth = 170;
constexpr int kIconSize = 16;
// A reading that takes longer than this says so.
constexpr int kReadingNoteDelay = 250;
// A text of the string table.
QString Text(int nId) {
    return QString::fromUtf8(GetResourceString(nId));
}

// The item role that holds an entry's name or a place's path as bytes.
constexpr int kBytesRole = Qt::UserRole;

// Passes the length along, so the bytes are copied as they are and not cut at a zero byte.
std::string ToBytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// HOME counts only when it is an absolute path; unset, empty or relative, it gives way to Qt's
// home path.
std::string HomeFolder() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome != nullptr && pszHome[0] == '/') {
        return ResolveLogicalPath("/", pszHome);
    }
    return ToBytes(QFile::encodeName(QDir::homePath()));
}

std::string WorkingFolder() {
    const std::string strCwd = GetLogicalWorkingFolder();
    return strCwd.empty() ? "/" : strCwd;
}

QString ErrorText(int nError) {
    return QString::fromStdString(std::generic_category().message(nError));
}

// The keypad flag is masked out so that the keypad's Enter counts too; with Ctrl, Alt or Shift
// held, the key is not taken as Enter.
bool IsEnterKey(const QKeyEvent* pKey) {
    return (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) &&
           (pKey->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsBackspaceKey(const QKeyEvent* pKey) {
    return pKey->key() == Qt::Key_Backspace && pKey->modifiers() == Qt::NoModifier;
}

// Home is tested first because its place carries DRIVE_UNKNOWN and would otherwise get the hard
// disk icon.
QStyle::StandardPixmap PlaceIcon(const CFolderFileDlg::CPlace& place) {
    if (place.bHome) {
        return QStyle::SP_DirHomeIcon;
    }
    switch (place.nDriveType) {
    case DRIVE_REMOVABLE:
        return QStyle::SP_DriveFDIcon;
    case DRIVE_REMOTE:
        return QStyle::SP_DriveNetIcon;
    case DRIVE_CDROM:
        return QStyle::SP_DriveCDIcon;
    default:
        return QStyle::SP_DriveHDIcon;
    }
}

} // namespace

// The listing's answer is always for the current folder, so its path is ignored; the typed path's
// answer needs it, since m_strCurrent changes only once that folder is found.
CFolderFileDlg::CFolderFileDlg(QWidget* pParent)
    : QDialog(pParent),
      m_pListQuery(std::make_unique<CSubFolderQuery>(
          this, [this](const std::string&,
                       const CSubFolderList& list) { RunGuarded([&] { ListArrived(list); }); })),
      m_pTypedQuery(std::make_unique<CSubFolderQuery>(
          this, [this](const std::string& strPath, const CSubFolderList& list) {
              RunGuarded([&] { TypedPathArrived(strPath, list); });
          })) {
    setWindowTitle(Text(IDS_PICKER_CAPTION));
    setSizeGripEnabled(true);
    BuildControls();
    resize(kDefaultWidth, kDefaultHeight);
}

// Defined here, where CSubFolderQuery is a complete type, as deleting the two queries requires.
CFolderFileDlg::~CFolderFileDlg() = default;

void CFolderFileDlg::BuildControls() {
    auto* pFolderLabel = new QLabel(Text(IDS_PICKER_FOLDER), this);
    m_pFolderLine = new QLineEdit(this);
    m_pFolderLine->setObjectName("folder");
    pFolderLabel->setBuddy(m_pFolderLine);
    auto* pUp = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogToParent),
                                Text(IDS_PICKER_UP), this);
    pUp->setObjectName("up");
    // Without this, the button would become the default while it has the focus, and Enter would go
    // up instead of meaning OK.
    pUp->setAutoDefault(false);

    auto* pPlacesLabel = new QLabel(Text(IDS_PICKER_DRIVE), this);
    m_pPlaces = new QListWidget(this);
    m_pPlaces->setObjectName("places");
    m_pPlaces->setFixedWidth(kPlacesWidth);
    m_pPlaces->setIconSize(QSize(kIconSize, kIconSize));
    // A long mount point shows its start and end; the tip shows all of it.
    m_pPlaces->setTextElideMode(Qt::ElideMiddle);
    m_pPlaces->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pPlacesLabel->setBuddy(m_pPlaces);
    for (const CPlace& place : PlacesToStartFrom()) {
        auto* pItem = new QListWidgetItem(style()->standardIcon(PlaceIcon(place)),
                                          DisplayPath(place.strPath), m_pPlaces);
        // The shown text may differ from the real name, so the path is kept as bytes beside it and
        // opened from there.
        pItem->setData(kBytesRole, QByteArray::fromStdString(place.strPath));
        pItem->setToolTip(PlainToolTip(pItem->text()));
    }

    auto* pListLabel = new QLabel(Text(IDS_PICKER_SUB_FOLDERS), this);
    m_pSubFolders = new QListWidget(this);
    m_pSubFolders->setObjectName("subFolders");
    m_pSubFolders->setUniformItemSizes(true);
    m_pSubFolders->setIconSize(QSize(kIconSize, kIconSize));
    pListLabel->setBuddy(m_pSubFolders);
    m_pNote = new QLabel(this);
    // The notes name folders: never markup.
    m_pNote->setTextFormat(Qt::PlainText);
    m_pNote->setObjectName("note");
    m_pNote->setWordWrap(true);
    m_pNote->setTextFormat(Qt::PlainText);

    auto* pOK = new QPushButton(Text(IDS_PICKER_OK), this);
    pOK->setObjectName("ok");
    pOK->setDefault(true);
    auto* pCancel = new QPushButton(Text(IDS_PICKER_CANCEL), this);
    pCancel->setObjectName("cancel");
    pCancel->setAutoDefault(false);

    auto* pTop = new QHBoxLayout;
    pTop->addWidget(pFolderLabel);
    pTop->addWidget(m_pFolderLine, 1);
    pTop->addWidget(pUp);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addStretch(1);
    auto* pMiddle = new QGridLayout;
    pMiddle->addWidget(pPlacesLabel, 0, 0);
    pMiddle->addWidget(pListLabel, 0, 1);
    pMiddle->addWidget(m_pPlaces, 1, 0);
    pMiddle->addWidget(m_pSubFolders, 1, 1);
    pMiddle->addLayout(pButtons, 1, 2);
    pMiddle->addWidget(m_pNote, 2, 1);
    pMiddle->setColumnStretch(1, 1);
    pMiddle->setRowStretch(1, 1);
    auto* pMain = new QVBoxLayout(this);
    pMain->addLayout(pTop);
    pMain->addLayout(pMiddle, 1);

    setTabOrder(m_pFolderLine, pUp);
    setTabOrder(pUp, m_pPlaces);
    setTabOrder(m_pPlaces, m_pSubFolders);
    setTabOrder(m_pSubFolders, pOK);
    setTabOrder(pOK, pCancel);

    // Started with each request and never stopped by an answer: a reading done within 250 ms shows
    // no note, and ShowReadingNote checks whether anything is still pending.
    m_pReadingTimer = new QTimer(this);
    m_pReadingTimer->setSingleShot(true);
    m_pReadingTimer->setInterval(kReadingNoteDelay);
    connect(m_pReadingTimer, &QTimer::timeout, this,
            [this] { RunGuarded([&] { ShowReadingNote(); }); });
    connect(pUp, &QPushButton::clicked, this, [this] { RunGuarded([&] { GoUp(); }); });
    connect(pOK, &QPushButton::clicked, this, &CFolderFileDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CFolderFileDlg::reject);
    connect(m_pSubFolders, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem* pItem) { RunGuarded([&] { OpenSubFolder(pItem); }); });
    connect(m_pPlaces, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* pItem) { RunGuarded([&] { OpenPlace(pItem); }); });
    // The filter sees the keys before the widgets do, which is what lets Enter and Backspace get a
    // meaning of their own here.
    m_pFolderLine->installEventFilter(this);
    m_pSubFolders->installEventFilter(this);
    m_pPlaces->installEventFilter(this);
}

std::vector<CFolderFileDlg::CPlace> CFolderFileDlg::PlacesToStartFrom() {
    std::vector<CPlace> places;
    for (const CMountTable::CEntry& drive : SelectDrives(CMountTable::Read())) {
        places.push_back({drive.strMountPoint, GetDriveTypeOf(drive), false});
    }
    places.push_back({HomeFolder(), DRIVE_UNKNOWN, true});
    return places;
}

// Works only before the first showing, which is when the folder is read. A path that is refused
// leaves an earlier one in place, or none, and then the working folder is opened.
void CFolderFileDlg::SetInitialDir(const std::string& strFolder) {
    // Network paths ("//server/share") are no local folders to open in.
    if (strFolder.starts_with('/') && !strFolder.starts_with("//")) {
        m_strInitialDir = ResolveLogicalPath("/", strFolder);
    }
}

// The focus object lives until exec has returned, so it spans the whole time the dialog is open.
int CFolderFileDlg::DoModal() {
    const CReturnFocus returnFocus(parentWidget());
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CFolderFileDlg::IsReading() const {
    return m_pListQuery->IsPending() || m_pTypedQuery->IsPending();
}

void CFolderFileDlg::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // A dialog can be shown more than once; only the first time may set the folder, or the user's
    // place would be lost.
    if (m_bShown) {
        return;
    }
    m_bShown = true;
    RunGuarded([&] {
        m_pSubFolders->setFocus();
        if (m_strInitialDir.empty()) {
            EnterFolder(WorkingFolder());
        } else {
            EnterFolder(m_strInitialDir);
            // Set after EnterFolder, which clears it. ListArrived then knows that this folder may
            // be replaced if it is gone.
            m_bCheckingInitialDir = true;
        }
    });
}

// An edited folder line is looked up first, and the dialog stays open meanwhile; TypedPathArrived
// closes it if the path is a folder.
void CFolderFileDlg::accept() {
    RunGuarded([&] {
        if (!IsFolderLineUnchanged()) {
            GoToTypedPath(true);
            return;
        }
        Choose();
    });
}

void CFolderFileDlg::Choose() {
    m_strFolder = m_strCurrent;
    // Names the base class on purpose: the override would find the line unchanged and call Choose
    // again without end.
    QDialog::accept();
}

// Gets the Backspace that the focused control left unused, from a button for instance; the lists'
// own is taken in eventFilter.
void CFolderFileDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (IsBackspaceKey(pEvent)) {
        RunGuarded([&] { GoUp(); });
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

// Returning true ends the key's handling, false passes it on to the widget. The folder line keeps
// its Backspace for editing, while in both lists that key goes up.
bool CFolderFileDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(pWatched, pEvent);
    }
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    if (pWatched == m_pFolderLine) {
        // Enter on the folder line goes to the path typed there; it does not
        // choose it (OK does).
        if (IsEnterKey(pKey)) {
            RunGuarded([&] { GoToTypedPath(false); });
            return true;
        }
        return false;
    }
    if (IsBackspaceKey(pKey)) {
        RunGuarded([&] { GoUp(); });
        return true;
    }
    if (IsEnterKey(pKey)) {
        QListWidget* pList = pWatched == m_pPlaces ? m_pPlaces : m_pSubFolders;
        const QListWidgetItem* pItem = pList->currentItem();
        // Without an entry to open, Enter is the dialog's: OK.
        if (pItem == nullptr || !pItem->isSelected()) {
            return false;
        }
        RunGuarded([&] { pWatched == m_pPlaces ? OpenPlace(pItem) : OpenSubFolder(pItem); });
        return true;
    }
    return false;
}

// Makes strPath the current folder at once, before it is known to be readable, and empties the
// list until the answer comes. strSelect is the name of the entry FillList is to select, empty for
// the first. strPath may refer to m_strCurrent itself, when the folder is read again.
void CFolderFileDlg::EnterFolder(const std::string& strPath, const std::string& strSelect) {
    // The user moved on: no typed path is awaited any more.
    m_pTypedQuery->Clear();
    m_bCheckingInitialDir = false;
    ShowFolder(strPath);
    m_strSelect = strSelect;
    m_pSubFolders->clear();
    m_pNote->clear();
    m_pListQuery->Request(strPath);
    m_pReadingTimer->start();
}

// Sets path and line together; IsFolderLineUnchanged relies on the two matching until the user
// edits the line.
void CFolderFileDlg::ShowFolder(const std::string& strPath) {
    m_strCurrent = strPath;
    m_pFolderLine->setText(DisplayText(strPath));
}

// Compares the shown texts, not the bytes, so a folder whose name cannot be shown exactly still
// counts as unedited and is chosen by its real path.
bool CFolderFileDlg::IsFolderLineUnchanged() const {
    return m_pFolderLine->text() == DisplayText(m_strCurrent);
}

void CFolderFileDlg::GoUp() {
    if (m_strCurrent == "/") {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    const std::string strParent = GetLogicalParent(m_strCurrent);
    // Cuts out the name of the folder being left, to select it in the parent. From "/usr/share"
    // the parent "/usr" has 4 characters, so the name starts at 5; from "/usr" the parent is "/",
    // whose slash is the separator itself, so it starts at 1.
    const std::string strLeft =
        m_strCurrent.substr(strParent.size() == 1 ? 1 : strParent.size() + 1);
    EnterFolder(strParent, strLeft);
}

void CFolderFileDlg::OpenSubFolder(const QListWidgetItem* pItem) {
    if (pItem != nullptr) {
        // The item holds only a name, hence the join. The path is a string of its own before
        // EnterFolder clears the list, which deletes pItem.
        EnterFolder(JoinLogicalPath(m_strCurrent, ToBytes(pItem->data(kBytesRole).toByteArray())));
    }
}

void CFolderFileDlg::OpenPlace(const QListWidgetItem* pItem) {
    if (pItem != nullptr) {
        EnterFolder(ToBytes(pItem->data(kBytesRole).toByteArray()));
    }
}

// Only asks for the typed path; the current folder and its list stay until the answer shows that
// it is a folder. bThenAccept tells whether finding it also closes the dialog.
void CFolderFileDlg::GoToTypedPath(bool bThenAccept) {
    if (IsFolderLineUnchanged()) {
        if (bThenAccept) {
            Choose();
        } else {
            // Enter on the folder as it stands reads it again.
            const QListWidgetItem* pItem = m_pSubFolders->currentItem();
            EnterFolder(m_strCurrent, pItem != nullptr
                                          ? ToBytes(pItem->data(kBytesRole).toByteArray())
                                          : std::string());
        }
        return;
    }
    std::string strTyped = m_pFolderLine->text().toStdString();
    if (strTyped.empty()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    // Only the user's own home is expanded: "~/x" becomes the home folder followed by "/x", while
    // "~x" stays a name within the current folder.
    if (strTyped == "~" || strTyped.starts_with("~/")) {
        strTyped = HomeFolder() + strTyped.substr(1);
    }
    // Kept in a member because the answer comes after this call has returned; a later request
    // replaces it.
    m_bAcceptTypedPath = bThenAccept;
    // A relative path is taken from the folder shown, not from the process's working folder.
    m_pTypedQuery->Request(ResolveLogicalPath(m_strCurrent, strTyped));
    m_pReadingTimer->start();
}

void CFolderFileDlg::ListArrived(const CSubFolderList& list) {
    if (m_bCheckingInitialDir && !list.IsFolder()) {
        // The folder of the last start has gone: open where a file dialog
        // would.
        EnterFolder(WorkingFolder());
        return;
    }
    m_bCheckingInitialDir = false;
    FillList(list);
}

// On failure the dialog stays where it was and the line keeps what was typed, so that it can be
// corrected.
void CFolderFileDlg::TypedPathArrived(const std::string& strPath, const CSubFolderList& list) {
    if (!list.IsFolder()) {
        const QString strShown = DisplayPath(strPath);
        if (list.GetError() == ENOTDIR) {
            m_pNote->setText(Text(IDS_PICKER_NOT_A_FOLDER).arg(strShown));
        } else if (list.GetError() == ENOENT) {
            m_pNote->setText(Text(IDS_PICKER_MISSING).arg(strShown));
        } else {
            // Both values go into one arg call: with two calls, a "%2" in the path would be taken
            // for the place of the error text.
            m_pNote->setText(
                Text(IDS_PICKER_CANNOT_OPEN).arg(strShown, ErrorText(list.GetError())));
        }
        MessageBeep(MB_ICONSTOP);
        return;
    }
    // The typed folder is where the user is now; its listing came with the
    // answer.
    m_pListQuery->Clear();
    m_bCheckingInitialDir = false;
    ShowFolder(strPath);
    m_strSelect.clear();
    FillList(list);
    // Comes after ShowFolder, because Choose takes m_strCurrent as the result.
    if (m_bAcceptTypedPath) {
        Choose();
    }
}

void CFolderFileDlg::FillList(const CSubFolderList& list) {
    // Holds back repainting while the list is filled, so a large folder is drawn once rather than
    // entry by entry.
    m_pSubFolders->setUpdatesEnabled(false);
    m_pSubFolders->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon linkIcon = style()->standardIcon(QStyle::SP_DirLinkIcon);
    int nSelect = 0;
    for (const CSubFolderList::CEntry& entry : list.GetEntries()) {
        if (entry.strName == m_strSelect) {
            // The entry is not added yet, so the count is the row it will get: with 2 rows
            // present, it becomes row 2. Without a match, row 0 is selected.
            nSelect = m_pSubFolders->count();
        }
        auto* pItem = new QListWidgetItem(entry.bLink ? linkIcon : folderIcon,
                                          DisplayName(entry.strName), m_pSubFolders);
        pItem->setData(kBytesRole, QByteArray::fromStdString(entry.strName));
    }
    if (m_pSubFolders->count() > 0) {
        m_pSubFolders->setCurrentRow(nSelect);
    }
    m_pSubFolders->setUpdatesEnabled(true);
    // The entries that were read stay listed under either note; an error is named in preference to
    // an incomplete list.
    if (list.GetError() != 0) {
        m_pNote->setText(Text(IDS_PICKER_UNREADABLE).arg(ErrorText(list.GetError())));
    } else if (list.IsIncomplete()) {
        m_pNote->setText(Text(IDS_PICKER_INCOMPLETE));
    } else {
        m_pNote->clear();
    }
}

// When the timer fires after the answers, neither query is pending and the note they left is kept.
void CFolderFileDlg::ShowReadingNote() {
    if (m_pListQuery->IsPending()) {
        m_pNote->setText(Text(IDS_PICKER_READING));
    } else if (m_pTypedQuery->IsPending()) {
        m_pNote->setText(Text(IDS_PICKER_LOOKING));
    }
}
