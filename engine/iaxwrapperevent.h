#pragma once

#include <iaxc.h>

#include <QEvent>

// One library event carried whole from the library's processing thread to the
// engine on the GUI thread. It holds a copy, never a pointer into library
// memory, so the library may reuse its own buffers as soon as the callback
// returns.
class IaxWrapperEvent : public QEvent
{
public:
    explicit IaxWrapperEvent(const iaxc_event &event);
    ~IaxWrapperEvent() override;

    const iaxc_event &iaxEvent() const { return m_event; }

private:
    iaxc_event m_event;
};
