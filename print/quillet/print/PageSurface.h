#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace quillet::print {

// A font as the pages ask for it: a face, a cell height in twips (ascent plus descent; a font of
// N points has a cell height of 20 x N) and a weight (0 default, 700 bold).
struct FontSpec {
    QString face = QStringLiteral("Times New Roman");
    int cellHeight = 200;
    int weight = 0;

    bool operator==(const FontSpec&) const = default;
};

// The base font of every print run: "Times New Roman" with a 200-twip cell.
inline const FontSpec kBaseFont {};

FontSpec pointFont(double points, int weight = 0, const QString& face = QStringLiteral("Times New Roman"));

// What a surface drew, for tests and for looking at a layout without paper.
struct DrawnItem {
    enum class Kind { Text, Line, Rect, Fill, PageEnd };
    Kind kind = Kind::Text;
    int page = 0; // 0-based page it was drawn on
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // text: left, top, right (left + width), bottom (top - height)
    QString text;
    FontSpec font;
    bool grey = false;
};

struct Extent {
    int width = 0;
    int height = 0; // the font's cell height
};

enum class Alignment { Left = 0, Centre = 1, Right = 2 };

// One line of a wrapped text and its width, as measure() gives it.
struct WrappedLine {
    QString text;
    int width = 0;
};
using WrappedLines = QList<WrappedLine>;

// Where a surface's pages go: a PDF file, a printer, or images. Each page is painted with the
// painter that startPage returns, in device pixels, top-left origin at the printable area.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    // The painter for page `index` (0-based); null when the page cannot be started.
    virtual QPainter* startPage(int index) = 0;
    // Called once after the last page.
    virtual void finish() { }
};

// The page in the coordinate system every page printer uses: one unit is one twip, x grows to
// the right and y upwards from the top-left corner of the printable area, so every position on a
// page has y <= 0. This is the one place where that y is turned into the painter's downward y.
//
// A surface measures text with the same fonts and metrics whatever it draws on, so a measuring
// pass (no painter) gives the same extents as the printing pass. It draws on a painter when it has
// one (a PDF writer, a printer, an image) and records what it draws when it has a recorder.
class PageSurface {
public:
    // `target` may be null (a measuring surface); its devices may have any resolution.
    // `recorder` may be null. Neither is owned.
    explicit PageSurface(PageTarget* target = nullptr, std::vector<DrawnItem>* recorder = nullptr);
    ~PageSurface();
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;

    // The font that table cells and measurements use ("selected into the device"); returns the
    // previous one.
    FontSpec selectFont(const FontSpec& font);
    const FontSpec& currentFont() const { return m_font; }

    // The width of one line of text and the font's cell height.
    Extent measure(const FontSpec& font, const QString& text) const;
    Extent measure(const QString& text) const { return measure(m_font, text); }

    // The lines the text takes when it is broken between words to fit `width` (a word wider than
    // the width is broken between characters, so nothing is lost past the edge). An empty text
    // has no lines.
    QStringList wrapLines(const FontSpec& font, const QString& text, int width) const;
    // The same lines with their widths, for a text laid out once and then placed and drawn.
    WrappedLines wrap(const FontSpec& font, const QString& text, int width) const;

    // One line with its top-left corner at (x, top).
    void drawTextLine(const FontSpec& font, int x, int top, const QString& text, bool grey = false);
    // The same for a line whose width is known already (it must be what measure() gives).
    void drawTextLine(const FontSpec& font, int x, int top, const QString& text, int width, bool grey);
    // The text broken into lines in the box left..right from `top` down, each line left-aligned or
    // centred; returns the height of the lines (positive). With `draw` false it only measures.
    int drawWrapped(const FontSpec& font, int left, int top, int right, Alignment alignment,
        const QString& text, bool grey = false, bool draw = true);
    // Lines wrapped already, drawn as drawWrapped draws them; returns their height.
    int drawLines(const FontSpec& font, int left, int top, int right, Alignment alignment,
        const WrappedLines& lines, bool grey = false);

    void drawLine(int x1, int y1, int x2, int y2);
    // The outline of the rectangle between the two corners (neighbouring cells share borders).
    void drawRectangle(int left, int top, int right, int bottom);
    // A black rectangle covering x left..left + width and y top..top - height.
    void fillRect(int left, int top, int width, int height);

    // Ends the current page; the next thing drawn starts a new one. A document always ends with
    // its last page ended, and no empty page is ever made.
    void endPage();
    // Pages that received something.
    int pageCount() const { return m_pagesStarted; }
    // The 0-based page that the next thing drawn goes on.
    int currentPage() const { return m_pageOpen ? m_pagesStarted - 1 : m_pagesStarted; }

    // Ends the last page and tells the target the document is complete.
    void finish();
    // Neither draws nor records anything: a surface of a pass that only measures.
    bool measuresOnly() const { return !m_target && !m_recorder; }

private:
    // The painter of the open page, starting a page first if needed; null when measuring.
    QPainter* beginDrawing();
    void record(DrawnItem item);
    QFont deviceFont(const FontSpec& font) const;
    void setPainterFont(const FontSpec& font);
    // Paints the rectangles filled since anything else was drawn.
    void paintFills();
    WrappedLines wrapMeasuringLines(const FontSpec& font, const QString& text, int width) const;

    PageTarget* m_target;
    QPainter* m_painter = nullptr;
    std::vector<DrawnItem>* m_recorder;
    FontSpec m_font = kBaseFont;
    QList<QRectF> m_fills;
    struct DeviceFont {
        FontSpec requested; // face, size and weight as the statement asks for them
        int dpi = 0;
        QFont font;
    };
    std::vector<DeviceFont> m_deviceFonts;
    std::optional<FontSpec> m_painterFont; // the font the painter of the open page holds
    int m_pagesStarted = 0;
    bool m_pageOpen = false;
};

// The font Qt resolves for a face at a cell height, measured at 1440 dots per inch: its pixel
// size is the one whose ascent plus descent equals the cell height.
QFont metricsFont(const FontSpec& font);
// The family that "Times New Roman" resolves to; every width of the layout depends on it being
// metric-compatible (Liberation Serif).
QString resolvedFamily(const QString& face);

} // namespace quillet::print
