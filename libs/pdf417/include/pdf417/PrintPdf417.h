#ifndef QUILLET_PDF417_PRINTPDF417_H
#define QUILLET_PDF417_PRINTPDF417_H

/* The C export of the barcode library: encode bytes as one PDF417 symbol (byte compaction,
 * 15 data columns, error-correction level 5) and draw it on a surface.
 *
 * Coordinates are page twips with y negative downwards: the top of the page is y = 0 and a point
 * 1 inch below it has y = -1440. */

#ifdef __cplusplus
extern "C" {
#endif

/* What printPDF4172 draws on. fillRect fills a rectangle in black: x from left to left + width,
 * y from top down to top - height (width > 0, height > 0). context is handed back unchanged.
 * Only the dark modules are drawn; the light ones are left as they are, so the symbol belongs on
 * a blank area. */
typedef struct Pdf417Surface {
    void* context;
    void (*fillRect)(void* context, int left, int top, int width, int height);
} Pdf417Surface;

/* Encodes `length` bytes at `data` and draws the symbol with its top-left corner at (x, y),
 * 3639 twips wide and 68 twips high per row.
 *
 * Returns the encoder's status when it is not 0: 1 when the input is longer than 1032 bytes
 * (also for a negative length, or a null `data` with a positive length), 2 when the codewords
 * leave no room for the error correction, 3 when they do not fill whole rows; nothing is drawn
 * then. Otherwise returns 0 when `surface` is null or has no fillRect (nothing is drawn), and
 * else draws the symbol and returns the negative height of its rows before stretching,
 * -40 x rows. A null `data` with length 0 is the empty input. Nothing is kept after the call. */
int printPDF4172(const unsigned char* data, int length, const Pdf417Surface* surface, int x, int y);

#ifdef __cplusplus
}
#endif

#endif
