#include "appicon.h"

#include "glyphs.h"

#include <QPainter>

namespace artwork {

namespace {

// The icon is drawn on a square of this many logical units, whatever the
// size of the file.
constexpr qreal side = 48;

// The handset's badge on a square: a ringing receiver on red.
void paintAppIcon(QPainter &p)
{
    glyphs::ringingBadge(p, {QRectF(2, 2, 44, 44), 10, QColor(204, 36, 36), QRectF(7, 17, 25, 25), 3, 235,
                             QRectF(13, 6, 30, 30), QRectF(20, 13, 16, 16)});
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
