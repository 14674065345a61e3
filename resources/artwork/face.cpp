#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

namespace artwork::pictures {

namespace {

constexpr qreal width = 260;
constexpr qreal height = 500;
constexpr qreal centre = width / 2;

// The right half of a symmetric outline: the points run from the top centre
// down to the bottom centre. The left half is the mirror image.
QPainterPath mirrored(const QPainterPath &rightHalf)
{
    QPainterPath left = QTransform(-1, 0, 0, 1, 2 * centre, 0).map(rightHalf).toReversed();
    QPainterPath whole = rightHalf;
    whole.connectPath(left);
    whole.closeSubpath();
    return whole;
}

// The handset outline: an ear cap at the top that carries the window buttons,
// shoulders that flare out over the display, and a straight body with rounded
// lower corners.
QPainterPath silhouette()
{
    QPainterPath r;
    r.moveTo(centre, 0);
    r.lineTo(136, 0);
    r.quadTo(150, 0, 150, 14);
    r.cubicTo(150, 34, 186, 44, 224, 58);
    r.cubicTo(250, 69, 260, 84, 260, 110);
    r.lineTo(260, 490);
    r.quadTo(260, 500, 250, 500);
    r.lineTo(centre, 500);
    return mirrored(r);
}

// The display window follows the outline a few pixels inside it.
QPainterPath display()
{
    QPainterPath r;
    r.moveTo(centre, 33);
    r.lineTo(146, 33);
    r.cubicTo(158, 47, 196, 56, 220, 67);
    r.cubicTo(240, 76, 250, 90, 251, 112);
    r.lineTo(251, 196);
    r.quadTo(251, 205, 242, 205);
    r.lineTo(centre, 205);
    return mirrored(r);
}

void body(QPainter &p)
{
    const QPainterPath outline = silhouette();
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, colours::bodyTop);
    shade.setColorAt(1, colours::bodyBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(colours::rim);
    p.drawPath(outline);
    // The bright face sits inside a dark rim, so the shaped window keeps a
    // crisp edge on any desktop.
    QPainterPathStroker inset;
    inset.setWidth(5);
    inset.setJoinStyle(Qt::RoundJoin);
    const QPainterPath face = outline.subtracted(inset.createStroke(outline));
    p.setBrush(shade);
    p.drawPath(face);
    // A soft highlight down the left side lends the face some volume.
    QLinearGradient gloss(0, 0, width, 0);
    gloss.setColorAt(0, QColor(255, 255, 255, 140));
    gloss.setColorAt(0.25, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.8, QColor(0, 0, 0, 0));
    gloss.setColorAt(1, QColor(0, 0, 0, 28));
    p.setBrush(gloss);
    p.drawPath(face);
}

void lcd(QPainter &p)
{
    const QPainterPath window = display();
    QLinearGradient glass(0, 32, 0, 205);
    glass.setColorAt(0, colours::lcdTop);
    glass.setColorAt(1, colours::lcdBottom);
    p.setPen(QPen(colours::lcdEdge, 1.5));
    p.setBrush(glass);
    p.drawPath(window);
    // Inner shadow along the top edge: the glass sits below the face.
    p.save();
    p.setClipPath(window);
    QLinearGradient shadow(0, 32, 0, 48);
    shadow.setColorAt(0, QColor(0, 0, 0, 40));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawRect(QRectF(0, 30, width, 20));
    // Faint rules between the three zones of the display.
    p.setPen(QPen(QColor(110, 124, 104, 90), 1));
    p.drawLine(QPointF(36, 125.5), QPointF(224, 125.5));
    p.drawLine(QPointF(36, 172.5), QPointF(224, 172.5));
    p.restore();
}

void meterWells(QPainter &p)
{
    // Recesses for the two level bars; the bars draw their own outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 45, 52, 40));
    p.drawRoundedRect(QRectF(17, 209, 18, 98), 3, 3);
    p.drawRoundedRect(QRectF(221, 209, 18, 98), 3, 3);
}

void keypadBed(QPainter &p)
{
    // A shallow tray under the dial pad and the call buttons.
    QLinearGradient tray(0, 204, 0, 436);
    tray.setColorAt(0, QColor(0, 0, 0, 22));
    tray.setColorAt(1, QColor(0, 0, 0, 8));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(tray);
    p.drawRoundedRect(QRectF(38.5, 206.5, 183, 228), 10, 10);
}

void brandAndGrille(QPainter &p)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(0, 445, width, 18).translated(0, 1), Qt::AlignCenter, QStringLiteral("VESKPHONE"));
    p.setPen(colours::brand);
    p.drawText(QRectF(0, 445, width, 18), Qt::AlignCenter, QStringLiteral("VESKPHONE"));
    // Microphone holes at the foot of the handset.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(58, 63, 71, 170));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 7 - row; ++i)
            p.drawEllipse(QPointF(centre - (6 - row) * 5 + i * 10, 474 + row * 6), 1.6, 1.6);
}

}  // namespace

void handsetFace(QPainter &p)
{
    body(p);
    lcd(p);
    meterWells(p);
    keypadBed(p);
    brandAndGrille(p);
}

void logo(QPainter &p)
{
    glyphs::ringingBadge(p, {QRectF(1, 1, 47, 40), 9, QColor(196, 32, 32), QRectF(4, 15, 23, 23), 2.4, 230,
                             QRectF(11, 7, 28, 28), QRectF(17, 13, 16, 16)});
}

}  // namespace artwork::pictures
