#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

namespace quillet::scan {

// One PDF417 symbol read from a page.
struct FoundSymbol {
    QByteArray bytes; // what the symbol carries, byte for byte
    QRect bounds; // where it stands on the page, in the page's pixels
    // A symbol of a Macro PDF417 sequence (a section printed as several symbols): its segment
    // index from 0, the segment count (0 when the symbol does not say) and the file id shared by
    // the sequence. index -1 for a symbol that stands alone.
    int sequenceIndex = -1;
    int sequenceCount = -1;
    QByteArray sequenceId;
    QString errorCorrection; // the error-correction level the symbol declares ("5")
};

struct FindOptions {
    // When the first reading of the page leaves symbols unread, read those places again:
    // straightened by their measured skew, enlarged, with other binarisations, restored (specks
    // removed, light flattened, blur undone); and a page where nothing is seen along its rows is
    // read again lying on its side.
    bool retry = true;
    // At most this many extra readings for the whole page.
    int maxRetries = 30;
    // The work the retries may do on one page, counted in pixels filtered and decoded, as a
    // multiple of the page's own pixels (at least those of a page at 200 dpi): a hopeless page
    // costs a few times a clean one, never many seconds.
    double workBudget = 8;
    // Whether a symbol's bytes are what a symbol of ours carries (its sealed text unseals). Given,
    // the grey-level reader may spend every error-correction codeword on a hard symbol; not
    // given, it keeps four back to check its correction by.
    std::function<bool(const QByteArray&)> accept = nullptr;
};

struct PageSymbols {
    std::vector<FoundSymbol> symbols; // top to bottom
    // Places that look like the start of a symbol (its start pattern on several rows) where no
    // symbol could be read, after every retry.
    int unread = 0;
    // Where each of those places is: the area the symbol would take, in the page's pixels.
    std::vector<QRect> unreadPlaces;
    int retries = 0; // extra readings made
    bool sideways = false; // read with the page turned a quarter
    int recovered = 0; // symbols that only the retries read
};

// Finds and decodes every PDF417 symbol on a page (any format; read as grey levels).
PageSymbols findSymbols(const QImage& page, const FindOptions& options = {});

// zxing-cpp alone on the whole page, without retries: the reference the retries are measured
// against.
std::vector<FoundSymbol> decodeWholePage(const QImage& greyPage);

} // namespace quillet::scan
