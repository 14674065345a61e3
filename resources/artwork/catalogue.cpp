/*
 * Lists the pictures of the resource collection and renders them to images. An entry joins a path
 * and a logical size with a paint function; build() only stores these functions, and the drawing
 * happens later, when render() calls one at the wanted scale. After painting, render() converts
 * the image to plain alpha and corrects its edge and clear pixels, which the window's shape
 * depends on. scaledPath() gives the matching file name for a scale.
 */
#include "artwork.h"
#include "palette.h"
#include "pictures.h"

#include <QPainter>

namespace artwork {

namespace {

using namespace pictures;

// The paint functions aren't told the picture's size, so the size here and the coordinates in the
// drawing must be changed together. Mute, for instance, is 56 wide in its size and again in its
// smallButton call. Only the handset face sets opaqueBody; entries that leave it out get false.
std::vector<Picture> build()
{
    std::vector<Picture> all{
        {"application/WindowMask.png", {260, 500}, handsetFace, true},
        {"application/logo.png", {49, 42}, logo},
        {"application/WindowMinimize.png", {15, 15}, windowMinimize},
        {"application/WindowClose.png", {15, 15}, windowClose},
        {"application/callRecordFoward.png", {30, 15}, [](QPainter &p) { callRecordArrow(p, true); }},
        {"application/callRecordBackward.png", {30, 15}, [](QPainter &p) { callRecordArrow(p, false); }},
        {"application/Clear_a.png", {50, 15}, clear},
        {"application/microphone.png", {14, 12}, microphone},
        {"application/loudpeaker.png", {14, 12}, loudspeaker},
        {"application/encrypted.png", {12, 14}, padlock},
        {"application/hd.png", {18, 14}, hdMark},
        {"application/dropDown.png", {10, 7}, dropDown},
        {"application/recentNumbers.png", {30, 15}, recentNumbers},
        {"application/voicemail.png", {14, 12}, envelope},
        {"application/recording.png", {12, 12}, recordingDot},
        {"controlPad/Dial_a.png", {42, 34}, [](QPainter &p) { callButton(p, CallAction::Dial); }},
        {"controlPad/Drop_a.png", {42, 34}, [](QPainter &p) { callButton(p, CallAction::Drop); }},
        {"controlPad/Answer_a.png", {100, 32},
         [](QPainter &p) { wideCallButton(p, CallAction::Dial, QStringLiteral("Answer")); }},
        {"controlPad/HangUp_a.png", {100, 32},
         [](QPainter &p) { wideCallButton(p, CallAction::Drop, QStringLiteral("Hang up")); }},
        {"controlPad/Hold_a.png", {60, 16}, [](QPainter &p) { smallButton(p, SmallAction::Hold); }},
        {"controlPad/Resume_a.png", {60, 16}, [](QPainter &p) { smallButton(p, SmallAction::Resume); }},
        {"controlPad/Credit_a.png", {60, 16}, [](QPainter &p) { smallButton(p, SmallAction::Credit); }},
        {"controlPad/Mute_a.png", {56, 16}, [](QPainter &p) { smallButton(p, SmallAction::Mute, 56); }},
        {"controlPad/Muted_a.png", {56, 16}, [](QPainter &p) { smallButton(p, SmallAction::Unmute, 56); }},
        {"controlPad/Transfer_a.png", {56, 16}, [](QPainter &p) { smallButton(p, SmallAction::Transfer, 56); }},
        {"controlPad/Swap_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::Swap); }},
        {"controlPad/Join_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::Join); }},
        {"controlPad/Dnd_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::DoNotDisturb); }},
        {"controlPad/DndOn_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::DoNotDisturbOn); }},
        {"controlPad/Rec_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::Record); }},
        {"controlPad/RecOn_a.png", {36, 16}, [](QPainter &p) { tinyButton(p, TinyAction::Recording); }},
        {"controlPad/phonebook.png", {100, 16}, [](QPainter &p) { toolButton(p, Tool::Phonebook); }},
        {"controlPad/Settings_a.png", {100, 16}, [](QPainter &p) { toolButton(p, Tool::Settings); }},
    };
    // The call quality mark, from no bars to four.
    for (int bars = 0; bars <= 4; ++bars)
        all.push_back({QStringLiteral("application/quality%1.png").arg(bars), {16, 12},
                       [bars](QPainter &p) { qualityBars(p, bars); }});
    // The dial pad: the digit and the letters printed on telephone keys.
    const char *letters[] = {"+", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    // The digit is also the index into letters, so that array needs ten entries in key order: 7
    // gives numberPad/7_a.png with "PQRS".
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QString::number(d);
        const QString text = QString::fromLatin1(letters[d]);
        // Digit and text are captured by value because the function runs long after these locals
        // are gone.
        all.push_back({QStringLiteral("numberPad/%1_a.png").arg(d), {56, 26},
                       [digit, text](QPainter &p) { numberKey(p, digit, text); }});
    }
    // The star and hash keys have file names that don't follow from their symbols, so they stand
    // outside the loop. The empty braces pass no letters.
    all.push_back({"numberPad/__a.png", {56, 26}, [](QPainter &p) { numberKey(p, "*", {}); }});
    all.push_back({"numberPad/raute_a.png", {56, 26}, [](QPainter &p) { numberKey(p, "#", {}); }});
    return all;
}

// The window's shape is cut from this picture by a colour test that ignores
// alpha, and half-transparent pixels along the outline would show whatever
// the window system leaves behind them. So every pixel is either clear or
// solid: soft edges are laid over the rim colour.
void flattenEdges(QImage &image)
{
    // Needs an image in Format_ARGB32, where colours aren't yet multiplied by alpha; mix() does
    // that multiplying itself, and premultiplied input would come out too dark.
    const QRgb rim = colours::rim.rgb();
    for (int y = 0; y < image.height(); ++y) {
        // The format has four bytes per pixel and QImage aligns its lines to 32 bits, so a line
        // can be read as an array of QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Clear pixels must stay clear to remain outside the shape, and solid ones have
            // nothing to blend.
            if (a == 0 || a == 255)
                continue;
            // The two weights add up to 255, so the result stays within 0 to 255. With alpha 51,
            // 200 over 100 gives (200 * 51 + 100 * 204) / 255 = 120. qRgb then makes the pixel
            // solid.
            const auto mix = [a](int over, int under) { return (over * a + under * (255 - a)) / 255; };
            line[x] = qRgb(mix(qRed(line[x]), qRed(rim)), mix(qGreen(line[x]), qGreen(rim)),
                           mix(qBlue(line[x]), qBlue(rim)));
        }
    }
}

// Clear pixels are stored as white with zero alpha: the corner colour that
// the window's shape is measured against.
void whitenClearPixels(QImage &image)
{
    // This too relies on Format_ARGB32: a premultiplied format can't keep white at zero alpha, so
    // converting back to one would lose the colour.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 0)
                line[x] = qRgba(255, 255, 255, 0);
    }
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<Picture> &catalogue()
{
    static const std::vector<Picture> all = build();
    return all;
}

// The canvas has size times scale pixels: the logo's 49 by 42 becomes 98 by 84 at scale 2.
// Painting uses the premultiplied format, which QPainter handles best.
QImage render(const Picture &picture, int scale)
{
    QImage canvas(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is converted, so that all drawing is
        // finished by then.
        QPainter p(&canvas);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // Lets the paint functions work in logical units at any scale.
        p.scale(scale, scale);
        picture.paint(p);
    }
    // Must come before the two pixel passes, as both read and write unmultiplied colours.
    QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
    if (picture.opaqueBody)
        flattenEdges(image);
    whitenClearPixels(image);
    // Tells Qt to show the image at its logical size, so 98 pixels at ratio 2 take up 49 units.
    image.setDevicePixelRatio(scale);
    return image;
}

QString scaledPath(const QString &path, int scale)
{
    if (scale == 1)
        return path;
    QString scaled = path;
    return scaled.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
}

}  // namespace artwork
