#pragma once

#include "quillet/print/PageSurface.h"
#include "quillet/print/PrintContext.h"

#include <QStringList>

#include <array>

namespace quillet::print {

// Page geometry, in twips.
inline constexpr int kDefaultRight = 11150;
// The printable area: A4 a quarter of an inch inside the paper's edges.
inline constexpr int kPrintableRight = 11185;
inline constexpr int kPrintableBottom = -16117;
// What a page holds above its footer: nothing of a section is drawn below this y.
inline constexpr int kContentBottom = -15700;
// The footer: the version and the name on one line, the print stamp under it.
inline constexpr int kFooterTop = -15750;
inline constexpr int kStampTop = -15930;
inline constexpr int kDefaultBottom = -16800;
inline constexpr int kRightGap = 20;
inline constexpr int kCellLineEstimate = 202;
inline constexpr int kTableUsedLimit = -15500;
inline constexpr int kFooterRight = 11000;
inline constexpr int kShrinkWidth = 8460;

inline const QString kTimes = QStringLiteral("Times New Roman");
inline const QString kSeparator = QStringLiteral("--------------------------------------");

using CentredColumns = std::array<int, 3>; // zero-based column indexes, -1 for none
inline constexpr CentredColumns kNoCentredColumns { -1, -1, -1 };

// How a text sits in its box.
struct TextBoxOptions {
    // Left and Centre wrap within the box; Right is one line ending 20 twips left of the box's
    // right edge.
    Alignment alignment = Alignment::Left;
    int weight = 0; // 0 default, 700 bold
    bool singleLine = false; // one line from `left`, never wrapped
    // The font is made smaller point by point (down to 1 point) until the text takes no more than
    // this many lines of the box (0: as many as it needs). A fixed line of the layout is 1.
    int fitLines = 0;
    bool grey = false;
};

// A text in a box from `left` to `right` (0: the default right edge). Wrapped text returns its
// height (positive); the single-line modes return the negated height.
int drawTextBox(PageSurface& surface, const QString& face, int size, const QString& text, int left, int top,
    int right, const TextBoxOptions& options);
int drawWrappedText(PageSurface& surface, const QString& face, int size, const QString& text, int left,
    int top, bool shrinkToFit);
int drawTextLine(PageSurface& surface, const QString& face, int size, const QString& text, int left, int top,
    bool shrinkToFit);
// Lines separated by ";" one under the other (with `doubleSpacing`, two lines apart and the
// following lines at x 800); every line wider than 8460 twips makes all of them 2 points smaller.
// Returns the y below the last line.
int drawMultiLineText(PageSurface& surface, const QString& face, int size, const QString& text, int left,
    int top, int right, Alignment alignment, int weight, bool doubleSpacing);
void drawLine(PageSurface& surface, int x1, int y1, int x2, int y2);

// The text box of a table cell starts this far right of the cell's left border and ends this far
// left of its right border.
inline constexpr int kCellInset = 70;

inline constexpr int kTwipsPerPoint = 20;
// A value longer than this is text, wrapped as text.
inline constexpr int kLongestWholeValue = 40;
// An account number is made no smaller than 8 points before it is broken after a hyphen.
inline constexpr int kSmallestValueFont = 8 * kTwipsPerPoint;

// One printed line of a data cell, in the font it is drawn in, and its width in that font.
struct CellLine {
    QString text;
    FontSpec font;
    int width = 0;
};
// How one line of a data cell's text is printed in a column `width` twips wide (the inset
// included): wrapped between words; but a value that is copied digit by digit (an amount, a date,
// an area, an account number) is never broken inside: too wide, it is drawn smaller, and an account
// number that would be too small is broken only after a hyphen.
QList<CellLine> layoutCellLine(
    const PageSurface& surface, const FontSpec& font, const QString& line, int width);

// The lines one line of a data cell's text takes in a column `width` twips wide (the inset
// included), drawn in `font`: at least one, as an empty line keeps its place.
int cellTextLines(const PageSurface& surface, const FontSpec& font, const QString& line, int width);

// A table row laid out in the surface's current font, every cell wrapped once: each line with its
// place (from the row's top-left corner) and width, the cells' borders and the row's height.
struct RowLayout {
    struct Text {
        QString text;
        FontSpec font;
        int x = 0;
        int top = 0;
        int width = 0;
    };
    QList<Text> texts;
    QList<int> widths; // of the cells drawn, left to right
    int height = 0; // positive
};
RowLayout layoutTableRow(const PageSurface& surface, const QStringList& cells, const QList<int>& widths,
    int defaultAlignment, int inset, int topOffset, bool header, const CentredColumns& centred);
// Draws a laid-out row with its top-left corner at (left, top); returns its height, negative.
int drawTableRow(PageSurface& surface, const RowLayout& row, int left, int top);
// One table row in the surface's current font, laid out and drawn; returns its height, negative.
int drawTableRow(PageSurface& surface, int left, int top, const QStringList& cells, const QList<int>& widths,
    int defaultAlignment, int inset, int topOffset, bool header, const CentredColumns& centred);
// The caption row, the row of column numbers, then the data rows, breaking pages where a row
// would not fit (a row taller than a page is split between its lines) and repeating the captions
// and the numbers at the top of every further page; returns the y below the table.
int drawTable(PrintContext& context, PageSurface& surface, int top, int left, const QStringList& captions,
    const QList<int>& widths, const QList<QStringList>& rows, const CentredColumns& centred);

// The version, the person's name and the print stamp at the foot of the page.
void drawPageFooter(PrintContext& context, PageSurface& surface);

// "Surname Name Patronymic, dd.mm.yyyy"
QString declarantCaption(const TitlePage& title);
// "dd.MM.yyyy HH:mm:ss"
QString printStamp(const QDateTime& time);
// The number of ";" plus one.
int countCellLines(const QString& text);
// The lines of a cell or multi-line text: ";" starts a new line, a final ";" adds none.
QStringList splitCellLines(const QString& text);

// A page break inside a section: the footer, the end of the page, and the top of the next.
int pageBreak(PrintContext& context, PageSurface& surface);

} // namespace quillet::print
