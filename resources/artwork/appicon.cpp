#include "appicon.h"

#include "glyphs.h"

#include <QLinearGradient>
#include <QPainter>

namespace artwork {

namespace {

// The icon is drawn on a square of this many logical units, whatever the
// size of the file.
constexpr qreal side = 48;

// The handset's badge on a square: a ringing receiver on red.
void paintAppIcon(QPainter &p)
{
    const QRectF badge(2, 2, 44, 44);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, QColor(204, 36, 36));
    fill.setColorAt(1, QColor(120, 0, 0));
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(fill);
    p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(glyphs::receiverCalling(QRectF(7, 17, 25, 25)));
    QPen wave(QColor(255, 255, 255, 235), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(13, 6, 30, 30), 5 * 16, 80 * 16);
    p.drawArc(QRectF(20, 13, 16, 16), 5 * 16, 80 * 16);
}

}  // namespace

const std::vector<int> &appIconSizes()
{
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QString appIconPath(int pixels)
{
    return QStringLiteral("icons/hicolor/%1x%1/apps/veskphone.png").arg(pixels);
}

QImage renderAppIcon(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(pixels / side, pixels / side);
        paintAppIcon(p);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace artwork
