/*
 * Encodes a byte buffer as a PDF417 symbol and draws each bar through the caller's fillRect
 * callback, placed at page position (x, y). A failure comes back as a status code.
 */
#include "pdf417/PrintPdf417.h"

#include "pdf417/Pdf417.h"

using namespace quillet::pdf417;

extern "C" int printPDF4172(const unsigned char* data, int length, const Pdf417Surface* surface, int x, int y)
{
    if (length < 0 || (data == nullptr && length > 0))
        return static_cast<int>(Status::InputTooLong);
    const Symbol symbol = encode(std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)));
    if (symbol.status != Status::Ok)
        return static_cast<int>(symbol.status);
    if (surface == nullptr || surface->fillRect == nullptr)
        return 0;

    const Placement placement { x, y };
    for (const Rect& rect : offscreenRectangles(symbol)) {
        const Rect page = mapToPage(rect, placement);
        if (page.width > 0 && page.height > 0)
            surface->fillRect(surface->context, page.left, page.top, page.width, page.height);
    }
    // On success the result is the symbol's offscreen height, which is negative because rows run
    // downward from the origin.
    return offscreenHeight(symbol.rows);
}
