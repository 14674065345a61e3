#pragma once

#include <QLabel>

// A one-line label for the small display: a text wider than the label is
// drawn in a smaller type down to a floor, and below that shortened in the
// middle, so both ends (what happened, and to whom) stay readable. text()
// keeps the whole text, and a shortened one shows whole as its tooltip.
class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The point size the text is drawn at, and the text as drawn.
    static constexpr qreal kSmallestPointSize = 6.0;
    qreal fittedPointSize() const;
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
