#include "quillet/print/PageSurface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

namespace quillet::print {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kPointsPerInch = 72.0;

// Measurements are taken on a device of 1440 dots per inch, where one pixel is one twip.
const QImage& metricsDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kTwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont baseQFont(const FontSpec& wanted)
{
    QFont font(wanted.face);
    font.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    // Widths as the layout was designed: outline metrics, no hinting, no kerning.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Pixel size per twip of cell height for a face and weight: the font's ascent plus descent
// divided by its pixel size, measured once at a large size.
double cellPerPixel(const FontSpec& wanted)
{
    static QHash<QString, double> cache;
    const QString key = wanted.face + u'/' + QString::number(wanted.weight >= 700);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont font = baseQFont(wanted);
    const double referencePixels = 1000.0;
    font.setPointSizeF(referencePixels * kPointsPerInch / kTwipsPerInch);
    const QFontMetricsF metrics(font, &metricsDevice());
    const double ratio = (metrics.ascent() + metrics.descent()) / referencePixels;
    cache.insert(key, ratio);
    return ratio;
}

double pixelSizeOf(const FontSpec& wanted)
{
    return wanted.cellHeight / cellPerPixel(wanted);
}

} // namespace

FontSpec pointFont(double points, int weight, const QString& face)
{
    return FontSpec{face, int(std::lround(points * 20.0)), weight};
}

QFont metricsFont(const FontSpec& wanted)
{
    QFont font = baseQFont(wanted);
    font.setPointSizeF(pixelSizeOf(wanted) * kPointsPerInch / kTwipsPerInch);
    return font;
}

namespace {

// The metrics of a requested font, made once: a statement measures thousands of texts in a handful of
// fonts. One cache per thread, as fonts are.
const QFontMetricsF& metricsFor(const FontSpec& font)
{
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.face + u'/' + QString::number(font.cellHeight) + u'/' + QString::number(font.weight);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(metricsFont(font), &metricsDevice()));
    return **it;
}

} // namespace

QString resolvedFamily(const QString& face)
{
    return QFontInfo(metricsFont(FontSpec{face, 200, 0})).family();
}

PageSurface::PageSurface(PageTarget* target, std::vector<DrawnItem>* recorder)
    : m_target(target)
    , m_recorder(recorder)
{
}

PageSurface::~PageSurface() = default;

FontSpec PageSurface::selectFont(const FontSpec& font)
{
    const FontSpec previous = m_font;
    m_font = font;
    return previous;
}

Extent PageSurface::measure(const FontSpec& font, const QString& text) const
{
    const QFontMetricsF& metrics = metricsFor(font);
    return {int(std::lround(metrics.horizontalAdvance(text))), font.cellHeight};
}

QStringList PageSurface::wrapLines(const FontSpec& font, const QString& text, int width) const
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const QFontMetricsF& metrics = metricsFor(font);
    auto fits = [&](const QString& s) { return std::lround(metrics.horizontalAdvance(s)) <= width; };

    QString line;
    bool lineStarted = false;
    for (const QString& word : text.split(u' ')) {
        const QString candidate = lineStarted ? line + u' ' + word : word;
        if (fits(candidate)) {
            line = candidate;
            lineStarted = true;
            continue;
        }
        if (lineStarted)
            lines.append(line);
        // A word wider than the box is broken between characters rather than cut off.
        QString rest = word;
        while (rest.size() > 1 && !fits(rest)) {
            qsizetype n = rest.size() - 1;
            while (n > 1 && !fits(rest.left(n)))
                --n;
            lines.append(rest.left(n));
            rest = rest.mid(n);
        }
        line = rest;
        lineStarted = true;
    }
    if (lineStarted)
        lines.append(line);
    return lines;
}

