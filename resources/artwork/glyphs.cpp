/*
 * Builds symbols as filled outlines, and paints a button face and a badge directly. Many symbols
 * are laid out in a small design box of their own, cut and joined there with path operations, then
 * stretched by fit() onto the caller's box. Line work passes through stroke() first, because union
 * and subtraction act on areas, not on pen lines. The triangle, pause, cross and star work
 * straight in the caller's coordinates. Only pill() and ringingBadge() touch a painter; the rest
 * return a path and keep no state.
 */
#include "glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace artwork::glyphs {

namespace {

// Maps a path drawn in a unit design box onto `box`.
QPainterPath fit(const QPainterPath &design, const QRectF &designBox, const QRectF &box)
{
    QTransform t;
    // QTransform applies the last call to a point first: the design origin moves to zero, the size
    // is scaled, and only then does the result move to the box. Width and height scale separately,
    // so a box of other proportions stretches the symbol. The design box must not have a zero
    // side, as both are divisors.
    t.translate(box.left(), box.top());
    t.scale(box.width() / designBox.width(), box.height() / designBox.height());
    t.translate(-designBox.left(), -designBox.top());
    return t.map(design);
}

QPainterPath stroke(const QPainterPath &centre, qreal width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(Qt::RoundJoin);
    // The raw stroke can overlap itself where lines cross or bend; merging it leaves one clean
    // area for later cuts and unions.
    return s.createStroke(centre).simplified();
}

}  // namespace

QPainterPath receiver(const QRectF &box)
{
    // Designed in a 24 x 12 box.
    QPainterPath handle;
    handle.moveTo(4.5, 7.0);
    handle.cubicTo(7.0, 1.2, 17.0, 1.2, 19.5, 7.0);
    // The handle ends at x 4.5 and 19.5, y 7, inside the pads added below, so the union leaves no
    // seam.
    QPainterPath shape = stroke(handle, 3.6);
    QPainterPath pads;
    pads.addRoundedRect(QRectF(0.5, 6.0, 7.5, 4.6), 2.0, 2.0);
    pads.addRoundedRect(QRectF(16.0, 6.0, 7.5, 4.6), 2.0, 2.0);
    shape = shape.united(pads).simplified();
    return fit(shape, QRectF(0, 0, 24, 12), box);
}

QPainterPath receiverCalling(const QRectF &box)
{
    const QRectF square(0, 0, 24, 24);
    // The 24 x 12 strip is centred in the square at its design size, so nothing is stretched
    // before the turn about (12, 12). A pad's outer corner lies 11.5 across and 4.6 down from that
    // centre; after the turn it reaches at most (11.5 + 4.6) * 0.707, about 11.4, and stays inside
    // the square.
    QPainterPath lying = receiver(QRectF(0, 6, 24, 12));
    QTransform t;
    t.translate(12, 12);
    t.rotate(-135);
    t.translate(-12, -12);
    return fit(t.map(lying), square, box);
}

QPainterPath gear(const QRectF &box)
{
    const int teeth = 8;
    const qreal outer = 11.5, inner = 8.6;
    QPainterPath rim;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth takes four points, 11.25 degrees apart: two on the outer radius, two on the
        // inner. The half step back centres the first tooth on angle zero, with its corners at
        // -5.6 and +5.6 degrees.
        const qreal a = (i - 0.5) * std::numbers::pi / (teeth * 2);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
        i == 0 ? rim.moveTo(pt) : rim.lineTo(pt);
    }
    rim.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3.6, 3.6);
    return fit(rim.subtracted(hole), QRectF(0, 0, 24, 24), box);
}

