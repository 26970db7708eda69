// The login dialog on Qt's offscreen platform: its texts and tab order, the
// password never shown, and the login handed to the network layer on OK
// only, with no copy of the password left behind.

#include "dialogs/CLoginDlg.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/CFakeNetwork.h"
#include "support/CModalAnswer.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These tests drive a CLoginDlg in two ways. Those about looks and focus create and show it
// without a modal loop through Show and then read its controls, while the one about leaving it
// runs DoModal and acts from inside through a CModalAnswer callback. SetUp registers the resources
// before a dialog is built, and controls are reached by resource ID through GetDlgItem. A
// CFakeNetwork, created ahead of the dialog, records the logins that are compared after DoModal
// has returned.
class LoginDlgTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterResources(); }

    // The cast gives null for a control of another type, and callers use the result unchecked, so
    // pass only IDs of line edits.
    static QLineEdit* Edit(const CLoginDlg& dlg, int nId) {
        return qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId));
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    static void Show(CLoginDlg& dlg) {
        dlg.Create();
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // QApplication::focusWidget() reports a widget only in the active window, so the focus
        // checks depend on this call.
        QApplication::setActiveWindow(&dlg);
    }
};

TEST_F(LoginDlgTest, ShowsTheServerTheFieldsAndGoesThroughThemWithTab) {
    CLoginDlg dlg("files");
    Show(dlg);
    EXPECT_EQ(dlg.GetWindowText(), "Log In to files");
    std::vector<std::string> labels;
    for (QLabel* pLabel : dlg.findChildren<QLabel*>()) {
        labels.push_back(pLabel->text().toStdString());
    }
    std::ranges::sort(labels);
    // The note on a refused login is empty when the login is first asked.
    EXPECT_EQ(labels, (std::vector<std::string>{"", "Domain:", "Password:", "User:"}));
    EXPECT_EQ(dlg.GetDlgItemText(IDOK), "OK");
    EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL), "Cancel");
    EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());

    // The user's field first, then the order of the form.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    const int kOrder[] = {IDC_LOGIN_USER, IDC_LOGIN_DOMAIN, IDC_LOGIN_PASSWORD,
                          IDOK,           IDCANCEL,         IDC_LOGIN_USER};
    for (int nId : kOrder) {
        SCOPED_TRACE(nId);
        EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(nId));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The mnemonics lead to their fields.
    QTest::keyClick(&dlg, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LOGIN_PASSWORD));
}

TEST_F(LoginDlgTest, PasswordIsNeverDrawn) {
    CLoginDlg dlg("files");
    Show(dlg);
    QLineEdit* pPassword = Edit(dlg, IDC_LOGIN_PASSWORD);
    EXPECT_EQ(pPassword->echoMode(), QLineEdit::Password);
    // What the field draws with a password is what it draws with another
    // of the same length: dots, not letters.
    auto grab = [&](const char* pszText) {
        pPassword->setText(QString::fromUtf8(pszText));
        // A selection or a cursor at another place would be drawn too, so both are made equal and
        // only the characters can differ.
        pPassword->deselect();
        pPassword->setCursorPosition(0);
        return pPassword->grab().toImage();
    };
    const QImage secret = grab("Wm8Qz");
    // Both texts have five characters but letters of different shapes and widths, so drawn letters
    // would show.
    EXPECT_EQ(grab("iIlj1"), secret);
    // An empty field must look different, or the equality above might only compare two blank
    // pictures.
    EXPECT_NE(grab(""), secret);
    EXPECT_NE(pPassword->displayText().toStdString(), "Wm8Qz");
}

// How a login dialog may be left.
struct Ending {
    const char* pszName;
    // Chooses the expected result code and whether exactly one login or none must have arrived.
    bool bOk;
    // Runs inside the modal loop, after the fields have been filled in.
    std::function<void(CLoginDlg&)> fnEnd;
};

TEST_F(LoginDlgTest, OkGivesTheLoginToTheNetworkLayerAndCancelGivesNothing) {
    const Ending endings[] = {
        {"OK button", true,
         [](CLoginDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton); }},
        {"Enter", true,
         [](CLoginDlg& dlg) {
             QTest::keyClick(dlg.GetDlgItem(IDC_LOGIN_PASSWORD), Qt::Key_Return);
         }},
        {"Cancel button", false,
         [](CLoginDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton); }},
        {"Escape", false,
         [](CLoginDlg& dlg) {
             QTest::keyClick(dlg.GetDlgItem(IDC_LOGIN_PASSWORD), Qt::Key_Escape);
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.pszName);
        // A new network for each ending keeps an earlier ending's login out of the count.
        CFakeNetwork network({});
        CLoginDlg dlg("files");
        // This value tells the outcomes apart: OK must replace it with "ann", Cancel must leave
        // it.
        dlg.m_strUser = "offered";
        // Set up before DoModal, which does not return until the callback has ended the dialog.
        CModalAnswer answer([&](QWidget* pModal) {
            ASSERT_EQ(pModal, &dlg);
            // setText replaces the offered name, where typed keys would be added to the text
            // already there.
            Edit(dlg, IDC_LOGIN_USER)->setText("ann");
            QTest::keyClicks(Edit(dlg, IDC_LOGIN_DOMAIN), "WORK");
            QTest::keyClicks(Edit(dlg, IDC_LOGIN_PASSWORD), "s3cret pass");
            ending.fnEnd(dlg);
        });
        const int nResult = dlg.DoModal();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(nResult, ending.bOk ? IDOK : IDCANCEL);
        const auto logins = network.Logins();
        if (ending.bOk) {
            ASSERT_EQ(logins.size(), 1u);
            EXPECT_EQ(logins[0].first, "files");
            EXPECT_EQ(logins[0].second.strUser, "ann");
            EXPECT_EQ(logins[0].second.strDomain, "WORK");
            EXPECT_EQ(logins[0].second.strPassword, "s3cret pass");
            EXPECT_EQ(dlg.m_strUser, "ann");
            EXPECT_EQ(dlg.m_strDomain, "WORK");
        } else {
            EXPECT_TRUE(logins.empty());
            EXPECT_EQ(dlg.m_strUser, "offered");
        }
        // The dialog keeps no copy of the password once it is closed, not
        // even in its edit's undo history.
        QLineEdit* pPassword = Edit(dlg, IDC_LOGIN_PASSWORD);
        EXPECT_TRUE(pPassword->text().isEmpty());
        // QLineEdit steps back through its history only in Normal mode. In Password mode undo just
        // clears the field, so the check would pass even with the password still in the history.
        pPassword->setEchoMode(QLineEdit::Normal);
        pPassword->undo();
        EXPECT_TRUE(pPassword->text().isEmpty());
    }
}

TEST_F(LoginDlgTest, OfferedUserIsFilledInAndThePasswordAskedFor) {
    CLoginDlg dlg("files");
    // With a user already known the focus starts on the password, whereas the empty dialog of the
    // tab order test starts on the user.
    dlg.m_strUser = "ann";
    dlg.m_strDomain = "WORK";
    Show(dlg);
    EXPECT_EQ(Edit(dlg, IDC_LOGIN_USER)->text().toStdString(), "ann");
    EXPECT_EQ(Edit(dlg, IDC_LOGIN_DOMAIN)->text().toStdString(), "WORK");
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LOGIN_PASSWORD));
}

} // namespace
