#include "quillet/Cp1251.h"

#include <array>

namespace quillet {

namespace {

// The upper half of code page 1251 as Windows defines it; the lower half is ASCII. 0x98, which
// Windows leaves unassigned, stands for U+0098, so that every byte reads as a character and back.
constexpr std::array<char16_t, 64> kUpperHalf {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};
// 0xC0 to 0xFF: А to я in alphabetical order.
constexpr char16_t kFirstLetter = 0x0410;
constexpr uchar kFirstLetterByte = 0xC0;
constexpr int kLetterCount = 64;

// What a character with no place in the code page becomes (SUB, as Windows writes it).
constexpr char kUnmapped = 0x1A;

// Characters that are invisible by nature (joiners, direction marks, variation selectors, the
// byte order mark, tags) and have no place in the code page are left out rather than written as
// SUB, as the system's converters have always done: a zero-width space pasted into a field does
// not come back as a box.
constexpr bool isLeftOut(char32_t c)
{
    return c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || (c >= 0x17B4 && c <= 0x17B5)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF
        || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3)
        || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

constexpr char16_t decodeByte(uchar byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= kFirstLetterByte)
        return char16_t(kFirstLetter + (byte - kFirstLetterByte));
    return kUpperHalf[byte - 0x80];
}

// The byte of a character, or -1 when it has none.
int encodeChar(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= kFirstLetter && c < kFirstLetter + kLetterCount)
        return kFirstLetterByte + (c - kFirstLetter);
    for (size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == c)
            return int(0x80 + i);
    return -1;
}

} // namespace

QByteArray toCp1251(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (const int byte = encodeChar(c); byte >= 0) {
            bytes.append(char(byte));
            continue;
        }
        // A character beyond the first plane is one character: one SUB, or nothing.
        char32_t full = c;
        if (QChar::isHighSurrogate(c) && i + 1 == size)
            break; // half a character at the very end, waiting for a rest that never comes
        if (QChar::isHighSurrogate(c) && text.at(i + 1).isLowSurrogate())
            full = QChar::surrogateToUcs4(c, text.at(++i).unicode());
        if (!isLeftOut(full))
            bytes.append(kUnmapped);
    }
    return bytes;
}

QString fromCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes)
        *out++ = decodeByte(uchar(byte));
    return text;
}

bool fitsCp1251(const QString& text)
{
    for (const QChar c : text)
        if (encodeChar(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace quillet
