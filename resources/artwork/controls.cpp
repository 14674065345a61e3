/*
 * Paints the phone's call buttons and the small, tiny and tool keys in logical units; the caller's
 * painter does the scaling. The functions share one pattern: a pill as ground, then a symbol if
 * the key has one, then a centred label, so later steps lie on top of earlier ones. Pen and brush
 * are set before each step and not restored afterwards. The action passed in selects the colours,
 * symbol and text.
 */
#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

namespace artwork::pictures {

namespace {

// The size is set in pixels and not points, so labels keep their proportion to the key whatever
// the screen's resolution, and grow with the painter's scale.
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
    // Any action other than Dial gets the red face and the hang-up pose.
    const bool dial = action == CallAction::Dial;
    glyphs::pill(p, face, 15, dial ? colours::green : colours::red, dial ? colours::greenDark : colours::redDark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (dial) {
        p.drawPath(glyphs::receiverCalling(symbol));
    } else {
        // The hang-up receiver is half as high as wide and centred in the symbol's box: for (11,
        // 7, 20, 20) it is 10 high and starts at y = 12.
        const qreal h = symbol.width() / 2;
        p.drawPath(glyphs::receiver(QRectF(symbol.left(), symbol.center().y() - h / 2, symbol.width(), h)));
    }
}

}  // namespace

void callButton(QPainter &p, CallAction action)
{
    callFace(p, action, QRectF(2, 2, 38, 30), QRectF(11, 7, 20, 20));
}

// The symbol ends at x = 30 and the label has the 62 units from 32 on. The text isn't shrunk to
// fit, so longer labels need a smaller font.
void wideCallButton(QPainter &p, CallAction action, const QString &label)
{
    callFace(p, action, QRectF(1, 1, 98, 30), QRectF(10, 6, 20, 20));
    p.setFont(labelFont(13));
    p.setPen(Qt::white);
    p.drawText(QRectF(32, 1, 62, 30), Qt::AlignCenter, label);
}

void smallButton(QPainter &p, SmallAction action, qreal width)
{
    // The usual key colours, which only Unmute replaces. The pill is drawn after the switch for
    // that reason.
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
    case SmallAction::Mute:
        label = QStringLiteral("MUTE");
        symbol = glyphs::microphone(QRectF(5, 2.5, 10, 11));
        symbolColour = colours::keyLetters;
        break;
    case SmallAction::Unmute:
        // Lit red while the microphone is off, crossed out.
        label = QStringLiteral("MUTED");
        // Uniting the shapes gives one outline; as mere subpaths, their overlap could be left
        // unfilled by the odd-even rule.
        symbol = glyphs::microphone(QRectF(5, 2.5, 10, 11)).united(glyphs::cross(QRectF(4, 3, 12, 10), 1.6));
        symbolColour = QColor(255, 110, 100);
        top = colours::red;
        bottom = colours::redDark;
        break;
    case SmallAction::Transfer:
        label = QStringLiteral("XFER");
        symbol = glyphs::triangle(QRectF(7, 4, 7, 8), true);
        symbolColour = QColor(120, 190, 240);
        break;
    }
    glyphs::pill(p, QRectF(0, 0, width, 16), 8, top, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(symbolColour);
    p.drawPath(symbol);
    p.setFont(labelFont(8));
    p.setPen(Qt::white);
    // The label's box starts right of the symbol and ends 2 units before the edge: at width 56 it
    // runs from 16 to 54.
    p.drawText(QRectF(16, 0, width - 18, 16), Qt::AlignCenter, label);
}

void tinyButton(QPainter &p, TinyAction action)
{
    // The on and off states of a key share their label below, so the red ground is all that tells
    // them apart.
    const bool lit = action == TinyAction::DoNotDisturbOn || action == TinyAction::Recording;
    glyphs::pill(p, QRectF(0, 0, 36, 16), 8, lit ? colours::red : colours::keyTop,
                 lit ? colours::redDark : colours::keyBottom);
    QString label;
    switch (action) {
    case TinyAction::Swap: label = QStringLiteral("SWAP"); break;
    case TinyAction::Join: label = QStringLiteral("CONF"); break;
    case TinyAction::DoNotDisturb:
    case TinyAction::DoNotDisturbOn: label = QStringLiteral("DND"); break;
    case TinyAction::Record:
    case TinyAction::Recording: label = QStringLiteral("REC"); break;
    }
    p.setFont(labelFont(8));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 36, 16), Qt::AlignCenter, label);
}

void toolButton(QPainter &p, Tool tool)
{
    glyphs::pill(p, QRectF(0, 0, 100, 16), 8, QColor(250, 251, 252), QColor(222, 226, 232));
    p.setPen(Qt::NoPen);
    p.setBrush(colours::brand);
    // Any tool other than the phone book is drawn as Settings, so a new one needs its own case
    // here and in the label below.
    const bool book = tool == Tool::Phonebook;
    p.drawPath(book ? glyphs::book(QRectF(9, 2.5, 10, 12)) : glyphs::gear(QRectF(8, 2, 12, 12)));
    p.setFont(labelFont(9));
    p.setPen(colours::glyph);
    p.drawText(QRectF(22, 0, 72, 16), Qt::AlignCenter,
               book ? QStringLiteral("Phone book") : QStringLiteral("Settings"));
}

}  // namespace artwork::pictures
