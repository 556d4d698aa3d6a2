#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace quillet {

// Every text that leaves the program (declaration files, sealed barcode text) is code page 1251.
QByteArray toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);

// Decodes text after text with one converter, for readers that decode line by line: opening a
// converter costs more than decoding a short line.
class Cp1251Decoder {
public:
    Cp1251Decoder();
    QString decode(QByteArrayView bytes) { return m_decoder.decode(bytes); }

private:
    QStringDecoder m_decoder;
};

// True when every character of the text has a place in code page 1251, so that it survives a
// save and a print unchanged.
bool fitsCp1251(const QString& text);

} // namespace quillet
