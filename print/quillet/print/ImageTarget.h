#pragma once

#include "quillet/print/PageSurface.h"

#include <QImage>
#include <QList>
#include <QPainter>

#include <memory>

namespace quillet::print {

// Pages drawn into images: A4 at the given resolution, white, with the printable area a quarter
// of an inch inside the paper's edges as in the PDF. For previews and for reading the barcodes
// back in tests.
class ImageTarget : public PageTarget {
public:
    explicit ImageTarget(int dotsPerInch = 300);
    ~ImageTarget() override;

    QPainter* startPage(int index) override;
    void finish() override;

    const QList<QImage>& pages() const { return m_pages; }

private:
    int m_dpi;
    QList<QImage> m_pages;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace quillet::print
