#pragma once

#include "quillet/Messages.h"

#include <QByteArray>
#include <QString>

namespace quillet {

// The files the program carries inside itself (Qt resources ":/BIK", ":/OKV", ":/PK1").
inline const QString kBankDirectoryResource = QStringLiteral("BIK");
inline const QString kCurrencyClassifierResource = QStringLiteral("OKV");
inline const QString kPublicKeyResource = QStringLiteral("PK1");

// The bytes of a resource; empty when there is none.
QByteArray resourceBytes(const QString& resourceName);

// Writes the resource's bytes to `fileName`, replacing any file of that name; 0 on success, -1
// on failure. A missing or empty resource and a file that cannot be created are reported through
// `messages`; a short write fails without a message. The old file stays as it was on failure.
int ResourceExtractor(const QString& fileName, const QString& resourceName, MessageSink& messages);

} // namespace quillet
