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

void callColours(CallAction action, QColor &top, QColor &bottom)
{
    top = action == CallAction::Dial ? colours::green : colours::red;
    bottom = action == CallAction::Dial ? colours::greenDark : colours::redDark;
}

QPainterPath callGlyph(CallAction action, const QRectF &box)
{
    if (action == CallAction::Dial)
        return glyphs::receiverCalling(box);
    const qreal h = box.width() / 2;
    return glyphs::receiver(QRectF(box.left(), box.center().y() - h / 2, box.width(), h));
}

}  // namespace

void callButton(QPainter &p, CallAction action)
{
    QColor top, bottom;
    callColours(action, top, bottom);
    glyphs::pill(p, QRectF(2, 2, 38, 30), 15, top, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(callGlyph(action, QRectF(11, 7, 20, 20)));
}

void wideCallButton(QPainter &p, CallAction action, const QString &label)
{
    QColor top, bottom;
    callColours(action, top, bottom);
    glyphs::pill(p, QRectF(1, 1, 98, 30), 15, top, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(callGlyph(action, QRectF(10, 6, 20, 20)));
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
