#include "quillet/print/SymbolCheck.h"

#include "quillet/print/Barcode.h"
#include "quillet/print/PageSurface.h"

#include <QImage>
#include <QPainter>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace quillet::print {

namespace {

// Around a symbol: more than the two modules of quiet zone a reader needs.
constexpr int kQuietTwips = 360;

// One image just large enough for a symbol and its quiet zone; the symbol is drawn with its
// top-left corner at (kQuietTwips, -kQuietTwips). Its modules fall on the same twips relative to
// that corner as on the page.
class SymbolImage : public PageTarget {
public:
    SymbolImage(const DrawnSymbol& symbol, int dotsPerInch)
    {
        const double scale = dotsPerInch / 1440.0;
        const int width = qRound((symbol.right - symbol.left + 2 * kQuietTwips) * scale);
        const int height = qRound((symbol.top - symbol.bottom + 2 * kQuietTwips) * scale);
        m_image = QImage(width, height, QImage::Format_Grayscale8);
        const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
        m_image.setDotsPerMeterX(dotsPerMeter);
        m_image.setDotsPerMeterY(dotsPerMeter);
        m_image.fill(Qt::white);
    }

    QPainter* startPage(int) override
    {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        return m_painter.get();
    }

    void finish() override { m_painter.reset(); }

    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

QString refusal(const DrawnSymbol& symbol)
{
    QString which = sectionFacts(symbol.section).number;
    if (symbol.segments > 1)
        which += QStringLiteral(" (штрих-код %1 из %2)").arg(symbol.segment + 1).arg(symbol.segments);
    return QStringLiteral("Штрих-код раздела %1 не читается так, как записан. Справка не напечатана; "
                          "сообщите об ошибке разработчикам.")
        .arg(which);
}

} // namespace

ReadSymbol readBackSymbol(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch)
{
    SymbolImage image(symbol, dotsPerInch);
    {
        PageSurface surface(&image);
        DrawSymbol(surface, SymbolText { symbol.text, symbol.segment, symbol.segments, symbol.fileId },
            kQuietTwips, -kQuietTwips);
        surface.finish();
    }
    return reader(image.image());
}

QString checkSymbolReadBack(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch)
{
    const ReadSymbol read = readBackSymbol(symbol, reader, dotsPerInch);
    const bool sequenceRight
        = symbol.segments == 1 || (read.segment == symbol.segment && read.segments == symbol.segments);
    return read.text == symbol.text && sequenceRight ? QString() : refusal(symbol);
}

QString checkSymbolsReadBack(const QList<DrawnSymbol>& symbols, const SymbolReader& reader, int dotsPerInch)
{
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
    bool reading = false; // a symbol taken from `waiting` is being read
    bool stopped = false;
    QString refused; // the first symbol that did not read back

    void work()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopped || !waiting.empty(); });
            if (stopped)
                return;
            const DrawnSymbol symbol = std::move(waiting.front());
            waiting.pop_front();
            reading = true;
            lock.unlock();
            QString verdict;
            try {
                verdict = checkSymbolReadBack(symbol, reader, dotsPerInch);
            } catch (...) {
                verdict = refusal(symbol); // a reader that fails reads nothing
            }
            lock.lock();
            reading = false;
            if (!verdict.isEmpty() && refused.isEmpty()) {
                // One refusal stops the print: the symbols after it need not be read.
                refused = verdict;
                waiting.clear();
            }
            changed.notify_all();
        }
    }
};

BackgroundSymbolCheck::BackgroundSymbolCheck(SymbolReader reader, int dotsPerInch)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->reader = std::move(reader);
    m_shared->dotsPerInch = dotsPerInch;
    m_worker = std::thread([shared = m_shared] { shared->work(); });
}

BackgroundSymbolCheck::~BackgroundSymbolCheck()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
    }
    m_shared->changed.notify_all();
    m_worker.join();
}

void BackgroundSymbolCheck::add(const DrawnSymbol& symbol)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        if (!m_shared->refused.isEmpty())
            return;
        m_shared->waiting.push_back(symbol);
    }
    m_shared->changed.notify_all();
}

QString BackgroundSymbolCheck::verdict()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->waiting.empty() && !m_shared->reading; });
    return m_shared->refused;
}

} // namespace quillet::print
