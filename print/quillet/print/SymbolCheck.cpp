#include "quillet/print/SymbolCheck.h"

#include "quillet/print/Barcode.h"
#include "quillet/print/PageSurface.h"

#include <QImage>
#include <QPainter>

#include <memory>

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

} // namespace

ReadSymbol readBackSymbol(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch)
{
    SymbolImage image(symbol, dotsPerInch);
    {
        PageSurface surface(&image);
        DrawSymbol(surface, SymbolText{symbol.text, symbol.segment, symbol.segments, symbol.fileId}, kQuietTwips,
                   -kQuietTwips);
        surface.finish();
    }
    return reader(image.image());
}

QString checkSymbolsReadBack(const QList<DrawnSymbol>& symbols, const SymbolReader& reader, int dotsPerInch)
{
    for (const DrawnSymbol& symbol : symbols) {
        const ReadSymbol read = readBackSymbol(symbol, reader, dotsPerInch);
        const bool sequenceRight = symbol.segments == 1 || (read.segment == symbol.segment && read.segments == symbol.segments);
        if (read.text != symbol.text || !sequenceRight) {
            QString which = sectionFacts(symbol.section).number;
            if (symbol.segments > 1)
                which += QStringLiteral(" (штрих-код %1 из %2)").arg(symbol.segment + 1).arg(symbol.segments);
            return QStringLiteral("Штрих-код раздела %1 не читается так, как записан. Справка не напечатана; "
                                  "сообщите об ошибке разработчикам.")
                .arg(which);
        }
    }
    return {};
}

} // namespace quillet::print
