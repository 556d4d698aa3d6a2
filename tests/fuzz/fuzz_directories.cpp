// The bank directory and the currency classifier are read from files in the working directory,
// which anyone can edit: no content may crash start-up.
#include "quillet/Directories.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const quillet::BankDirectory banks = quillet::BankDirectory::fromText(text);
    if (!banks.entries().isEmpty())
        (void)banks.lookUp(banks.entries().last().code);
    const quillet::CurrencyClassifier currencies = quillet::CurrencyClassifier::fromText(text);
    if (!currencies.entries().isEmpty())
        (void)currencies.lookUp(currencies.entries().last().numericCode);
    return 0;
}
