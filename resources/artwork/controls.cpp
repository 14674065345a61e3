#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

namespace artwork::pictures {

namespace {

QFont labelFont(int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

// A green or red pill with the receiver in the call or hang-up pose.
void callFace(QPainter &p, CallAction action, const QRectF &face, const QRectF &symbol)
{
    const bool dial = action == CallAction::Dial;
    glyphs::pill(p, face, 15, dial ? colours::green : colours::red, dial ? colours::greenDark : colours::redDark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (dial) {
        p.drawPath(glyphs::receiverCalling(symbol));
    } else {
        const qreal h = symbol.width() / 2;
        p.drawPath(glyphs::receiver(QRectF(symbol.left(), symbol.center().y() - h / 2, symbol.width(), h)));
    }
}

}  // namespace

void callButton(QPainter &p, CallAction action)
{
    callFace(p, action, QRectF(2, 2, 38, 30), QRectF(11, 7, 20, 20));
}

void wideCallButton(QPainter &p, CallAction action, const QString &label)
{
    callFace(p, action, QRectF(1, 1, 98, 30), QRectF(10, 6, 20, 20));
    p.setFont(labelFont(13));
    p.setPen(Qt::white);
    p.drawText(QRectF(32, 1, 62, 30), Qt::AlignCenter, label);
}

void smallButton(QPainter &p, SmallAction action)
{
    QColor top = colours::keyTop, bottom = colours::keyBottom;
    QString label;
    QPainterPath symbol;
    QColor symbolColour;
    switch (action) {
    case SmallAction::Hold:
        label = QStringLiteral("HOLD");
        symbol = glyphs::pause(QRectF(8, 4, 7, 8));
        symbolColour = colours::amber;
        break;
    case SmallAction::Resume:
        label = QStringLiteral("RESUME");
        symbol = glyphs::play(QRectF(7, 3.5, 7, 9));
        symbolColour = QColor(120, 220, 130);
        break;
    case SmallAction::Credit:
        label = QStringLiteral("CREDIT");
        symbol = glyphs::coin(QRectF(5, 3, 10, 10));
        symbolColour = colours::amber;
        break;
    }
    glyphs::pill(p, QRectF(0, 0, 60, 16), 8, top, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(symbolColour);
    p.drawPath(symbol);
    p.setFont(labelFont(8));
    p.setPen(Qt::white);
    p.drawText(QRectF(16, 0, 42, 16), Qt::AlignCenter, label);
}

void toolButton(QPainter &p, Tool tool)
{
    glyphs::pill(p, QRectF(0, 0, 100, 16), 8, QColor(250, 251, 252), QColor(222, 226, 232));
    p.setPen(Qt::NoPen);
    p.setBrush(colours::brand);
    const bool book = tool == Tool::Phonebook;
    p.drawPath(book ? glyphs::book(QRectF(9, 2.5, 10, 12)) : glyphs::gear(QRectF(8, 2, 12, 12)));
    p.setFont(labelFont(9));
    p.setPen(colours::glyph);
    p.drawText(QRectF(22, 0, 72, 16), Qt::AlignCenter,
               book ? QStringLiteral("Phone book") : QStringLiteral("Settings"));
}

}  // namespace artwork::pictures
