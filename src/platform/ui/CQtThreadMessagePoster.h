#pragma once

#include "platform/ThreadMessage.h"

class QObject;

// Delivers the engine's thread messages into Qt's event queue of one
// receiver (the application object), as CMessageEvent: in posting order,
// on the receiver's thread, also during nested modal loops. Safe to call
// from any thread.
class CQtThreadMessagePoster : public IThreadMessagePoster {
public:
    explicit CQtThreadMessagePoster(QObject* pReceiver) : m_pReceiver(pReceiver) {}

    bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                           intptr_t lParam) override;

private:
    QObject* m_pReceiver;
};
