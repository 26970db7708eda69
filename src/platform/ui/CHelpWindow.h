#pragma once

#include <QMargins>
#include <QTextBrowser>
#include <QUrl>
#include <string>

class QScreen;

// The help viewer: a top-level window, not modal, that shows one help file
// (an HTML document, complete in itself) and follows the links inside it.
// It opens nothing else: links to other files or to the web are not
// followed, and no images or style sheets are read. It belongs to the
// window it was opened for, so that it takes input while that window runs
// a modal loop, and is deleted with it; closing it only hides it (WinHelp
// deletes it on HELP_QUIT). User-interface thread only.
class CHelpWindow : public QTextBrowser {
public:
    explicit CHelpWindow(QWidget* pOwner);

    // Reads a help file (HTML in the character set it declares, UTF-8 when
    // it declares none); false with the reason in strError when it cannot be
    // read.
    static bool ReadHelpFile(const std::string& strFile, QString& strHtml, std::string& strError);
    // Shows the document read from strFile in place of the current one,
    // titled with the document's title (or the file's name without one).
    void SetDocument(const std::string& strFile, const QString& strHtml);
    // Puts strNote, in bold, as a paragraph of its own above the document's text.
    void InsertNote(const QString& strNote);
    // Shows the top of the document and brings the window to the front; a
    // window not on screen yet opens over its owner, inside its screen.
    void ShowContents();

protected:
    QVariant loadResource(int nType, const QUrl& name) override;

private:
    void OnAnchorClicked(const QUrl& link);
    // The screen of the window it was opened for (its own without one).
    QScreen* OwnerScreen() const;
    // The window manager's frame around the window, as far as it is known
    // before the window is shown.
    QMargins ExpectedFrameMargins() const;
    // Over the middle of the owner, frame and all inside the available
    // part of the owner's screen (shrunk where that is smaller).
    void PlaceOverOwner();

    QUrl m_fileUrl;
};
