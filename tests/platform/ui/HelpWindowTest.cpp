#include "platform/Win32Types.h"
#include "platform/ui/CHelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinHelp.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Enough paragraphs that the document is many windows long.
std::string Filler(const std::string& strWord, int nCount) {
    std::string strHtml;
    for (int i = 0; i < nCount; ++i) {
        strHtml += "<p>" + strWord + " paragraph " + std::to_string(i) + "</p>\n";
    }
    return strHtml;
}

// A help file with a link to a section far down, links that leave it (the
// web, mail, another file beside it, which exists, also to places named as
// that section), and that other file.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strFile = m_tree.Sub("sample.hlp");
        std::ofstream(m_strFile) << "<html><head><title>Sample Help</title></head><body>\n"
                                    "<h1>Sample Help</h1>\n"
                                    "<p><a href=\"#far\">To the far section</a></p>\n"
                                    "<p><a href=\"https://example.com/\">The web</a></p>\n"
                                    "<p><a href=\"mailto:someone@example.com\">Mail</a></p>\n"
                                    "<p><a href=\"other.html\">Another file</a></p>\n"
                                    "<p><a href=\"other.html#far\">Its far part</a></p>\n"
                                    "<p><a href=\"https://example.com/#far\">The web's</a></p>\n"
                                 << Filler("Near", 150)
                                 << "<h2><a name=\"far\"></a>Far section</h2>\n"
                                 << Filler("Far", 150) << "</body></html>\n";
        std::ofstream(m_tree.Sub("other.html"))
            << "<html><head><title>Other</title></head><body><p>Other document</p></body></html>";
        SetMessageBoxHook(
            [this](const std::string& strText, const std::string& strCaption, unsigned nType) {
                m_boxes.push_back({strText, strCaption, nType});
                return IDOK;
            });
        // Links handed to the desktop would start a browser or a mail
        // program; here they reach the recorder's setSource instead.
        for (const char* pszScheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(pszScheme, &m_desktopLinks, "setSource");
        }
    }

    void TearDown() override {
        WinHelp(nullptr, "", HELP_QUIT);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* pszScheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(pszScheme);
        }
        SetMessageBoxHook(nullptr);
    }

    // The help windows that exist.
    static std::vector<CHelpWindow*> HelpWindows() {
        std::vector<CHelpWindow*> windows;
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* pHelp = dynamic_cast<CHelpWindow*>(pWidget)) {
                windows.push_back(pHelp);
            }
        }
        return windows;
    }
    static CHelpWindow* TheHelpWindow() {
        const std::vector<CHelpWindow*> windows = HelpWindows();
        EXPECT_EQ(windows.size(), 1u);
        return windows.empty() ? nullptr : windows.front();
    }

    // Where the text of the link to strHref is drawn, in the window's own
    // coordinates.
    static QPoint LinkPoint(CHelpWindow* pHelp, const QString& strHref) {
        for (QTextBlock block = pHelp->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() == strHref) {
                    QTextCursor cursor(pHelp->document());
                    cursor.setPosition(fragment.position() + fragment.length() / 2);
                    const QRect rc = pHelp->cursorRect(cursor);
                    return pHelp->viewport()->mapTo(pHelp, rc.center());
                }
            }
        }
        ADD_FAILURE() << "no link to " << strHref.toStdString();
        return QPoint();
    }

    // A click as the window system delivers it: through the window, where
    // a modal loop elsewhere could block it.
    static void Click(CHelpWindow* pHelp, const QString& strHref) {
        const QPoint pt = LinkPoint(pHelp, strHref);
        QTest::mouseClick(pHelp->windowHandle(), Qt::LeftButton, Qt::NoModifier, pt);
        QApplication::processEvents();
    }

    // The top of the block holding strText, relative to the top of what the
    // window shows.
    static int TopOfTextInView(CHelpWindow* pHelp, const QString& strText) {
        const QTextBlock block =
            pHelp->document()->find(strText, 0, QTextDocument::FindCaseSensitively).block();
        EXPECT_TRUE(block.isValid()) << strText.toStdString();
        QTextCursor cursor(block);
        return pHelp->cursorRect(cursor).top();
    }

    struct Box {
        std::string strText;
        std::string strCaption;
        unsigned nType;
    };

    CTempTree m_tree;
    std::string m_strFile;
    std::vector<Box> m_boxes;
    QTextBrowser m_desktopLinks;
};

