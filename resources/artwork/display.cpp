#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QFont>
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

// The encrypted call's lock: a closed shackle over a body with a keyhole.
void padlock(QPainter &p)
{
    QPainterPath shackle;
    shackle.moveTo(3.5, 7);
    shackle.lineTo(3.5, 4.5);
    shackle.arcTo(QRectF(3.5, 1.5, 5, 6), 180, -180);
    shackle.lineTo(8.5, 7);
    p.setPen(QPen(colours::glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);

    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 6.5, 9, 7), 1.2, 1.2);
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(6, 9.4), 1.1, 1.1);
    keyhole.addRect(QRectF(5.5, 9.6, 1, 2.4));
    fillGlyph(p, body.subtracted(keyhole));
}

// The wideband call's mark: "HD" cut out of a rounded tag, the way a phone
// shows HD voice.
void hdMark(QPainter &p)
{
    QPainterPath tag;
    tag.addRoundedRect(QRectF(0.5, 1.5, 17, 11), 2.5, 2.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    QPainterPath letters;
    letters.addText(QPointF(2.2, 10.6), font, QStringLiteral("HD"));
    fillGlyph(p, tag.subtracted(letters));
}

// The call's quality: four bars rising left to right, as many filled as the
// estimate earns; the others stay as outlines, so the mark keeps its shape
// at no bars at all.
void qualityBars(QPainter &p, int bars)
{
    for (int i = 0; i < 4; ++i) {
        const qreal height = 3 + 2.6 * i;
        const QRectF bar(0.5 + 4 * i, 11.5 - height, 3, height);
        if (i < bars) {
            QPainterPath filled;
            filled.addRoundedRect(bar, 0.6, 0.6);
            fillGlyph(p, filled);
        } else {
            p.setPen(QPen(colours::glyph, 0.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(bar.adjusted(0.4, 0.4, -0.4, -0.4), 0.5, 0.5);
        }
    }
}

// A list that drops down: the arrow of the account chooser on the display.
void dropDown(QPainter &p)
{
    QPainterPath drop;
    drop.moveTo(1, 1.5);
    drop.lineTo(9, 1.5);
    drop.lineTo(5, 6);
    drop.closeSubpath();
    fillGlyph(p, drop);
}

// The numbers dialled lately: a clock face and the mark of a list that drops down.
void recentNumbers(QPainter &p)
{
    QPainterPath clock;
    clock.addEllipse(QPointF(12, 7.5), 5.6, 5.6);
    QPainterPath face;
    face.addEllipse(QPointF(12, 7.5), 4.1, 4.1);
    QPainterPath hands;
    hands.addRect(QRectF(11.35, 4.2, 1.3, 4.0));
    hands.addRect(QRectF(11.35, 6.9, 3.4, 1.3));
    QPainterPath drop;
    drop.moveTo(19.5, 6);
    drop.lineTo(25.5, 6);
    drop.lineTo(22.5, 10);
    drop.closeSubpath();
    fillGlyph(p, clock.subtracted(face).united(hands).united(drop));
}

// Voicemail waiting: a closed envelope, its flap drawn as a notch.
void envelope(QPainter &p)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 1.5, 13, 9), 1.2, 1.2);
    QPainterPath flap;
    flap.moveTo(1.2, 2.4);
    flap.lineTo(7, 6.9);
    flap.lineTo(12.8, 2.4);
    flap.lineTo(12.8, 3.9);
    flap.lineTo(7, 8.4);
    flap.lineTo(1.2, 3.9);
    flap.closeSubpath();
    fillGlyph(p, body.subtracted(flap));
}

// A call being recorded: the red dot of a recorder's record key.
void recordingDot(QPainter &p)
{
    p.setPen(QPen(colours::redDark, 1));
    p.setBrush(colours::red);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
}

}  // namespace artwork::pictures
