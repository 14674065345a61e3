/*
 * Wraps the handset's status label in an accessible interface whose name is the label's current
 * text, read afresh on each request rather than stored.
 */
#include "statuslineaccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

class StatusLine : public QAccessibleWidget
{
public:
    explicit StatusLine(QLabel *line)
        : QAccessibleWidget(line, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(which);
    }
};

}  // namespace

QAccessibleInterface *statusLineAccessible(const QString & /*className*/, QObject *object)
{
    auto *line = qobject_cast<QLabel *>(object);
    if (line && line->objectName() == QLatin1String("label_StatusText"))
        return new StatusLine(line);
    // Null declines the object, so Qt goes on to its other factories.
    return nullptr;
}
