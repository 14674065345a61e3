/*
 * Installs the application style once and checks it against a separate Fusion instance. Colours
 * and metrics are queried directly, while drawing is tested by painting one element into an image
 * and reading its pixels back. The number entry needs real widgets in a shown window, since its
 * look is read from the palette the widget ends up with.
 */
#include "styleveskcall.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTest>

#include <memory>

// The application style's own rules; everything else is Fusion's.
class StyleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paletteColours();
    void chunkWidthIsHalfOfFusion();
    void grooveIsAnAmberOutlineOnTheBorderPixels();
    void framesOfTheHandsetAreInvisible_data();
    void framesOfTheHandsetAreInvisible();
    void numberEntryIsSeeThroughAndReadable();

private:
    // Never installed, only asked for reference values, so the expectations follow the Fusion of
    // the Qt in use. QTEST_MAIN creates the application before this object, so the style can be
    // made here.
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
};

void StyleTest::initTestCase()
{
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new StyleVeskCall);
}

void StyleTest::paletteColours()
{
    const QPalette palette = QApplication::palette();
    const QPalette plain = fusion->standardPalette();
    // A palette keeps separate colours for each group, so a colour set for one alone would go
    // unnoticed without the loop.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.color(group, QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(palette.color(group, QPalette::BrightText), QColor(255, 255, 255));
        QCOMPARE(palette.color(group, QPalette::Highlight), QColor(153, 0, 0));
        QCOMPARE(palette.color(group, QPalette::WindowText), plain.color(group, QPalette::WindowText));
        QCOMPARE(palette.color(group, QPalette::Button), plain.color(group, QPalette::Button));
    }
}

void StyleTest::chunkWidthIsHalfOfFusion()
{
    const int base = fusion->pixelMetric(QStyle::PM_ProgressBarChunkWidth);
    // Integer division, so an odd base rounds down: 9 would give 4.
    QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth), base / 2);
    // Any other metric is Fusion's.
    QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin), fusion->pixelMetric(QStyle::PM_ButtonMargin));
}

void StyleTest::grooveIsAnAmberOutlineOnTheBorderPixels()
{
    const QColor background(10, 20, 30);
    QImage image(40, 120, QImage::Format_ARGB32);
    image.fill(background);
    QStyleOptionProgressBar option;
    // Set off from the image's corner to leave pixels to check on every side: it covers x 5 to 20
    // and y 7 to 102 of a 40 by 120 image.
    option.rect = QRect(5, 7, 16, 96);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        QApplication::style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter);
    }
    const QColor amber(227, 177, 0);
    const QRect r = option.rect;
    // QRect's right() and bottom() are the last pixels inside, 20 and 102 here, hence <= in both
    // loops.
    for (int x = r.left(); x <= r.right(); ++x) {
        QCOMPARE(image.pixelColor(x, r.top()), amber);
        QCOMPARE(image.pixelColor(x, r.bottom()), amber);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QCOMPARE(image.pixelColor(r.left(), y), amber);
        QCOMPARE(image.pixelColor(r.right(), y), amber);
    }
    // Inside and outside stay as they were.
    QCOMPARE(image.pixelColor(r.center()), background);
    // Diagonally inside the corner, at (6, 8), the background shows again, so the outline is one
    // pixel thick; the next two lines check that nothing spills outside.
    QCOMPARE(image.pixelColor(r.left() + 1, r.top() + 1), background);
    QCOMPARE(image.pixelColor(r.left() - 1, r.top()), background);
    QCOMPARE(image.pixelColor(r.right() + 1, r.bottom() + 1), background);
}

void StyleTest::framesOfTheHandsetAreInvisible_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("drawn");
    // The rows differ only in object name, so the name alone decides whether a frame is drawn.
    QTest::newRow("dial pad") << QStringLiteral("frame_Dialpad") << false;
    QTest::newRow("central frame") << QStringLiteral("centralwidget") << false;
    QTest::newRow("any other frame") << QStringLiteral("frame_Other") << true;
}

void StyleTest::framesOfTheHandsetAreInvisible()
{
    QFETCH(QString, name);
    QFETCH(bool, drawn);
    QFrame frame;
    frame.setObjectName(name);
    frame.setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame.resize(60, 40);
    QImage image(frame.size(), QImage::Format_ARGB32);
    // Starting from full transparency, any pixel with alpha above zero was painted by the style.
    image.fill(Qt::transparent);
    QStyleOptionFrame option;
    option.initFrom(&frame);
    option.rect = frame.rect();
    option.lineWidth = 1;
    {
        QPainter painter(&image);
        // The frame is passed along because the option does not carry the object name. The frame
        // itself is never shown and paints nothing.
        QApplication::style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, &frame);
    }
    bool anyPixel = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            anyPixel = anyPixel || qAlpha(image.pixel(x, y)) != 0;
    QCOMPARE(anyPixel, drawn);
}

void StyleTest::numberEntryIsSeeThroughAndReadable()
{
    QWidget window;
    auto *entry = new QLineEdit(&window);
    // Name and disabled state are set before show(), as Qt has the style polish a widget by the
    // time it first appears.
    entry->setObjectName(QStringLiteral("lineEdit_TelNumber"));
    entry->setEnabled(false);
    auto *other = new QLineEdit(&window);
    window.show();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(entry->palette().color(group, entry->backgroundRole()), QColor(0, 0, 0, 0));
    // Disabled text normally turns paler; here it must keep the active colour, because the entry
    // is disabled and still has to be read.
    QCOMPARE(entry->palette().color(QPalette::Disabled, QPalette::Text),
             entry->palette().color(QPalette::Active, QPalette::Text));
    // A line edit without that name keeps its opaque background.
    QCOMPARE(other->palette().color(other->backgroundRole()).alpha(), 255);
}

QTEST_MAIN(StyleTest)
#include "style_test.moc"
