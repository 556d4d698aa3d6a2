/*
 * Checks that every drawn barcode symbol reads back. Each symbol is drawn again through a
 * recording page surface, and its fill rectangles are set black in a grayscale image with a quiet
 * zone around them. A caller-supplied reader must then return the same text and, for a symbol in
 * several parts, the same segment and count. A failure gives a user message naming the section.
 * BackgroundSymbolCheck runs the same check on one worker thread: `add` queues symbols under a
 * mutex, the worker reads them one at a time outside the lock, the first refusal empties the queue
 * and blocks further adds, and `verdict` waits until nothing is queued or being read.
 */
#include "quillet/print/SymbolCheck.h"

#include "quillet/print/Barcode.h"
#include "quillet/print/PageSurface.h"

#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace quillet::print {

namespace {

// The rectangles a symbol fills, drawn through a page surface with its top-left corner at
// (kReadBackQuietTwips, -kReadBackQuietTwips): its modules fall on the same twips relative to that
// corner as on the page.
std::vector<DrawnItem> symbolFills(const DrawnSymbol& symbol)
{
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    // Page y is negative downward, so placing the top at -kReadBackQuietTwips leaves a quiet zone
    // above; drawnSymbolImage negates y to turn it into rows.
    drawSymbol(surface, SymbolText { symbol.text, symbol.segment, symbol.segments, symbol.fileId },
        kReadBackQuietTwips, -kReadBackQuietTwips);
    surface.finish();
    return items;
}

QString refusal(const DrawnSymbol& symbol)
{
    QString which = sectionFacts(symbol.section).number;
    // `segment` is zero-based, so segment 1 of 3 is named as "2 из 3"; a single-part symbol is
    // named by section alone.
    if (symbol.segments > 1)
        which += QStringLiteral(" (штрих-код %1 из %2)").arg(symbol.segment + 1).arg(symbol.segments);
    return QStringLiteral("Штрих-код раздела %1 не читается так, как записан. Справка не напечатана; "
                          "обратитесь к администратору.")
        .arg(which);
}

} // namespace

QImage drawnSymbolImage(const DrawnSymbol& symbol, int dotsPerInch)
{
    // Twips are 1/1440 inch: at 300 dpi one twip is about 0.208 px, so the 360-twip quiet zone is
    // 75 px on each side.
    const double twipsToPixels = dotsPerInch / 1440.0;
    const int width = qRound((symbol.right - symbol.left + 2 * kReadBackQuietTwips) * twipsToPixels);
    const int height = qRound((symbol.top - symbol.bottom + 2 * kReadBackQuietTwips) * twipsToPixels);
    QImage image(width, height, QImage::Format_Grayscale8);
    // A size Qt cannot allocate gives a null image, which is returned without drawing.
    if (image.isNull())
        return image;
    // 0.0254 m per inch; logicalDpiX below is derived from these dots per meter, so `scale`
    // matches twipsToPixels up to rounding.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);

    // Each rectangle is set black as a painter without antialiasing fills it on this image: mapped
    // to pixels at the image's own resolution, then each edge rounded to the nearest pixel.
    const double scale = image.logicalDpiX() / 1440.0;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const DrawnItem& fill : symbolFills(symbol)) {
        if (fill.kind != DrawnItem::Kind::Fill)
            continue;
        const double x = scale * fill.x1;
        // Negating y1, the rectangle's top, gives its row offset, and y1 - y2 is its height. For
        // example, a top at -360 twips lands on row 75 at 300 dpi.
        const double y = scale * -fill.y1;
        // Each edge is rounded on its own and then clamped to the image. A rectangle partly
        // outside is cut off, and a sliver narrower than half a pixel can vanish when both edges
        // round to the same pixel.
        const int left = std::clamp(qRound(x), 0, width);
        const int right = std::clamp(qRound(x + scale * (fill.x2 - fill.x1)), 0, width);
        const int top = std::clamp(qRound(y), 0, height);
        const int bottom = std::clamp(qRound(y + scale * (fill.y1 - fill.y2)), 0, height);
        // When rounding leaves no width (left >= right), the row loop does not run at all.
        for (int row = top; row < bottom && left < right; ++row)
            std::memset(bits + row * stride + left, 0, size_t(right - left));
    }
    return image;
}

