#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/SystemInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quillet::print {

// A fresh page continues here.
inline constexpr int kPageTop = -567;

// What every page printer of one print run reads and reports to: the declaration being printed,
// the system fields of its record text, the time stamped on every page, and the messages.
struct PrintContext {
    PrintContext(const Declaration& declaration_, MessageSink& messages_)
        : declaration(declaration_)
        , messages(messages_)
    {
    }

    const Declaration& declaration;
    MessageSink& messages;
    SystemInfo system = currentSystemInfo();
    QDateTime stampTime = QDateTime::currentDateTime();

    // Sections printed without their barcode, with the reason; reported once at the end of a run.
    struct MissingBarcode {
        Section section;
        QString reason;
    };
    QList<MissingBarcode> missingBarcodes;
    bool encryptionFailureShown = false;

    void noteMissingBarcode(Section section, const QString& reason);
};

// The printed name of a section ("1", "2.1", ... "5.2").
QString sectionNumber(Section section);

} // namespace quillet::print
