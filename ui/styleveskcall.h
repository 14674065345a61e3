#pragma once

#include <QProxyStyle>

// The application's skin: white windows with dark red selections, and the
// main window shaped and painted as a handset, its key in the keyboard's
// focus ringed in amber. Qt's Fusion style draws everything this style
// leaves alone.
class StyleVeskCall : public QProxyStyle
{
    Q_OBJECT

public:
    StyleVeskCall();

    void polish(QWidget *widget) override;
    void polish(QPalette &palette) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    using QProxyStyle::polish;
};