ReadSymbol readBackSymbol(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch)
{
    return reader(drawnSymbolImage(symbol, dotsPerInch));
}

QString checkSymbolReadBack(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch)
{
    const ReadSymbol read = readBackSymbol(symbol, reader, dotsPerInch);
    // Only symbols in several parts must read back the same segment and count; for a single-part
    // symbol those fields are not compared.
    const bool sequenceRight
        = symbol.segments == 1 || (read.segment == symbol.segment && read.segments == symbol.segments);
    // An empty read, when no symbol is found, differs from any non-empty text and so is refused.
    return read.text == symbol.text && sequenceRight ? QString() : refusal(symbol);
}

QString checkSymbolsReadBack(const QList<DrawnSymbol>& symbols, const SymbolReader& reader, int dotsPerInch)
{
    // Stops at the first refusal, so later symbols are never read.
    for (const DrawnSymbol& symbol : symbols)
        if (QString refused = checkSymbolReadBack(symbol, reader, dotsPerInch); !refused.isEmpty())
            return refused;
    return {};
}

struct BackgroundSymbolCheck::Shared {
    SymbolReader reader;
    int dotsPerInch = kCheckDotsPerInch;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<DrawnSymbol> waiting;
    // Lets `verdict` tell an empty queue apart from one whose last symbol is still being read.
    bool reading = false; // a symbol taken from `waiting` is being read
    bool stopped = false;
    QString refused; // the first symbol that did not read back

    void work()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // `stopped` is tested before the queue, so symbols still waiting at destruction are
            // left unread.
            changed.wait(lock, [this] { return stopped || !waiting.empty(); });
            if (stopped)
                return;
            const DrawnSymbol symbol = std::move(waiting.front());
            waiting.pop_front();
            reading = true;
            // The lock is released during the read so that `add` and `verdict` are not held up by
            // a slow reader.
            lock.unlock();
            QString verdict;
            try {
                verdict = checkSymbolReadBack(symbol, reader, dotsPerInch);
            } catch (...) {
                // An exception from the reader becomes a refusal rather than ending the worker
                // thread.
                verdict = refusal(symbol); // a reader that fails reads nothing
            }
            lock.lock();
            reading = false;
            if (!verdict.isEmpty() && refused.isEmpty()) {
                // One refusal stops the print: the symbols after it need not be read.
                refused = verdict;
                waiting.clear();
            }
            // `verdict` and the worker wait on this same condition variable with different
            // predicates, so both must be woken.
            changed.notify_all();
        }
    }
};

BackgroundSymbolCheck::BackgroundSymbolCheck(SymbolReader reader, int dotsPerInch)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->reader = std::move(reader);
    m_shared->dotsPerInch = dotsPerInch;
    // The thread holds its own copy of the shared state, so the state outlives the object's
    // members until the thread ends.
    m_worker = std::thread([shared = m_shared] { shared->work(); });
}

BackgroundSymbolCheck::~BackgroundSymbolCheck()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // Setting `stopped` under the lock guarantees the worker sees it, whether it is waiting or
        // in a read; join then waits for that read to finish.
        m_shared->stopped = true;
    }
    m_shared->changed.notify_all();
    m_worker.join();
}

void BackgroundSymbolCheck::add(const DrawnSymbol& symbol)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // After a refusal the verdict is already decided, so new symbols are dropped.
        if (!m_shared->refused.isEmpty())
            return;
        m_shared->waiting.push_back(symbol);
    }
    m_shared->changed.notify_all();
}

QString BackgroundSymbolCheck::verdict()
{
    std::unique_lock lock(m_shared->mutex);
    // After a refusal, the cleared queue and the finished read satisfy this at once. With nothing
    // ever added it returns an empty string immediately.
    m_shared->changed.wait(lock, [this] { return m_shared->waiting.empty() && !m_shared->reading; });
    return m_shared->refused;
}

} // namespace quillet::print
