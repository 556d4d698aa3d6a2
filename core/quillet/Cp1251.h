#pragma once

#include <QByteArray>
#include <QString>

namespace quillet {

// Every text that leaves the program (declaration files, sealed barcode text) is code page 1251.
QByteArray toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);

// True when every character of the text has a place in code page 1251, so that it survives a
// save and a print unchanged.
bool fitsCp1251(const QString& text);

} // namespace quillet
