// Renders the program's SVG icon to PNG files at build time, so the running program loads
// small ready-made pictures (no SVG parsing, no image-format plugin on the first frame).
//
//   render_icon <icon.svg> <output dir> <name> <size>[@2x] ...
//
// writes <output dir>/<name>-<size>.png (or <name>-<size>@2x.png, twice the size in pixels).

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <output dir> <name> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const QString spec = QString::fromLatin1(argv[i]);
        const bool doubled = spec.endsWith(QLatin1String("@2x"));
        bool ok = false;
        const int size = (doubled ? spec.chopped(3) : spec).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "render_icon: bad size %s\n", argv[i]);
            return 2;
        }
        const int pixels = doubled ? 2 * size : size;
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        painter.end();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, name, spec);
        if (!image.save(file)) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
