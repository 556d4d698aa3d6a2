#pragma once

#include <QImage>

// Pages become 8-bit grey once, before the symbol finder reads them: a PDF page is rendered in
// grey levels with transparent paper, and most scans are grey already. Qt's own conversion goes
// through colour management for every pixel (a third of the work of reading a printed page); the
// pages that come grey (every pixel with red, green and blue alike) are converted here by a table
// of what Qt makes of each pixel value, with the same result to the bit.

namespace quillet::scan {

enum class Transparency {
    Ignored, // as Qt converts: the colour of a transparent pixel counts as it is
    Paper, // transparent parts are white paper (a PDF page renders on a transparent background)
};

// Writes `image` as 8-bit grey into `into`, whose pixels are reused when it has the size and
// format already and nothing else shares it. The result is what
// `image.convertToFormat(QImage::Format_Grayscale8)` gives, after drawing the image on white
// when `transparency` is Paper.
void convertToGrey(const QImage& image, QImage& into, Transparency transparency = Transparency::Ignored);

inline QImage toGrey(const QImage& image, Transparency transparency = Transparency::Ignored)
{
    QImage grey;
    convertToGrey(image, grey, transparency);
    return grey;
}

} // namespace quillet::scan
