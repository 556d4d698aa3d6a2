#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillet {

// Every text that leaves the program (declaration files, sealed barcode text) is code page 1251.
// Converted by the program's own table, as Windows converts it: every byte reads as a character,
// and a character with no place in the code page is written as SUB (0x1A).
QByteArray toCp1251(const QString& text);
QString fromCp1251(QByteArrayView bytes);

// Decodes text after text, for readers that decode line by line.
class Cp1251Decoder {
public:
    QString decode(QByteArrayView bytes) const { return fromCp1251(bytes); }
};

// True when every character of the text has a place in code page 1251, so that it survives a
// save and a print unchanged.
bool fitsCp1251(const QString& text);

} // namespace quillet
