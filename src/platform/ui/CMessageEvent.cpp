/*
 * Supplies the event type of CMessageEvent, registered with Qt once on first use.
 */
#include "platform/ui/CMessageEvent.h"

QEvent::Type CMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
