/*
 * Checks the compiled-in pictures by their resource paths: that each loads, has the expected size
 * and PNG format and comes with a double-size twin, that similar paths find nothing, and that the
 * window mask yields the handset's shape. The first two checks are driven by rows from their _data
 * partners. The paths are repeated here as literals, so renaming a resource fails a row.
 */
#include <QBitmap>
#include <QFile>
#include <QPixmap>
#include <QTest>

// The pictures compiled into the program, as the window, the style and the
// dialogs load them.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsAtItsSize_data();
    void loadsAtItsSize();
    void nearMissIsNull_data();
    void nearMissIsNull();
    void windowMaskCutsTheHandset();
};

void ResourcesTest::loadsAtItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Sizes are those of the plain files; the test doubles them for the twin. Spellings such as
    // "callRecordFoward" and "loudpeaker" are the real resource names and must stay as they are.
    const struct {
        const char *path;
        QSize size;
    } pictures[] = {
        {":/application/WindowMask.png", {260, 500}},
        {":/application/logo.png", {49, 42}},
        {":/application/WindowMinimize.png", {15, 15}},
        {":/application/WindowClose.png", {15, 15}},
        {":/application/callRecordFoward.png", {30, 15}},
        {":/application/callRecordBackward.png", {30, 15}},
        {":/application/Clear_a.png", {50, 15}},
        {":/application/microphone.png", {14, 12}},
        {":/application/loudpeaker.png", {14, 12}},
        {":/controlPad/Dial_a.png", {42, 34}},
        {":/controlPad/Drop_a.png", {42, 34}},
        {":/controlPad/Answer_a.png", {100, 32}},
        {":/controlPad/HangUp_a.png", {100, 32}},
        {":/controlPad/Hold_a.png", {60, 16}},
        {":/controlPad/Resume_a.png", {60, 16}},
        {":/controlPad/Credit_a.png", {60, 16}},
        {":/controlPad/Mute_a.png", {56, 16}},
        {":/controlPad/Muted_a.png", {56, 16}},
        {":/controlPad/Transfer_a.png", {56, 16}},
        {":/controlPad/Swap_a.png", {36, 16}},
        {":/controlPad/Join_a.png", {36, 16}},
        {":/controlPad/Dnd_a.png", {36, 16}},
        {":/controlPad/DndOn_a.png", {36, 16}},
        {":/controlPad/phonebook.png", {100, 16}},
        {":/controlPad/Settings_a.png", {100, 16}},
        {":/numberPad/__a.png", {56, 26}},
        {":/numberPad/raute_a.png", {56, 26}},
    };
    for (const auto &p : pictures)
        QTest::newRow(p.path) << QString::fromLatin1(p.path) << p.size;
    for (int d = 0; d <= 9; ++d) {
        const QString path = QStringLiteral(":/numberPad/%1_a.png").arg(d);
        QTest::newRow(qPrintable(path)) << path << QSize(56, 26);
    }
}

void ResourcesTest::loadsAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QPixmap pixmap(path);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);

    // An 8-bit RGBA PNG: the header's bit depth and colour type bytes.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Eight signature bytes, the chunk's length and type (four each), then width and height (four
    // each) put the bit depth at offset 24 and the colour type at 25. Type 6 is RGB with alpha.
    const QByteArray head = file.read(26);
    QVERIFY(head.startsWith("\x89PNG"));
    QCOMPARE(int(head.at(24)), 8);
    QCOMPARE(int(head.at(25)), 6);

    // The sharp twin for dense screens.
    QString sharp = path;
    sharp.insert(sharp.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    QCOMPARE(QPixmap(sharp).size(), size * 2);
}

// Resource paths match to the letter, case included, so a corrected spelling or another folder
// must give a null pixmap.
void ResourcesTest::nearMissIsNull_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("correctly spelled forward") << QStringLiteral(":/application/callRecordForward.png");
    QTest::newRow("correctly spelled loudspeaker") << QStringLiteral(":/application/loudspeaker.png");
    QTest::newRow("case") << QStringLiteral(":/application/windowMask.png");
    QTest::newRow("wrong prefix") << QStringLiteral(":/numberPad/Dial_a.png");
}

void ResourcesTest::nearMissIsNull()
{
    QFETCH(QString, path);
    QVERIFY(QPixmap(path).isNull());
}

void ResourcesTest::windowMaskCutsTheHandset()
{
    QPixmap picture;
    QVERIFY(picture.load(QStringLiteral(":/application/WindowMask.png"), nullptr,
                         Qt::ColorOnly | Qt::DiffuseAlphaDither | Qt::PreferDither));
    // The heuristic mask takes a corner's colour as background and removes it inwards from the
    // edges; the region is what remains. The middle must survive and all four corners must go.
    const QRegion kept(picture.createHeuristicMask(false));
    QVERIFY(kept.contains(QPoint(130, 250)));
    QVERIFY(!kept.contains(QPoint(0, 0)));
    QVERIFY(!kept.contains(QPoint(259, 0)));
    QVERIFY(!kept.contains(QPoint(0, 499)));
    QVERIFY(!kept.contains(QPoint(259, 499)));
    // Narrow at the top, the full width lower down.
    const QRect row5 = kept.intersected(QRect(0, 5, 260, 1)).boundingRect();
    // The cap at the top is far narrower than the 260 pixels of the body, and its middle may stray
    // at most 8 pixels from x 130.
    QVERIFY2(row5.width() >= 30 && row5.width() <= 44, qPrintable(QString::number(row5.width())));
    QVERIFY(qAbs(row5.center().x() - 130) <= 8);
    // Measures from the leftmost to the rightmost kept pixel, so a hole inside a row would not
    // show up here.
    const auto rowWidth = [&kept](int y) { return kept.intersected(QRect(0, y, 260, 1)).boundingRect().width(); };
    QCOMPARE(rowWidth(115), 260);
    QCOMPARE(rowWidth(489), 260);
    // Rounded lower corners in the last ten rows.
    QVERIFY(rowWidth(499) < 256);
}

// QPixmap needs a GUI application, which this macro creates before the tests run.
QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
