#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Assistive technology sees the handset's status line (label_StatusText) as
// a status bar named by what it shows: screen readers read it on request, and
// each new status reaches them as a change of that name, without polling.
QAccessibleInterface *statusLineAccessible(const QString &className, QObject *object);