QFont PageSurface::deviceFont(const FontSpec& wanted) const
{
    QFont font = baseQFont(wanted);
    // The painter is scaled so that one unit is one twip; Qt turns points into pixels with the
    // device's own resolution, so the point size is chosen to give the pixel size in twips.
    const double deviceDpi = m_painter->device()->logicalDpiY();
    font.setPointSizeF(pixelSizeOf(wanted) * kPointsPerInch / deviceDpi);
    return font;
}

QPainter* PageSurface::beginDrawing()
{
    if (!m_pageOpen) {
        m_pageOpen = true;
        const int index = m_pagesStarted++;
        if (m_target) {
            m_painter = m_target->startPage(index);
            if (m_painter) {
                const double pixelsPerTwip = m_painter->device()->logicalDpiX() / kTwipsPerInch;
                // Only the world transform: a target's viewport (the printable area's offset on an
                // image) stays as the target set it.
                m_painter->setWorldTransform(QTransform::fromScale(pixelsPerTwip, pixelsPerTwip));
            }
        }
    }
    return m_painter;
}

void PageSurface::record(DrawnItem item)
{
    if (!m_recorder)
        return;
    item.page = m_pagesStarted - 1;
    m_recorder->push_back(std::move(item));
}

namespace {

QPen hairline()
{
    QPen pen(Qt::black);
    pen.setWidthF(1.0); // one twip
    return pen;
}

} // namespace

void PageSurface::drawTextLine(const FontSpec& font, int x, int top, const QString& text, bool grey)
{
    if (text.isEmpty())
        return;
    QPainter* painter = beginDrawing();
    const Extent extent = measure(font, text);
    record({DrawnItem::Kind::Text, 0, x, top, x + extent.width, top - extent.height, text, font, grey});
    if (painter) {
        const QFontMetricsF& metrics = metricsFor(font);
        painter->setFont(deviceFont(font));
        painter->setPen(grey ? QColor(192, 192, 192) : QColor(Qt::black));
        painter->drawText(QPointF(x, -top + metrics.ascent()), text);
    }
}

int PageSurface::drawWrapped(const FontSpec& font, int left, int top, int right, Alignment alignment,
                             const QString& text, bool grey, bool draw)
{
    const int width = right - left;
    const QStringList lines = wrapLines(font, text, width);
    const int lineHeight = font.cellHeight;
    if (draw) {
        int y = top;
        for (const QString& line : lines) {
            int x = left;
            if (alignment == Alignment::Centre)
                x = left + (width - measure(font, line).width) / 2;
            else if (alignment == Alignment::Right)
                x = right - measure(font, line).width;
            drawTextLine(font, x, y, line, grey);
            y -= lineHeight;
        }
    }
    return int(lines.size()) * lineHeight;
}

void PageSurface::drawLine(int x1, int y1, int x2, int y2)
{
    QPainter* painter = beginDrawing();
    record({DrawnItem::Kind::Line, 0, x1, y1, x2, y2, {}, {}, false});
    if (painter) {
        painter->setPen(hairline());
        painter->drawLine(QPointF(x1, -y1), QPointF(x2, -y2));
    }
}

void PageSurface::drawRectangle(int left, int top, int right, int bottom)
{
    QPainter* painter = beginDrawing();
    record({DrawnItem::Kind::Rect, 0, left, top, right, bottom, {}, {}, false});
    if (painter) {
        painter->setPen(hairline());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(QPointF(left, -top), QPointF(right, -bottom)));
    }
}

void PageSurface::fillRect(int left, int top, int width, int height)
{
    QPainter* painter = beginDrawing();
    record({DrawnItem::Kind::Fill, 0, left, top, left + width, top - height, {}, {}, false});
    if (painter)
        painter->fillRect(QRectF(left, -top, width, height), Qt::black);
}

void PageSurface::endPage()
{
    if (!m_pageOpen)
        return;
    record({DrawnItem::Kind::PageEnd, 0, 0, 0, 0, 0, {}, {}, false});
    m_pageOpen = false;
    m_painter = nullptr;
}

void PageSurface::finish()
{
    endPage();
    if (m_target)
        m_target->finish();
}

} // namespace quillet::print
