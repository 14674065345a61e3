/*
 * Painting and the tooltip both work out size and shortened text afresh from the font, the
 * contents width and text(), so no cached state can go stale.
 */
#include "fittinglabel.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

qreal widthAt(const QFont &base, qreal pointSize, const QString &text)
{
    QFont font = base;
    font.setPointSizeF(pointSize);
    return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace

qreal FittingLabel::fittedPointSize() const
{
    const qreal available = contentsRect().width();
    qreal size = font().pointSizeF();
    // Goes down half a point at a time, and std::max lands it exactly on the floor: 6.25 is
    // followed by 6.0, not 5.75. A font already at or below the floor keeps its size.
    while (size > kSmallestPointSize && widthAt(font(), size, text()) > available)
        size = std::max(kSmallestPointSize, size - 0.5);
    return size;
}

QString FittingLabel::shownText() const
{
    QFont font = this->font();
    font.setPointSizeF(fittedPointSize());
    // Text that fits comes back unchanged, which event() relies on to detect shortening.
    return QFontMetricsF(font).elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void FittingLabel::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    QFont font = this->font();
    font.setPointSizeF(fittedPointSize());
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), shownText());
}

bool FittingLabel::event(QEvent *event)
{
    // A tooltip set on the label takes precedence and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
