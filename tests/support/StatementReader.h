#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/print/PageSurface.h"
#include "quillet/print/Pages.h"
#include "quillet/print/PrintContext.h"
#include "quillet/print/Statement.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <vector>

namespace quillet::testing {

// The statement drawn the way the print run draws it, onto images and/or a recorder.
struct PrintedStatement {
    QList<QImage> pages; // empty unless drawn at a resolution
    std::vector<print::DrawnItem> items; // what was drawn, page by page
    QStringList missingBarcodes; // section numbers printed without a symbol
    QList<print::SectionPlacement> placements;
    QList<print::DrawnSymbol> symbols;
    QString error; // why nothing was drawn
};

// A large declaration about oneself (form code 5 unless given): 100 other incomes, 99 flats,
// 300 obligations in 5.2, and the rest of fullDeclaration(). Several sections need more than one
// symbol.
Declaration largeDeclaration(int code = 5);

// Every text the person typed that the statement must show, amounts as printed.
QStringList typedValues(const Declaration& declaration);

// The machine and the moment every test statement is stamped with.
print::PrintEnvironment testEnvironment();

// Prints the declaration through the page printers; with dotsPerInch > 0 the pages are also
// rendered into images.
PrintedStatement printStatement(
    const Declaration& declaration, int dotsPerInch = 0, MessageSink* messages = nullptr);

// Every PDF417 symbol on the pages, found by zxing-cpp, top to bottom page by page, as the
// Base64 texts they carry.
QStringList readSymbols(const QList<QImage>& pages);

// The same, with the symbols of a Macro PDF417 sequence joined into the one sealed text of their
// section: each text decoded from Base64, the bytes concatenated in segment order, and encoded
// again. A sequence with a segment missing or out of order gives "<broken sequence>".
QStringList readSections(const QList<QImage>& pages);

// The first text drawn with exactly this content, or null.
const print::DrawnItem* findText(const std::vector<print::DrawnItem>& items, const QString& text);

// A symbol's text unsealed with the development private key, as a section line.
QString unsealWithDevelopmentKey(const QString& symbolText);

} // namespace quillet::testing