QPainterPath book(const QRectF &box)
{
    // Designed in a 20 x 24 box: a closed book with a contact on its cover.
    QPainterPath cover;
    cover.addRoundedRect(QRectF(2, 1, 17, 22), 2.5, 2.5);
    QPainterPath spine;
    spine.addRect(QRectF(5, 1, 1.6, 22));
    QPainterPath person;
    person.addEllipse(QPointF(12.5, 8.5), 3.0, 3.0);
    QPainterPath shoulders;
    shoulders.moveTo(7.2, 18.0);
    shoulders.cubicTo(7.6, 11.8, 17.4, 11.8, 17.8, 18.0);
    shoulders.closeSubpath();
    person = person.united(shoulders);
    // Spine and person are holes, so the background shows through them. The tabs join last; they
    // reach from x 0.5 to 3.5 and overlap the cover, which starts at 2.
    QPainterPath shape = cover.subtracted(spine).subtracted(person);
    QPainterPath tabs;
    tabs.addRect(QRectF(0.5, 5, 3, 2));
    tabs.addRect(QRectF(0.5, 11, 3, 2));
    tabs.addRect(QRectF(0.5, 17, 3, 2));
    return fit(shape.united(tabs), QRectF(0, 0, 20, 24), box);
}

QPainterPath backspace(const QRectF &box)
{
    // Designed in a 28 x 18 box: a key cap pointing left with a cross in it.
    QPainterPath cap;
    cap.moveTo(1, 9);
    cap.lineTo(8, 1.5);
    cap.lineTo(25, 1.5);
    cap.quadTo(27, 1.5, 27, 3.5);
    cap.lineTo(27, 14.5);
    cap.quadTo(27, 16.5, 25, 16.5);
    cap.lineTo(8, 16.5);
    cap.closeSubpath();
    QPainterPath x;
    x.moveTo(12.5, 5.5);
    x.lineTo(19.5, 12.5);
    x.moveTo(19.5, 5.5);
    x.lineTo(12.5, 12.5);
    // The cross is cut out of the cap rather than drawn on it, so one brush colour is enough.
    return fit(cap.subtracted(stroke(x, 2.2)), QRectF(0, 0, 28, 18), box);
}

QPainterPath triangle(const QRectF &box, bool pointsRight)
{
    QPainterPath tri;
    // Swapping tip and base mirrors the shape, while the tip stays at half height.
    const qreal tip = pointsRight ? box.right() : box.left();
    const qreal base = pointsRight ? box.left() : box.right();
    tri.moveTo(base, box.top());
    tri.lineTo(tip, box.center().y());
    tri.lineTo(base, box.bottom());
    tri.closeSubpath();
    return tri;
}

QPainterPath microphone(const QRectF &box)
{
    // Designed in a 14 x 12 box.
    QPainterPath head;
    head.addRoundedRect(QRectF(4.8, 0.5, 4.4, 7.0), 2.2, 2.2);
    QPainterPath cradle;
    cradle.moveTo(3.0, 4.8);
    // The curve's lowest point is at y 8.4. With half the stroke width taken off, its upper edge
    // is at 7.8, just clear of the head, which ends at 7.5.
    cradle.cubicTo(3.0, 9.6, 11.0, 9.6, 11.0, 4.8);
    cradle.moveTo(7.0, 8.6);
    cradle.lineTo(7.0, 11.0);
    cradle.moveTo(4.8, 11.2);
    cradle.lineTo(9.2, 11.2);
    return fit(head.united(stroke(cradle, 1.2)), QRectF(0, 0, 14, 12), box);
}

QPainterPath loudspeaker(const QRectF &box)
{
    // Designed in a 14 x 12 box.
    QPainterPath cone;
    cone.moveTo(0.8, 4.0);
    cone.lineTo(3.4, 4.0);
    cone.lineTo(7.0, 0.8);
    cone.lineTo(7.0, 11.2);
    cone.lineTo(3.4, 8.0);
    cone.lineTo(0.8, 8.0);
    cone.closeSubpath();
    QPainterPath waves;
    // arcTo() would draw a line from the current point to the arc's start, so each wave first
    // moves there. Angles run counter-clockwise from three o'clock: from 50 degrees, a sweep of
    // -100 ends at -50, bulging right.
    waves.arcMoveTo(QRectF(5.4, 3.4, 5.2, 5.2), 50);
    waves.arcTo(QRectF(5.4, 3.4, 5.2, 5.2), 50, -100);
    waves.arcMoveTo(QRectF(4.0, 0.8, 9.6, 10.4), 50);
    waves.arcTo(QRectF(4.0, 0.8, 9.6, 10.4), 50, -100);
    return fit(cone.united(stroke(waves, 1.2)), QRectF(0, 0, 14, 12), box);
}

