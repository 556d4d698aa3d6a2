#include "PrintableOutput.h"

#include "quillet/Files.h"

namespace quillet::cli {

PrintableOutput::PrintableOutput(QTextStream& target)
    : m_target(target)
{
    open(QIODevice::WriteOnly);
}

qint64 PrintableOutput::readData(char*, qint64)
{
    return -1;
}

qint64 PrintableOutput::writeData(const char* data, qint64 size)
{
    const QString text = m_decoder.decode(QByteArrayView(data, qsizetype(size)));
    m_target << printableText(text, true);
    // Passed on at once: a line on standard error is seen when the command writes it.
    m_target.flush();
    return size;
}

} // namespace quillet::cli