// The window opens on its own, titled after the document, at the top: the
// title heading is in view and drawn in the text colour.
TEST_F(HelpWindowTest, OpensAtTheTopTitledByTheDocument) {
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    CHelpWindow* pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    EXPECT_TRUE(pHelp->isWindow());
    EXPECT_FALSE(pHelp->isModal());
    EXPECT_EQ(pHelp->windowTitle(), "Sample Help");
    EXPECT_GE(pHelp->width(), 400);
    EXPECT_GE(pHelp->height(), 300);
    EXPECT_EQ(pHelp->verticalScrollBar()->value(), 0);
    EXPECT_GT(pHelp->verticalScrollBar()->maximum(), 0) << "the sample must be long";
    const int nTitleTop = TopOfTextInView(pHelp, "Sample Help");
    EXPECT_GE(nTitleTop, 0);
    EXPECT_LT(nTitleTop, pHelp->viewport()->height() / 4);

    const QImage image = pHelp->viewport()->grab().toImage();
    const QColor text = pHelp->palette().color(QPalette::Text);
    int nTextPixels = 0;
    for (int y = 0; y < image.height() / 4; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            nTextPixels += QColor(image.pixel(x, y)) == text ? 1 : 0;
        }
    }
    EXPECT_GT(nTextPixels, 20) << "no text at the top of the window";
}

// A note goes above the document's text, in bold, in view at the top; the title stays the
// document's, and a later call without the note shows the document alone.
TEST_F(HelpWindowTest, ANoteStandsAboveTheDocument) {
    const std::string strNote = "このヘルプは英語でのみ用意しています。";
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX, strNote));
    CHelpWindow* pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_EQ(pHelp->windowTitle(), "Sample Help");
    const QTextBlock first = pHelp->document()->firstBlock();
    EXPECT_EQ(first.text().toStdString(), strNote);
    EXPECT_EQ(QTextCursor(first).charFormat().fontWeight(), QFont::Bold);
    EXPECT_NE(pHelp->document()->toPlainText().indexOf("Sample Help"), -1);
    const int nNoteTop = TopOfTextInView(pHelp, QString::fromStdString(strNote));
    EXPECT_GE(nNoteTop, 0);
    EXPECT_LT(nNoteTop, TopOfTextInView(pHelp, "Sample Help"));

    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    EXPECT_EQ(pHelp->document()->toPlainText().indexOf(QString::fromStdString(strNote)), -1);
}

// A second call, after the window was scrolled, minimised or closed by the
// user, brings the same window back to the front at the top, and HELP_INDEX
// and HELP_CONTENTS are one command.
TEST_F(HelpWindowTest, ASecondCallRaisesTheSameWindowAtTheTop) {
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    QPointer<CHelpWindow> pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pHelp->isActiveWindow(); }));

    struct Case {
        const char* pszWhat;
        void (*fnLeave)(CHelpWindow*);
        unsigned nCommand;
    };
    const Case cases[] = {
        {"scrolled", [](CHelpWindow*) {}, HELP_CONTENTS},
        {"minimised", [](CHelpWindow* p) { p->showMinimized(); }, HELP_INDEX},
        {"closed", [](CHelpWindow* p) { p->close(); }, HELP_CONTENTS},
    };
    for (const Case& c : cases) {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return other.isActiveWindow(); })) << c.pszWhat;
        pHelp->verticalScrollBar()->setValue(pHelp->verticalScrollBar()->maximum());
        c.fnLeave(pHelp);
        QApplication::processEvents();

        ASSERT_TRUE(WinHelp(nullptr, m_strFile, c.nCommand)) << c.pszWhat;
        QApplication::processEvents();
        ASSERT_NE(pHelp, nullptr) << c.pszWhat;
        EXPECT_EQ(TheHelpWindow(), pHelp.data()) << c.pszWhat;
        EXPECT_TRUE(pHelp->isVisible()) << c.pszWhat;
        EXPECT_FALSE(pHelp->isMinimized()) << c.pszWhat;
        EXPECT_EQ(pHelp->verticalScrollBar()->value(), 0) << c.pszWhat;
        EXPECT_TRUE(WaitUntil([&] { return pHelp->isActiveWindow(); })) << c.pszWhat;
    }
}

