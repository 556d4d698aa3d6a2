#pragma once

#include <QImage>

// Restoring a hard scan before it is read again: the filters that mend what offices' scanners and
// phones do to a printed symbol. Each takes and gives an 8-bit grey image.

namespace quillet::scan {

// A median of five pixels down each column: removes isolated black and white specks and keeps
// every bar of a symbol standing upright, however narrow.
QImage removeSpecks(const QImage& grey);

// Divides out the paper's light (its brightness measured over `window` pixels, well wider than a
// bar) and stretches what is left to the full range: faint ink, grey paper and light falling off
// towards one edge all come out black on white.
QImage flattenLight(const QImage& grey, int window);

// Sauvola's local threshold over `window` pixels: black or white by the local mean and spread,
// for ink whose contrast changes across the symbol.
QImage localThreshold(const QImage& grey, int window);

// Undoes a Gaussian blur of `sigma` pixels (Richardson–Lucy, a few iterations), after enlarging
// the image `scale` times so that the narrowest bars get pixels of their own.
QImage deblur(const QImage& grey, double sigma, double scale);

// Unsharp masking: the image plus `amount` times what a Gaussian blur of `sigma` pixels takes
// away; narrow bars run together by blur stand apart again.
QImage sharpen(const QImage& grey, double sigma, double amount);

// Share of the sampled pixels that stand out from both neighbours on their row: specks of a
// noisy scan, next to none on a clean one.
double speckleShare(const QImage& grey);

// The blur of the edge from paper into a bar that starts at `x` on row `y`, as a Gaussian's sigma
// in pixels, from the width of its 10–90 % rise; 0 when the row gives no clean edge there.
double edgeSpread(const QImage& grey, int x, int y, double module);

} // namespace quillet::scan
