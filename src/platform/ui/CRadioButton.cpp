/*
 * Keeps radio buttons in groups that share one vector of members, and moves the check, the arrow
 * keys and the tab stop within it. A button starts in a group of its own and joins another through
 * JoinGroupOf. Any change of check recomputes the tab stop.
 */
#include "platform/ui/CRadioButton.h"

#include <QKeyEvent>
#include <algorithm>

CRadioButton::CRadioButton(const QString& strText, QWidget* pParent)
    : QRadioButton(strText, pParent),
      m_pGroup(std::make_shared<std::vector<CRadioButton*>>(1, this)) {
    // Exclusiveness is the group's, not the parent widget's.
    setAutoExclusive(false);
    // Connected to toggled rather than to clicks, so checks set by code move the tab stop too.
    connect(this, &QAbstractButton::toggled, this, [this] { UpdateTabStop(); });
    UpdateTabStop();
}

CRadioButton::~CRadioButton() {
    // Leaves the shared vector first, so that the remaining members never reach a dying button.
    std::erase(*m_pGroup, this);
    if (!m_pGroup->empty()) {
        m_pGroup->front()->UpdateTabStop();
    }
}

void CRadioButton::JoinGroupOf(CRadioButton* pMember) {
    std::erase(*m_pGroup, this);
    m_pGroup = pMember->m_pGroup;
    m_pGroup->push_back(this);
    UpdateTabStop();
}

// Needs a non-empty group, as front() is the fallback when none is checked.
void CRadioButton::UpdateTabStop() const {
    const std::vector<CRadioButton*>& group = *m_pGroup;
    auto itChecked = std::find_if(group.begin(), group.end(),
                                  [](const CRadioButton* p) { return p->isChecked(); });
    const CRadioButton* pStop = itChecked != group.end() ? *itChecked : group.front();
    for (CRadioButton* pButton : group) {
        pButton->setFocusPolicy(pButton == pStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void CRadioButton::nextCheckState() {
    for (CRadioButton* pButton : *m_pGroup) {
        if (pButton != this) {
            pButton->setChecked(false);
        }
    }
    setChecked(true);
}

void CRadioButton::keyPressEvent(QKeyEvent* pEvent) {
    int nStep = 0;
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        nStep = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        nStep = 1;
        break;
    default:
        QRadioButton::keyPressEvent(pEvent);
        return;
    }
    // The next enabled button of the group, round the ends, is focused and
    // clicked.
    const std::vector<CRadioButton*>& group = *m_pGroup;
    const auto nCount = static_cast<int>(group.size());
    const auto nSelf =
        static_cast<int>(std::find(group.begin(), group.end(), this) - group.begin());
    for (int i = 1; i < nCount; ++i) {
        // Adding nCount makes a negative remainder positive: from button 0 of 3, a step of -1
        // gives (-1 + 3) % 3 = 2.
        CRadioButton* pNext = group[((nSelf + nStep * i) % nCount + nCount) % nCount];
        if (pNext->isEnabled() && pNext->isVisibleTo(pNext->parentWidget())) {
            pNext->setFocus(Qt::TabFocusReason);
            pNext->click();
            break;
        }
    }
    // The key is consumed even when no other button can take it.
    pEvent->accept();
}
