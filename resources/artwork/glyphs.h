#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Small vector symbols, each drawn to fit a box in logical pixels.
namespace artwork::glyphs {

// A telephone receiver lying on its back: handle on top, ear and mouth pieces
// pointing down. Rotate it for the "call" pose.
QPainterPath receiver(const QRectF &box);
// The receiver tilted with the ear piece up and left, as on a dial key.
QPainterPath receiverCalling(const QRectF &box);

QPainterPath gear(const QRectF &box);
QPainterPath book(const QRectF &box);
QPainterPath backspace(const QRectF &box);
QPainterPath triangle(const QRectF &box, bool pointsRight);
QPainterPath microphone(const QRectF &box);
QPainterPath loudspeaker(const QRectF &box);
QPainterPath pause(const QRectF &box);
QPainterPath play(const QRectF &box);
QPainterPath coin(const QRectF &box);
QPainterPath cross(const QRectF &box, qreal width);
QPainterPath star(const QRectF &box);

// The brand's badge: a ringing receiver in white on a red rounded square,
// sound waves leaving its ear piece.
struct Badge {
    QRectF box;
    qreal radius;
    QColor top;
    QRectF receiver;
    qreal waveWidth;
    int waveAlpha;
    QRectF outerWave;
    QRectF innerWave;
};
void ringingBadge(QPainter &p, const Badge &badge);

// A rounded button face with a vertical gradient and a soft top highlight.
void pill(QPainter &p, const QRectF &box, qreal radius, const QColor &top, const QColor &bottom);

}  // namespace artwork::glyphs
