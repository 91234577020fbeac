// Writes pictures as C++ arrays of their pixels, so that the program shows them without
// reading an image file at start (a read has Qt load and ask every image plugin first).
// Usage: varno_embed_picture OUT.cpp NAME IN.png [NAME IN.png ...]
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4 || argc % 2 != 0) {
        std::fputs("usage: varno_embed_picture OUT.cpp NAME IN.png [NAME IN.png ...]\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);

    QByteArray text = "// Drawn by varno_embed_picture from the pictures in resources/; not to be edited.\n"
                      "#include \"widgets/BuiltInPictures.h\"\n\nnamespace varno::pictures {\n";
    for (int arg = 2; arg + 1 < argc; arg += 2) {
        const QByteArray name = argv[arg];
        const QImage image = QImage(QString::fromLocal8Bit(argv[arg + 1]))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "varno_embed_picture: cannot read %s\n", argv[arg + 1]);
            return 1;
        }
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

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) {
        std::fprintf(stderr, "varno_embed_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
