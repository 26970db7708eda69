#pragma once

#include <QEvent>
#include <cstdint>

// A window or thread message carried through Qt's event queue: posted
// events are delivered in order on the receiver's thread, also inside
// nested modal loops.
class CMessageEvent : public QEvent {
public:
    CMessageEvent(uint32_t nMsg, uintptr_t wParam, intptr_t lParam)
        : QEvent(EventType()), m_nMsg(nMsg), m_wParam(wParam), m_lParam(lParam) {}

    static QEvent::Type EventType();

    uint32_t m_nMsg;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};
