#include "styleveskcall.h"

#include <QApplication>
#include <QBitmap>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

const QString windowPicture = QStringLiteral(":/application/WindowMask.png");
const QString sharpWindowPicture = QStringLiteral(":/application/WindowMask@2x.png");
const QColor amber(227, 177, 0);

QPixmap loadWindowPicture(const QString &path)
{
    QPixmap picture;
    picture.load(path, nullptr, Qt::ColorOnly | Qt::DiffuseAlphaDither | Qt::PreferDither);
    return picture;
}

void shapeAsHandset(QWidget *window)
{
    // The outline always comes from the 1x picture, whose pixels are the
    // window's logical pixels; on a dense screen the face is painted from the
    // 2x picture, which the file name marks with a device pixel ratio of 2.
    const QPixmap outline = loadWindowPicture(windowPicture);
    window->setMask(outline.createHeuristicMask(false));
    const QPixmap face = window->devicePixelRatioF() > 1 ? loadWindowPicture(sharpWindowPicture) : outline;
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, window->backgroundRole(), QBrush(face));
    window->setPalette(palette);
}

void makeSeeThrough(QWidget *numberEntry)
{
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, numberEntry->backgroundRole(), QColor(0, 0, 0, 0));
    // The entry is disabled only so nobody types into it; its number must
    // read as clearly as the rest of the display, not in the disabled grey.
    palette.setBrush(QPalette::Disabled, QPalette::Text, palette.brush(QPalette::Active, QPalette::Text));
    numberEntry->setPalette(palette);
}

// On the handset's picture a thin focus line inside a small key would be
// lost: the keyboard's focus rings the whole control in the level bars' amber.
void drawHandsetFocusMark(QPainter *painter, const QWidget *control)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(amber, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(control->rect()).adjusted(1, 1, -1, -1), 3, 3);
    painter->restore();
}

}  // namespace

StyleVeskCall::StyleVeskCall()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void StyleVeskCall::polish(QPalette &palette)
{
    palette.setBrush(QPalette::All, QPalette::Window, QColor(255, 255, 255));
    palette.setBrush(QPalette::All, QPalette::BrightText, QColor(Qt::white));
    palette.setBrush(QPalette::All, QPalette::Highlight, QColor(153, 0, 0));
}

void StyleVeskCall::polish(QWidget *widget)
{
    if (qobject_cast<QMainWindow *>(widget))
        shapeAsHandset(widget);
    else if (widget->objectName() == QLatin1String("pushButton_DialAnsDrop"))
        widget->setVisible(false);  // the separate dial and drop buttons stand in for it
    else if (widget->objectName() == QLatin1String("lineEdit_TelNumber"))
        makeSeeThrough(widget);
    else
        QProxyStyle::polish(widget);
}

void StyleVeskCall::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == PE_Frame && widget
        && (widget->objectName() == QLatin1String("frame_Dialpad")
            || widget->objectName() == QLatin1String("centralwidget")))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void StyleVeskCall::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != CE_ProgressBarGroove) {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) && widget
            && qobject_cast<const QMainWindow *>(widget->window()))
            drawHandsetFocusMark(painter, widget);
        return;
    }
    // A one-pixel amber line on the groove's outermost pixels; the inside
    // stays clear so the handset shows through around the level.
    painter->setPen(QPen(QBrush(amber), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRect &r = option->rect;
    painter->drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
}

int StyleVeskCall::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_ProgressBarChunkWidth ? base / 2 : base;
}
