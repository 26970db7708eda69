#pragma once

#include <QPointer>

class QWidget;

// Gives the keys back to the owner's window once a modal window opened over
// it has closed, for the life of the object around the modal loop: the
// window is activated again, and its own focus widget (the control that had
// the keys, or the one the window gave them to meanwhile) takes them.
// Without it, a session whose window manager does not hand the focus back
// (or that has none) leaves the owner inactive, and its shortcuts and menu
// keys reach nothing until a click. User-interface thread only.
class CReturnFocus {
public:
    explicit CReturnFocus(QWidget* pOwner);
    CReturnFocus(const CReturnFocus&) = delete;
    CReturnFocus& operator=(const CReturnFocus&) = delete;
    ~CReturnFocus();

private:
    QPointer<QWidget> m_pWindow;
};