QPainterPath pause(const QRectF &box)
{
    QPainterPath bars;
    // Two bars of 34% leave a gap of 32%: in a box 10 wide, 3.4, 3.2 and 3.4.
    const qreal w = box.width() * 0.34;
    bars.addRoundedRect(QRectF(box.left(), box.top(), w, box.height()), w / 3, w / 3);
    bars.addRoundedRect(QRectF(box.right() - w, box.top(), w, box.height()), w / 3, w / 3);
    return bars;
}

QPainterPath play(const QRectF &box)
{
    return triangle(box, true);
}

QPainterPath coin(const QRectF &box)
{
    // Designed in a 24 x 24 box: two stacked coins.
    QPainterPath back;
    back.addEllipse(QRectF(8, 1, 15, 15));
    QPainterPath front;
    front.addEllipse(QRectF(1, 7, 16, 16));
    QPainterPath gap;
    // Shares the front coin's centre (9, 15) but has radius 9.5 instead of 8, which keeps a clear
    // ring of 1.5 between the coins.
    gap.addEllipse(QRectF(-0.5, 5.5, 19, 19));
    QPainterPath mark;
    mark.moveTo(9, 10.5);
    mark.lineTo(9, 19.5);
    mark.moveTo(5.5, 15);
    mark.lineTo(12.5, 15);
    QPainterPath shape = back.subtracted(gap).united(front.subtracted(stroke(mark, 2.0)));
    return fit(shape, QRectF(0, 0, 24, 24), box);
}

// The lines run from corner to corner of the box, so the round caps reach half the stroke width
// beyond it. Callers need to leave that margin.
QPainterPath cross(const QRectF &box, qreal width)
{
    QPainterPath x;
    x.moveTo(box.topLeft());
    x.lineTo(box.bottomRight());
    x.moveTo(box.topRight());
    x.lineTo(box.bottomLeft());
    return stroke(x, width);
}

QPainterPath star(const QRectF &box)
{
    QPainterPath s;
    const QPointF c = box.center();
    // The smaller side sets the radius, so the star is never stretched, only centred. A 14 x 14
    // box gives points at radius 7 and notches at 3.15, alternating every 36 degrees from the top.
    const qreal outer = std::min(box.width(), box.height()) / 2;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal r = i % 2 == 0 ? outer : inner;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? s.moveTo(pt) : s.lineTo(pt);
    }
    s.closeSubpath();
    return s;
}

void pill(QPainter &p, const QRectF &box, qreal radius, const QColor &top, const QColor &bottom)
{
    p.save();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(140), 1.0));
    p.setBrush(fill);
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and stays within the box.
    const QRectF face = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(face, radius, radius);
    // A glassy sheen on the upper half makes the buttons read as pressable.
    QLinearGradient sheen(box.topLeft(), QPointF(box.left(), box.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, 90));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // For a box 24 high the face is 23 high, so the sheen starts one pixel inside it and ends at
    // its middle. The smaller radius keeps its corners parallel to the outline.
    p.drawRoundedRect(face.adjusted(1, 1, -1, -face.height() / 2), radius - 1, radius - 1);
    p.restore();
}

// Unlike pill(), this leaves its pen and brush set on the painter, so a caller that goes on
// drawing must choose its own.
void ringingBadge(QPainter &p, const Badge &badge)
{
    QLinearGradient fill(badge.box.topLeft(), badge.box.bottomLeft());
    fill.setColorAt(0, badge.top);
    fill.setColorAt(1, QColor(120, 0, 0));
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(fill);
    p.drawRoundedRect(badge.box.adjusted(0.5, 0.5, -0.5, -0.5), badge.radius, badge.radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(receiverCalling(badge.receiver));
    QPen wave(QColor(255, 255, 255, badge.waveAlpha), badge.waveWidth, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree: from 5 degrees over a span of 80, so both waves
    // open to the upper right.
    p.drawArc(badge.outerWave, 5 * 16, 80 * 16);
    p.drawArc(badge.innerWave, 5 * 16, 80 * 16);
}

}  // namespace artwork::glyphs
