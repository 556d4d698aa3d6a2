#pragma once

// Symbols and scans for the reading tests: section lines sealed as the printing seals them (also
// for another key, and as several symbols for one long section), statements printed to PDF, and
// their pages "scanned": rasterised, turned a little and made noisy.

#include "quillet/Declaration.h"
#include "quillet/scan/Unseal.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillet::testing {

// The development key pair; the program is built with its public half unless an office gives
// its own (then the tests that read printed symbols skip).
scan::PrivateKey developmentKey();
bool printsWithDevelopmentKey();

// A section line (UTF-16) sealed into one symbol's text with the built-in key.
QByteArray sealLine(const QString& line);
// The same with a key of its own that no reader holds.
QByteArray sealLineForStranger(const QString& line);
// A line sealed as a section too long for one symbol is printed: its compressed layer cut into
// `pieces` parts of whole 117-byte chunks, each part's blocks encrypted and Base64-encoded on
// their own, one text per symbol.
QList<QByteArray> sealLineInPieces(const QString& line, int pieces);

// Any bytes sealed as one symbol's text: cut into 117-byte chunks, each encrypted with the
// built-in key, Base64-encoded (what anyone holding the public key can make).
QByteArray sealBytes(const QByteArray& plain);

// The eight section lines of a declaration as the printing writes them on this machine.
QStringList sectionLines(const Declaration& declaration);

// Prints the declaration to a PDF file (answering Yes to the question about partly filled tables).
bool printToPdf(const Declaration& declaration, const QString& path);

struct ScanStyle {
    int dotsPerInch = 300;
    double degrees = 0; // turned clockwise by this much
    int noise = 0; // grey levels of random noise added to each pixel, and as many specks per million
    unsigned seed = 1;
};
// The pages of a PDF file as a scanner would give them, in grey.
QList<QImage> scanPdf(const QString& pdfPath, const ScanStyle& style);
// Pages into one PDF file of images, in the given order, as a scanner's "scan to PDF" makes.
bool writeImagePdf(const QList<QImage>& pages, int dotsPerInch, const QString& path);

// One page of symbols, one under the other, each text drawn as its own symbol: as a segment of a
// Macro PDF417 sequence when its `segments` entry is given (index, count, file id), else alone.
struct PageSymbol {
    QByteArray text;
    int index = -1; // -1: not part of a sequence
    int count = 1;
    int fileId = 0;
};
QImage symbolPage(const QList<PageSymbol>& symbols);

// A TIFF file of `pages` white pages (Qt writes a TIFF of one page only), PackBits-compressed:
// a page of 6000×6600 points takes 600 KB.
QByteArray whiteTiff(int pages, int width = 8, int height = 8);
// A PDF file of pages of the given sizes in points, each with `lines` lines drawn across it:
// many lines on a large page take a renderer a long time.
struct DrawnPage {
    int width = 595;
    int height = 842;
    int lines = 1;
};
QByteArray linesPdf(const QList<DrawnPage>& pages);

// A PDF file written object by object as a test gives them ("<< /Type /Pages /Kids [3 0 R] >>"),
// object 1 its catalogue: the page trees that writers make and that hostile files make up.
struct PdfObject {
    int number = 0;
    QByteArray body;
    bool packed = false; // in an object stream, as newer writers keep small objects
};
struct PdfLayout {
    // A cross-reference stream (compressed, with the PNG predictor most writers use) rather than
    // a table; files with packed objects always have one.
    bool stream = false;
    // "startxref" points beside the cross-reference: readers rebuild it from the objects.
    bool lost = false;
    // The object stream's filter: FlateDecode, as writers use, or ASCIIHexDecode.
    QByteArray packedFilter = "FlateDecode";
};
QByteArray handmadePdf(const QList<PdfObject>& objects, const PdfLayout& layout = {});
// `pdf` with an incremental update appended: the objects added or replaced, and a
// cross-reference table for them that points back to the one before.
QByteArray updatedPdf(const QByteArray& pdf, const QList<PdfObject>& objects);
// A page as an office's scanner or a phone degrades it. Applied in the order light and ink,
// turn and perspective, crease, optics blur, sensor noise, JPEG.
struct Degradation {
    int dotsPerInch = 300;
    double degrees = 0; // turned clockwise; 90 and 270 lay the page on its side
    double blurSigma = 0; // Gaussian blur of the optics, in pixels of the scan
    double saltPepper = 0; // share of pixels turned black or white
    int noiseSigma = 0; // Gaussian sensor noise, in grey levels
    int ink = 0; // grey level of the ink (faint ink: 180)
    int paper = 255; // grey level of the paper (faint ink: 200)
    int shadow = 0; // uneven light: the paper darkens by this much towards the right edge
    double perspective = 0; // a phone held at an angle: the top edge narrower by this share
    int creaseShift = 0; // a fold across the page: what lies below it shifted by so many pixels
    int jpegQuality = 0; // saved as JPEG at this quality; 0: not
    bool bilevel = false; // black and white only at the end, as a fax sends a page (threshold at mid-grey)
    unsigned seed = 1;
};

// One page of a PDF rendered in grey at `oversample` times the scan's resolution: the light a
// scanner's sensor averages.
QImage renderPdfPage(const QString& pdfPath, int page, int dotsPerInch, int oversample = 2);
// Where the symbols stand on a clean page rendered that way, in its pixels (empty when none).
QRect symbolsArea(const QImage& fine);
// The scan of `fine` (rendered by renderPdfPage with `oversample`) as degraded; only `area` of it
// (all of it when empty), with a margin around, so that tests keep their images small.
QImage degradedScan(
    const QImage& fine, int oversample, const Degradation& degradation, const QRect& area = {});

// Declarations of other declarants: the full sample with another surname and form code.
Declaration declarantNamed(const QString& surname, int formCode);

} // namespace quillet::testing