// HELP_QUIT closes the window and deletes it; without a window it does
// nothing; the next call opens a new window.
TEST_F(HelpWindowTest, QuitClosesTheWindow) {
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    QPointer<CHelpWindow> pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(WinHelp(nullptr, "", HELP_QUIT));
    EXPECT_TRUE(pHelp == nullptr || !pHelp->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return pHelp == nullptr; }));
    EXPECT_TRUE(HelpWindows().empty());
    EXPECT_TRUE(WinHelp(nullptr, "", HELP_QUIT));

    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    EXPECT_NE(TheHelpWindow(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

// A file that cannot be read gives false and a stop box that names it and
// the reason, captioned with the owner's title; no window opens, and a
// window already open keeps its document.
TEST_F(HelpWindowTest, FileThatCannotBeReadGivesFalseAndAMessage) {
    m_tree.MakeDir("folder.hlp");
    struct Case {
        std::string strFile;
        const char* pszReason;
    };
    const Case cases[] = {
        {m_tree.Sub("missing.hlp"), "No such file or directory"},
        {m_tree.Sub("folder.hlp"), "Is a directory"},
        {"", "No such file or directory"},
    };
    QWidget owner;
    owner.setWindowTitle("Owner Title");
    for (QWidget* pOwner : {static_cast<QWidget*>(nullptr), &owner}) {
        for (const Case& c : cases) {
            m_boxes.clear();
            EXPECT_FALSE(WinHelp(pOwner, c.strFile, HELP_INDEX)) << c.strFile;
            ASSERT_EQ(m_boxes.size(), 1u) << c.strFile;
            EXPECT_NE(m_boxes[0].strText.find("The help file could not be opened"),
                      std::string::npos);
            EXPECT_NE(m_boxes[0].strText.find(c.strFile), std::string::npos) << c.strFile;
            EXPECT_NE(m_boxes[0].strText.find(c.pszReason), std::string::npos)
                << m_boxes[0].strText;
            EXPECT_EQ(m_boxes[0].strCaption, pOwner != nullptr ? "Owner Title" : "Help");
            EXPECT_EQ(m_boxes[0].nType, MB_OK | MB_ICONSTOP);
            EXPECT_TRUE(HelpWindows().empty()) << c.strFile;
        }
    }

    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    m_boxes.clear();
    EXPECT_FALSE(WinHelp(nullptr, cases[0].strFile, HELP_INDEX));
    EXPECT_EQ(m_boxes.size(), 1u);
    CHelpWindow* pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_EQ(pHelp->windowTitle(), "Sample Help");
    EXPECT_TRUE(pHelp->toPlainText().contains("Far section"));
}

// A file the user may not read: refused the same way (in a child that has
// given up root's right to read everything).
TEST_F(HelpWindowTest, UnreadableFileGivesFalseAndAMessage) {
    ASSERT_EQ(::chmod(m_tree.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_strFile.c_str(), 0), 0);
    const std::optional<std::string> result = RunUnprivileged([this] {
        const bool bShown = WinHelp(nullptr, m_strFile, HELP_INDEX);
        return std::string(bShown ? "shown" : "refused") + "|" +
               (m_boxes.empty() ? std::string() : m_boxes[0].strText);
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(result->substr(0, result->find('|')), "refused");
    EXPECT_NE(result->find(m_strFile), std::string::npos) << *result;
    EXPECT_NE(result->find("Permission denied"), std::string::npos) << *result;
}

// A link to a section scrolls it to the top of the window, by mouse and by
// keyboard (Tab to the link, Enter), and the document stays the same.
TEST_F(HelpWindowTest, LinksWithinTheDocumentAreFollowed) {
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    CHelpWindow* pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    ASSERT_GT(TopOfTextInView(pHelp, "Far section"), pHelp->viewport()->height());

    Click(pHelp, "#far");
    EXPECT_GT(pHelp->verticalScrollBar()->value(), 0);
    const int nTop = TopOfTextInView(pHelp, "Far section");
    EXPECT_GE(nTop, 0);
    EXPECT_LT(nTop, pHelp->viewport()->height() / 4);

    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    ASSERT_EQ(pHelp->verticalScrollBar()->value(), 0);
    pHelp->setFocus();
    QTest::keyClick(pHelp->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(pHelp->windowHandle(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_LT(TopOfTextInView(pHelp, "Far section"), pHelp->viewport()->height() / 4);
    EXPECT_EQ(pHelp->windowTitle(), "Sample Help");
    EXPECT_TRUE(m_desktopLinks.source().isEmpty());
}

// Links that leave the document are not followed: the window keeps its
// document and place, and nothing is handed to the desktop.
TEST_F(HelpWindowTest, LinksThatLeaveTheDocumentAreNotFollowed) {
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    CHelpWindow* pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    const QString strText = pHelp->toPlainText();
    for (const char* pszHref : {"https://example.com/", "mailto:someone@example.com", "other.html",
                                "other.html#far", "https://example.com/#far"}) {
        Click(pHelp, pszHref);
        EXPECT_EQ(pHelp->toPlainText(), strText) << pszHref;
        EXPECT_EQ(pHelp->windowTitle(), "Sample Help") << pszHref;
        EXPECT_EQ(pHelp->verticalScrollBar()->value(), 0) << pszHref;
        EXPECT_TRUE(m_desktopLinks.source().isEmpty())
            << pszHref << " went to " << m_desktopLinks.source().toString().toStdString();
        EXPECT_EQ(HelpWindows().size(), 1u) << pszHref;
    }
}

// Opened for a window that runs a modal loop (as the main window does), the
// help window takes input all the same, and it closes with its owner.
TEST_F(HelpWindowTest, BelongsToItsOwnerAndTakesInputDuringItsModalLoop) {
    auto pOwner = std::make_unique<QDialog>();
    pOwner->setWindowTitle("Owner");
    bool bRan = false;
    QTimer::singleShot(0, pOwner.get(), [&] {
        bRan = true;
        EXPECT_TRUE(WinHelp(pOwner.get(), m_strFile, HELP_INDEX));
        CHelpWindow* pHelp = TheHelpWindow();
        if (pHelp != nullptr) {
            EXPECT_EQ(pHelp->parentWidget(), pOwner.get());
            EXPECT_TRUE(pHelp->isWindow());
            Click(pHelp, "#far");
            EXPECT_GT(pHelp->verticalScrollBar()->value(), 0) << "the click did not arrive";
        }
        pOwner->reject();
    });
    pOwner->exec();
    ASSERT_TRUE(bRan);

    QPointer<CHelpWindow> pHelp = TheHelpWindow();
    ASSERT_NE(pHelp, nullptr);
    pOwner.reset();
    EXPECT_EQ(pHelp, nullptr);
    EXPECT_TRUE(WinHelp(nullptr, "", HELP_QUIT));
    ASSERT_TRUE(WinHelp(nullptr, m_strFile, HELP_INDEX));
    EXPECT_NE(TheHelpWindow(), nullptr);
}

// Opened for a window low on the screen, or near a corner, the help
// window, frame and all, lies inside what the owner's screen offers; where
// the screen leaves room it stands over the owner's middle.
TEST_F(HelpWindowTest, OpensInsideTheOwnersScreen) {
    QWidget owner;
    owner.setWindowTitle("Owner");
    owner.resize(520, 390);
    const QRect rcScreen = owner.screen()->availableGeometry();
    const struct {
        const char* pszWhere;
        QPoint ptOwner;
        bool bCentred;
    } cases[] = {
        {"low", QPoint(rcScreen.left() + 100, rcScreen.bottom() - 200), false},
        {"bottom right", QPoint(rcScreen.right() - 100, rcScreen.bottom() - 50), false},
        {"top left, partly off", QPoint(rcScreen.left() - 300, rcScreen.top() - 200), false},
        {"middle", rcScreen.center() - QPoint(260, 195), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        owner.move(c.ptOwner);
        owner.show();
        ASSERT_TRUE(WinHelp(&owner, m_strFile, HELP_INDEX));
        CHelpWindow* pHelp = TheHelpWindow();
        ASSERT_NE(pHelp, nullptr);
        QApplication::processEvents();
        const QRect rcHelp = pHelp->frameGeometry();
        EXPECT_TRUE(rcScreen.contains(rcHelp))
            << rcHelp.x() << "," << rcHelp.y() << " " << rcHelp.width() << "x" << rcHelp.height();
        if (c.bCentred) {
            // Within the title bar the window manager may add.
            const QPoint ptOff = rcHelp.center() - owner.frameGeometry().center();
            EXPECT_LE(std::abs(ptOff.x()), 2) << ptOff.x();
            EXPECT_LE(std::abs(ptOff.y()), 30) << ptOff.y();
        }
        WinHelp(&owner, "", HELP_QUIT);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Commands other than contents and quit are not served.
TEST_F(HelpWindowTest, OtherCommandsGiveFalse) {
    for (unsigned nCommand : {0x0001u, 0x0004u, 0x000Bu}) {
        EXPECT_FALSE(WinHelp(nullptr, m_strFile, nCommand)) << nCommand;
    }
    EXPECT_TRUE(HelpWindows().empty());
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
