// The build's picture tool, on the pictures in resources/:
//   varno_picture icon IN.svg SIZE OUT.png
//     draws the program's SVG icon as a square PNG of one size, for the desktop's icon theme;
//   varno_picture pixels OUT.cpp NAME IN.png [NAME IN.png ...]
//     writes pictures as C++ arrays of their pixels, so that the program shows them without
//     reading an image file at start (a read has Qt load and ask every image plugin first).
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>

namespace {

int Fail(const char* what, const char* file, const QString& why = {})
{
    std::fprintf(stderr, "varno_picture: cannot %s %s%s%s\n", what, file, why.isEmpty() ? "" : ": ",
                 qPrintable(why));
    return 1;
}

int Icon(const char* in, const char* sizeText, const char* out)
{
    const int size = QString::fromLocal8Bit(sizeText).toInt();
    QImageReader reader(QString::fromLocal8Bit(in));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (size <= 0 || image.isNull())
        return Fail("draw", in, reader.errorString());
    if (!image.save(QString::fromLocal8Bit(out), "PNG"))
        return Fail("write", out);
    return 0;
}

int Pixels(int count, char* args[])
{
    QByteArray text = "// Drawn by varno_picture from the pictures in resources/; not to be edited.\n"
                      "#include \"widgets/BuiltInPictures.h\"\n\nnamespace varno::pictures {\n";
    for (int arg = 1; arg + 1 < count; arg += 2) {
        const QByteArray name = args[arg];
        const QImage image = QImage(QString::fromLocal8Bit(args[arg + 1]))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return Fail("read", args[arg + 1]);
        text += "\nnamespace {\nconst quint32 k" + name + "Pixels[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                text += ((x + y * image.width()) % 8 == 0 ? "\n    0x" : " 0x") + QByteArray::number(line[x], 16) + "u,";
        }
        text += "\n};\n} // namespace\n\nconst Pixels k" + name + "{" + QByteArray::number(image.width()) + ", "
                + QByteArray::number(image.height()) + ", k" + name + "Pixels};\n";
    }
    text += "\n} // namespace varno::pictures\n";

    QFile out(QString::fromLocal8Bit(args[0]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return Fail("write", args[0]);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Only the image plugins are needed, not a display: a build machine may have none.
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "icon" && argc == 5)
        return Icon(argv[2], argv[3], argv[4]);
    if (mode == "pixels" && argc >= 5 && argc % 2 == 1)
        return Pixels(argc - 2, argv + 2);
    std::fputs("usage: varno_picture icon IN.svg SIZE OUT.png\n"
               "       varno_picture pixels OUT.cpp NAME IN.png [NAME IN.png ...]\n",
               stderr);
    return 2;
}
