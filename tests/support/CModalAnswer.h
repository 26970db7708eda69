#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

// Answers the next modal window with fnAnswer once it is up (within 5 s),
// and says afterwards whether it came. With fnWanted, only a modal window
// it accepts is answered (a question that a modal dialog asks over itself,
// say), and the others are waited out.
class CModalAnswer {
public:
    explicit CModalAnswer(std::function<void(QWidget*)> fnAnswer,
                          std::function<bool(QWidget*)> fnWanted = nullptr)
        : m_pState(std::make_shared<CState>()) {
        m_pState->fnAnswer = std::move(fnAnswer);
        m_pState->fnWanted = std::move(fnWanted);
        Poll(m_pState);
    }
    bool Answered() const { return m_pState->bAnswered; }

private:
    struct CState {
        std::function<void(QWidget*)> fnAnswer;
        std::function<bool(QWidget*)> fnWanted;
        int nTries = 0;
        bool bAnswered = false;
    };
    static void Poll(const std::shared_ptr<CState>& pState) {
        QTimer::singleShot(pState->nTries == 0 ? 0 : 10, [pState] {
            QWidget* pModal = FindModal();
            if (pModal != nullptr && (!pState->fnWanted || pState->fnWanted(pModal))) {
                pState->bAnswered = true;
                pState->fnAnswer(pModal);
            } else if (++pState->nTries < 500) {
                Poll(pState);
            }
        });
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
