/*
 * Paints a grab of the widget onto a cleared image, using the widget's mask as the clip region.
 */
#include "windowsnapshot.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

QImage windowSnapshot(QWidget *window)
{
    const QPixmap picture = window->grab();
    QImage shot(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so picture and mask line up on scaled screens.
    shot.setDevicePixelRatio(picture.devicePixelRatio());
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    // An empty mask means no mask; clipping to it would draw nothing.
    if (!window->mask().isEmpty())
        painter.setClipRegion(window->mask());
    painter.drawPixmap(0, 0, picture);
    return shot;
}
