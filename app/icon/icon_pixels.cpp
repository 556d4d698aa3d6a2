// Build-time helper: turns the rendered icon PNGs into raw pixels the program takes as they are
// (width and height as two 32-bit little-endian numbers, then ARGB32 premultiplied rows), so that
// setting the window's icon decodes nothing and loads no image format plugin.
//   quillet_icon_pixels OUTPUT INPUT.png

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT INPUT.png\n", argv[0]);
        return 2;
    }
    const QImage image
        = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "%s: not an image\n", argv[2]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    QByteArray bytes;
    for (const quint32 value : { quint32(image.width()), quint32(image.height()) })
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xff));
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return out.write(bytes) == bytes.size() && out.flush() ? 0 : 1;
}
