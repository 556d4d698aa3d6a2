/*
 * Draws each page into its own white greyscale A4 image at the chosen resolution, kept in page
 * order; one painter works on the newest image until the next page starts or finish ends it, and
 * the destructor calls finish.
 */
#include "quillet/print/ImageTarget.h"

namespace quillet::print {

namespace {
constexpr double kA4WidthInches = 210.0 / 25.4;
constexpr double kA4HeightInches = 297.0 / 25.4;
constexpr double kMarginInches = 0.25;
} // namespace

ImageTarget::ImageTarget(int dotsPerInch)
    : m_dpi(dotsPerInch)
{ }

ImageTarget::~ImageTarget()
{
    finish();
}

QPainter* ImageTarget::startPage(int index)
{
    Q_UNUSED(index);
    // The previous painter is ended before another image is appended, since appending may move the
    // image it paints on.
    if (m_painter)
        m_painter->end();
    QImage page(qRound(kA4WidthInches * m_dpi), qRound(kA4HeightInches * m_dpi), QImage::Format_Grayscale8);
    // At 300 dpi this gives 11811, so the image reports 300 dots per inch to whoever scales twips
    // to pixels.
    const int dotsPerMeter = qRound(m_dpi / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    m_pages.append(page);
    m_painter = std::make_unique<QPainter>(&m_pages.last());
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    // The printable area starts a quarter of an inch inside the paper.
    m_painter->setViewport(
        qRound(kMarginInches * m_dpi), qRound(kMarginInches * m_dpi), page.width(), page.height());
    m_painter->setWindow(0, 0, page.width(), page.height());
    return m_painter.get();
}

void ImageTarget::finish()
{
    if (m_painter) {
        m_painter->end();
        // Reset so that a later finish, such as the destructor's, does nothing.
        m_painter.reset();
    }
}

} // namespace quillet::print
