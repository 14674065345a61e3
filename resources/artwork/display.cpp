#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QPainter>

// The small pictures that sit on the display and around it: dark symbols on a
// clear ground, so the button's own bevel gives them their key shape.
namespace artwork::pictures {

namespace {

void fillGlyph(QPainter &p, const QPainterPath &path, const QColor &colour = colours::glyph)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void roundKnob(QPainter &p, const QColor &top, const QColor &bottom)
{
    glyphs::pill(p, QRectF(0, 0, 15, 15), 7.5, top, bottom);
}

}  // namespace

void windowMinimize(QPainter &p)
{
    roundKnob(p, QColor(110, 118, 130), QColor(66, 72, 82));
    fillGlyph(p, [] {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(3.5, 6.6, 8, 1.8), 0.9, 0.9);
        return bar;
    }(), Qt::white);
}

void windowClose(QPainter &p)
{
    roundKnob(p, colours::red, colours::redDark);
    fillGlyph(p, glyphs::cross(QRectF(4.5, 4.5, 6, 6), 1.7), Qt::white);
}

void callRecordArrow(QPainter &p, bool forward)
{
    // Two nested chevrons: "older" points right, "newer" points left.
    const qreal a = forward ? 8 : 13;
    const qreal b = forward ? 15 : 6;
    fillGlyph(p, glyphs::triangle(QRectF(a, 3, 8, 9), forward));
    fillGlyph(p, glyphs::triangle(QRectF(b, 3, 8, 9), forward));
}

void clear(QPainter &p)
{
    fillGlyph(p, glyphs::backspace(QRectF(14, 1.5, 20, 12)));
}

void microphone(QPainter &p)
{
    fillGlyph(p, glyphs::microphone(QRectF(0, 0, 14, 12)));
}

void loudspeaker(QPainter &p)
{
    fillGlyph(p, glyphs::loudspeaker(QRectF(0, 0, 14, 12)));
}

}  // namespace artwork::pictures
