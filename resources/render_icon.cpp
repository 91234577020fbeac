// Draws the program's SVG icon as a square PNG of one size, for the desktop's icon theme.
// Usage: varno_render_icon IN.svg SIZE OUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs("usage: varno_render_icon IN.svg SIZE OUT.png\n", stderr);
        return 2;
    }
    // Only the image plugins are needed, not a display: a build machine may have none.
    QCoreApplication app(argc, argv);

    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (size <= 0 || image.isNull()) {
        std::fprintf(stderr, "varno_render_icon: cannot draw %s at %s px: %s\n", argv[1], argv[2],
                     qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "varno_render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
