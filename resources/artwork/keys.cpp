#include "glyphs.h"
#include "palette.h"
#include "pictures.h"

#include <QFont>
#include <QPainter>

namespace artwork::pictures {

void numberKey(QPainter &p, const QString &symbol, const QString &letters)
{
    // A one-pixel margin lets the button's own bevel show as a thin ring, which
    // darkens while the key is held down.
    const QRectF key(1, 1, 54, 24);
    glyphs::pill(p, key, 6, colours::keyTop, colours::keyBottom);

    const bool hasLetters = !letters.isEmpty();
    const QRectF digitBox = hasLetters ? QRectF(3, 1, 22, 24) : key;
    if (symbol == QLatin1String("*")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours::keyDigit);
        p.drawPath(glyphs::star(QRectF(21, 6, 14, 14)));
    } else {
        QFont digit(QStringLiteral("DejaVu Sans"));
        digit.setPixelSize(17);
        digit.setBold(true);
        p.setFont(digit);
        p.setPen(colours::keyDigit);
        p.drawText(digitBox, Qt::AlignCenter, symbol);
    }
    if (hasLetters) {
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(8);
        small.setBold(true);
        
        p.setFont(small);
        p.setPen(colours::keyLetters);
        p.drawText(QRectF(24, 1, 30, 24), Qt::AlignCenter, letters);
    }
}

}  // namespace artwork::pictures
