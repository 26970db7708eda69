#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// Answers the next modal window with fnAnswer once it is up (within 5 s),
// and says afterwards whether it came. With fnWanted, only a modal window
// it accepts is answered (a question that a modal dialog asks over itself,
// say), and the others are waited out. When the answer fails an assertion
// (an ASSERT_ returns before the window is closed), every modal window
// still open is closed, so that the test fails instead of waiting forever
// in the window's loop. An answer ends with its object: a later test's
// window is never answered by a lambda that refers to a test that is gone.
class CModalAnswer {
public:
    explicit CModalAnswer(std::function<void(QWidget*)> fnAnswer,
                          std::function<bool(QWidget*)> fnWanted = nullptr)
        : m_pState(std::make_shared<CState>()) {
        m_pState->fnAnswer = std::move(fnAnswer);
        m_pState->fnWanted = std::move(fnWanted);
        Poll(m_pState);
    }
    ~CModalAnswer() { m_pState->bEnded = true; }
    CModalAnswer(const CModalAnswer&) = delete;
    CModalAnswer& operator=(const CModalAnswer&) = delete;

    bool Answered() const { return m_pState->bAnswered; }

private:
    struct CState {
        std::function<void(QWidget*)> fnAnswer;
        std::function<bool(QWidget*)> fnWanted;
        int nTries = 0;
        bool bAnswered = false;
        bool bEnded = false;
    };
    static void Poll(const std::shared_ptr<CState>& pState) {
        QTimer::singleShot(pState->nTries == 0 ? 0 : 10, [pState] {
            if (pState->bEnded) {
                return;
            }
            QWidget* pModal = FindModal();
            if (pModal != nullptr && (!pState->fnWanted || pState->fnWanted(pModal))) {
                pState->bAnswered = true;
                pState->fnAnswer(pModal);
                if (::testing::Test::HasFatalFailure()) {
                    CloseModals();
                }
            } else if (++pState->nTries < 500) {
                Poll(pState);
            }
        });
    }
    // Closes the modal windows from the top one down: a dialog as Escape
    // would (its own Cancel), or at once where that leaves it open.
    static void CloseModals() {
        for (int n = 0; n < 16; ++n) {
            QPointer<QWidget> pModal = FindModal();
            if (pModal == nullptr) {
                return;
            }
            ADD_FAILURE() << "closing the modal window \"" << pModal->windowTitle().toStdString()
                          << "\" that the failed answer left open";
            if (auto* pDialog = qobject_cast<QDialog*>(pModal.data())) {
                pDialog->reject();
                if (pModal != nullptr && pModal->isVisible()) {
                    pDialog->done(QDialog::Rejected);
                }
            } else {
                pModal->close();
                if (pModal != nullptr && pModal->isVisible()) {
                    pModal->hide();
                }
            }
        }
    }
    // The active modal window; failing that (a modal dialog over a window
    // that was never activated), a visible modal top-level window.
    static QWidget* FindModal() {
        if (QWidget* pModal = QApplication::activeModalWidget()) {
            return pModal;
        }
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (pWidget->isVisible() && pWidget->isModal()) {
                return pWidget;
            }
        }
        return nullptr;
    }

    std::shared_ptr<CState> m_pState;
};
