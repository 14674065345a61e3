/*
 * Wraps a library event as the QEvent::User that IaxWrapper::event() dispatches.
 */
#include "iaxwrapperevent.h"

IaxWrapperEvent::IaxWrapperEvent(const iaxc_event &event)
    : QEvent(QEvent::User), m_event(event)
{
}

IaxWrapperEvent::~IaxWrapperEvent() = default;
