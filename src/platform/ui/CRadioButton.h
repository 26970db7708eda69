#pragma once

#include <QRadioButton>
#include <memory>
#include <vector>

// An automatic radio button of a dialog. Its group is the run of radio
// buttons that the dialog template starts with a WS_GROUP control: clicking
// a button (or moving to it with the arrow keys) checks it and clears the
// others of its group, and a click on the checked one leaves it checked.
// Setting a button's check (BM_SETCHECK) changes that button only, so a
// group may have none checked. The group is one tab stop: its checked
// button, or its first while none is.
class CRadioButton : public QRadioButton {
public:
    CRadioButton(const QString& strText, QWidget* pParent = nullptr);
    ~CRadioButton() override;

    // Puts this button into the group of pMember, after its last button.
    void JoinGroupOf(CRadioButton* pMember);
    // The buttons of the group in template order, this one included.
    const std::vector<CRadioButton*>& GetGroup() const { return *m_pGroup; }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // Gives the tab stop to the group's checked button.
    void UpdateTabStop() const;

    std::shared_ptr<std::vector<CRadioButton*>> m_pGroup;
};
