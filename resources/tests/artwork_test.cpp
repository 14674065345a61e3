/*
 * Redraws each catalogue picture and application icon and compares it pixel by pixel with the file
 * in the resource folder. Qt Test calls a function's _data partner first, then runs the function
 * once per row, so a failure names the file concerned.
 */
#include "appicon.h"
#include "artwork.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

// The committed pictures are exactly what the drawing code produces; a
// change to one without the other fails here. `update-artwork` redraws them.
class ArtworkTest : public QObject
{
    Q_OBJECT

private slots:
    void committedPicturesMatchTheDrawing_data();
    void committedPicturesMatchTheDrawing();
    void committedIconsMatchTheDrawing_data();
    void committedIconsMatchTheDrawing();
};

void ArtworkTest::committedPicturesMatchTheDrawing_data()
{
    // Rows carry an index, not the picture, and the test looks it up in the catalogue again; the
    // order must therefore stay the same between calls.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("scale");
    const auto &all = artwork::catalogue();
    for (int i = 0; i < int(all.size()); ++i)
        for (int scale : {1, 2})
            QTest::newRow(qPrintable(artwork::scaledPath(all[i].path, scale))) << i << scale;
}

void ArtworkTest::committedPicturesMatchTheDrawing()
{
    QFETCH(int, index);
    QFETCH(int, scale);
    const artwork::Picture &picture = artwork::catalogue().at(index);
    const QString relative = artwork::scaledPath(picture.path, scale);

    const QImage drawn = artwork::render(picture, scale);
    const QImage committed(QStringLiteral(VESK_RESOURCES_DIR "/") + relative);
    QVERIFY2(!committed.isNull(), qPrintable(relative + " is missing"));
    // Images of different formats do not compare equal, and a PNG may load in another one, so the
    // file is converted first.
    QCOMPARE(committed.convertToFormat(QImage::Format_ARGB32), drawn);
    // And the collection carries it.
    QVERIFY(QFile::exists(QStringLiteral(":/") + relative));
}

void ArtworkTest::committedIconsMatchTheDrawing_data()
{
    QTest::addColumn<int>("pixels");
    for (int pixels : artwork::appIconSizes())
        QTest::newRow(qPrintable(artwork::appIconPath(pixels))) << pixels;
}

// The desktop's icons are installed from the committed files.
void ArtworkTest::committedIconsMatchTheDrawing()
{
    QFETCH(int, pixels);
    const QString relative = artwork::appIconPath(pixels);
    const QImage committed(QStringLiteral(VESK_RESOURCES_DIR "/") + relative);
    QVERIFY2(!committed.isNull(), qPrintable(relative + " is missing"));
    // Checked on its own so that a wrong size is reported as such.
    QCOMPARE(committed.size(), QSize(pixels, pixels));
    QCOMPARE(committed.convertToFormat(QImage::Format_ARGB32), artwork::renderAppIcon(pixels));
}

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
