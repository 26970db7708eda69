/*
 * Wraps a thread message in a CMessageEvent for the one receiver, whatever thread id is given.
 */
#include "platform/ui/CQtThreadMessagePoster.h"

#include "platform/ui/CMessageEvent.h"

#include <QCoreApplication>

bool CQtThreadMessagePoster::PostThreadMessage(uint32_t, uint32_t nMsg, uintptr_t wParam,
                                               intptr_t lParam) {
    // Qt's queue takes ownership of the event.
    QCoreApplication::postEvent(m_pReceiver, new CMessageEvent(nMsg, wParam, lParam));
    return true;
}
