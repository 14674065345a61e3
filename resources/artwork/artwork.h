#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace artwork {

// One picture of the resource collection: where it lives inside the
// collection, its size in logical pixels and the vector drawing behind it.
struct Picture {
    QString path;  // relative to the collection root, e.g. "numberPad/1_a.png"
    QSize size;
    std::function<void(QPainter &)> paint;
    bool opaqueBody = false;  // soft edge pixels are flattened to solid ones
};

const std::vector<Picture> &catalogue();

// Draws a picture at `scale` device pixels per logical pixel.
QImage render(const Picture &picture, int scale);

// The file name of a picture at a scale: "x.png", "x@2x.png".
QString scaledPath(const QString &path, int scale);

}  // namespace artwork
