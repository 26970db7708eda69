#pragma once

#include "platform/DriveInfo.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class CSubFolderList;
class CSubFolderQuery;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;

// The folder picker: the folder the user is in, on an editable "&Folder:"
// line; its sub-folders (hidden ones and links to folders too) in natural
// name order; Up to the parent; the drives of the drive scan and the home
// folder to start from; OK, which chooses the folder the user is in, and
// Cancel. DoModal returns IDOK with the chosen folder, or IDCANCEL.
//
// Names are kept as bytes: a folder whose name is not valid UTF-8, or holds
// control characters such as a line break, shows with replacement
// characters but is entered and chosen by its real name. Paths stay
// logical, as a shell's pwd shows them: Up goes back along the path as it
// was walked, not through a link's target.
//
// Folders are read on threads of their own (CSubFolderQuery): a folder that
// does not answer leaves the dialog working, and its answer is dropped once
// the user has moved on. A folder that cannot be read shows an empty list
// and a note saying why. The dialog keeps no settings of its own.
// User-interface thread only.
class CFolderFileDlg : public QDialog {
public:
    // A place to start from: a drive, or the home folder.
    struct CPlace {
        std::string strPath;
        DriveType nDriveType = DRIVE_UNKNOWN; // a drive's kind
        bool bHome = false;
    };

    explicit CFolderFileDlg(QWidget* pParent);
    CFolderFileDlg(const CFolderFileDlg&) = delete;
    CFolderFileDlg& operator=(const CFolderFileDlg&) = delete;
    ~CFolderFileDlg() override;

    // The folder the dialog opens in, an absolute path; when it turns out
    // not to be a folder, the dialog opens in the working folder instead.
    void SetInitialDir(const std::string& strFolder);
    int DoModal();
    // The folder chosen, without a trailing "/" (except the root "/");
    // empty until OK.
    std::string GetFolderPath() const { return m_strFolder; }
    // Whether a folder's reading (the folder the user is in, or a path
    // typed on the folder line) is still to come.
    bool IsReading() const;

    // The places to start from: the drives, then the home folder.
    static std::vector<CPlace> PlacesToStartFrom();

protected:
    void accept() override;
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void BuildControls();
    // Goes into a folder known to be one (a listed sub-folder, the parent,
    // a place); strSelect names the sub-folder to select once it is listed.
    void EnterFolder(const std::string& strPath, const std::string& strSelect = {});
    void GoUp();
    void OpenSubFolder(const QListWidgetItem* pItem);
    void OpenPlace(const QListWidgetItem* pItem);
    // Goes to the path typed on the folder line once it proves to be a
    // folder; with bThenAccept, chooses it too.
    void GoToTypedPath(bool bThenAccept);
    // The folder line still shows the folder the user is in.
    bool IsFolderLineUnchanged() const;
    // Ends the dialog with the folder the user is in.
    void Choose();
    void ListArrived(const CSubFolderList& list);
    void TypedPathArrived(const std::string& strPath, const CSubFolderList& list);
    void ShowFolder(const std::string& strPath);
    void FillList(const CSubFolderList& list);
    void ShowReadingNote();

    std::unique_ptr<CSubFolderQuery> m_pListQuery;
    std::unique_ptr<CSubFolderQuery> m_pTypedQuery;
    QLineEdit* m_pFolderLine = nullptr;
    QListWidget* m_pSubFolders = nullptr;
    QListWidget* m_pPlaces = nullptr;
    QLabel* m_pNote = nullptr;
    QTimer* m_pReadingTimer = nullptr;
    std::string m_strInitialDir;
    // The folder the user is in, and the one chosen with OK.
    std::string m_strCurrent;
    std::string m_strFolder;
    // The sub-folder to select when the current folder's list arrives.
    std::string m_strSelect;
    // The current folder is the initial one, not yet known to be a folder.
    bool m_bCheckingInitialDir = false;
    bool m_bAcceptTypedPath = false;
    bool m_bShown = false;
};
