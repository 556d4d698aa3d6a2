/*
 * Converts text to and from code page 1251, opening a new Qt converter on each call. fitsCp1251
 * encodes and then decodes back: a character the code page lacks shows either as an encoder error
 * or as a round trip that differs from the input.
 */
#include "quillet/Cp1251.h"

#include <QStringEncoder>

namespace quillet {

namespace {
constexpr const char* kCodePage = "windows-1251";
}

QByteArray toCp1251(const QString& text)
{
    QStringEncoder encoder(kCodePage);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

QString fromCp1251(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodePage);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

Cp1251Decoder::Cp1251Decoder()
    : m_decoder(kCodePage)
{
    Q_ASSERT(m_decoder.isValid());
}

bool fitsCp1251(const QString& text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && fromCp1251(bytes) == text;
}

} // namespace quillet
