// Writes every picture of the resource collection, at 1x and 2x, under the
// folder given as the only argument.
#include "appicon.h"
#include "artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Text needs a font database, which needs a GUI application; no display
    // is wanted for drawing into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: veskartwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(args.at(1));
    const auto save = [](const QImage &image, const QString &file) {
        QDir().mkpath(QFileInfo(file).path());
        if (image.save(file, "PNG"))
            return true;
        std::fprintf(stderr, "veskartwork: cannot write %s\n", qPrintable(file));
        return false;
    };
    for (const artwork::Picture &picture : artwork::catalogue()) {
        for (int scale : {1, 2}) {
            if (!save(artwork::render(picture, scale), out.filePath(artwork::scaledPath(picture.path, scale))))
                return 1;
        }
    }
    for (int pixels : artwork::appIconSizes())
        if (!save(artwork::renderAppIcon(pixels), out.filePath(artwork::appIconPath(pixels))))
            return 1;
    return 0;
}
