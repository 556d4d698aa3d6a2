#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/Sections.h"
#include "quillet/SystemInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <string>

namespace quillet::print {

// A fresh page continues here.
inline constexpr int kPageTop = -567;

// The machine and the moment of a print run: the system fields sealed into every section line
// and the time stamped in every page footer. The print run takes the current ones; tests fix them.
struct PrintEnvironment {
    SystemInfo system;
    QDateTime stampTime;

    static PrintEnvironment current() { return { currentSystemInfo(), QDateTime::currentDateTime() }; }
};

// A symbol as it was drawn: where, and the text it carries.
struct DrawnSymbol {
    Section section;
    int segment = 0; // 0-based place in the section's run of symbols
    int segments = 1; // how many symbols the section takes
    int fileId = 0; // shared by the symbols of a section that takes several
    int page = 0; // 0-based
    int left = 0, top = 0, right = 0, bottom = 0; // in twips, as the page surface places it
    QByteArray text; // the Base64 text the symbol carries
};

class PageSurface;

// What every page printer of one print run reads and reports to: the declaration being printed,
// its environment, and the messages.
struct PrintContext {
    PrintContext(
        const Declaration& declaration_, const PrintEnvironment& environment_, MessageSink& messages_)
        : declaration(declaration_)
        , environment(environment_)
        , messages(messages_)
    { }

    const Declaration& declaration;
    const PrintEnvironment environment;
    MessageSink& messages;

    // Sections printed without their barcode, with the reason; reported once at the end of a run.
    struct MissingBarcode {
        Section section;
        QString reason;
    };
    QList<MissingBarcode> missingBarcodes;
    bool encryptionFailureShown = false;

    // The surface that puts the pages on paper; symbols drawn on it are kept in `symbols`, those
    // of the measuring pass are not.
    const PageSurface* printer = nullptr;
    QList<DrawnSymbol> symbols;
    // Told of each symbol as it is put in `symbols` (the read-back check starts on it at once).
    std::function<void(const DrawnSymbol&)> symbolDrawn;
    // The file ids of the symbol sequences printed so far: each section that takes several
    // symbols gets one of its own, so that a reader holding pieces of two sequences at once (pages
    // scanned out of order) never joins them into one.
    QSet<int> sequenceFileIds;

    // The page of each surface that last received its footer, so that sections sharing a page
    // draw it once.
    QHash<const PageSurface*, int> footerPages;

    // A section's line as the measuring pass sealed it, kept for the pass that prints the section
    // next: two sealings of a line differ only in their random padding, so the printed symbol
    // carries this one rather than the line being sealed again. Keyed by the section.
    struct SealedLine {
        QByteArray line;
        std::string text;
        bool encrypted = false;
        std::string error;
    };
    QHash<int, SealedLine> sealedLines;

    void noteMissingBarcode(Section section, const QString& reason);
};

} // namespace quillet::print
