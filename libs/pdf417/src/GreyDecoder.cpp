// The grey-level reader of one symbol: start and stop patterns on every pixel line, each row's
// left and right ends known from its row indicators, the row sampled between them and its pixel
// lines averaged, codewords decided by correlation with the patterns as the scan's blur shows
// them, Reed–Solomon with the least certain codewords erased.

#include "pdf417/GreyDecoder.h"

#include "PatternTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>

namespace quillet::pdf417 {

namespace {

constexpr int kValues = 929;
constexpr int kWidth = 17; // modules of a symbol character

// ---- Expected grey profiles ----------------------------------------------------------------

// The blur levels the patterns are modelled at: a Gaussian's sigma in modules, the sampling's own
// spread included.
constexpr std::array<double, 5> kBlurs { 0.15, 0.35, 0.55, 0.75, 0.95 };

// What a module's mean darkness becomes, at module distance d from a dark module (d in -20..20).
std::array<double, 41> blurWeights(double sigma)
{
    std::array<double, 41> w {};
    const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    for (int d = -20; d <= 20; ++d) {
        double sum = 0;
        // The module is sampled at three points across it (see below).
        for (const double s : { 1.0 / 6, 0.5, 5.0 / 6 })
            sum += phi((d + 1 - s) / sigma) - phi((d - s) / sigma);
        w[size_t(d + 20)] = sum / 3;
    }
    return w;
}

// Zero-mean, unit-length expected profile of `bits` (1 dark) blurred by `sigma`; `from` and `count`
// pick the modules scored out of the whole context.
std::vector<float> profile(const std::vector<int>& bits, double sigma, size_t from, size_t count)
{
    const std::array<double, 41> w = blurWeights(sigma);
    std::vector<double> v(count, 0);
    for (size_t m = 0; m < count; ++m)
        for (size_t j = 0; j < bits.size(); ++j) {
            const int d = int(j) - int(m + from);
            if (bits[j] && d >= -20 && d <= 20)
                v[m] += w[size_t(d + 20)];
        }
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(count);
    double norm = 0;
    for (double& x : v) {
        x -= mean;
        norm += x * x;
    }
    norm = norm > 0 ? std::sqrt(norm) : 1;
    std::vector<float> out(count);
    for (size_t m = 0; m < count; ++m)
        out[m] = float(v[m] / norm);
    return out;
}

// The 929 characters of the three clusters at one blur, module by module: t[cluster][m][value].
struct Characters {
    std::vector<float> t; // 3 × 17 × 929
    const float* module(int cluster, int m) const
    {
        return t.data() + (size_t(cluster) * kWidth + size_t(m)) * kValues;
    }
};

// The characters as they look between a space and a bar (`alone` false), or on paper alone, with
// what their neighbours spill into them taken out.
const Characters& characters(size_t blur, bool alone = false)
{
    static const std::array<Characters, 2 * kBlurs.size()> all = [] {
        std::array<Characters, 2 * kBlurs.size()> a;
        for (size_t b = 0; b < a.size(); ++b) {
            const size_t level = b % kBlurs.size();
            const int after = b < kBlurs.size() ? 1 : 0;
            a[b].t.assign(size_t(3) * kWidth * kValues, 0);
            for (int k = 0; k < 3; ++k)
                for (int v = 0; v < kValues; ++v) {
                    std::vector<int> bits { 0 };
                    const std::uint32_t pattern = detail::kSymbolCharacters[k][v];
                    for (int bit = 16; bit >= 0; --bit)
                        bits.push_back(int(pattern >> bit & 1u));
                    bits.push_back(after);
                    const std::vector<float> p = profile(bits, kBlurs[level], 1, kWidth);
                    for (int m = 0; m < kWidth; ++m)
                        a[b].t[(size_t(k) * kWidth + size_t(m)) * kValues + size_t(v)] = p[size_t(m)];
                }
        }
        return a;
    }();
    return all[blur + (alone ? kBlurs.size() : 0)];
}

// Runs of modules, bar first, to bits; `before` light modules first, `after` light ones last.
std::vector<int> runBits(std::initializer_list<int> runs, int before, int after)
{
    std::vector<int> bits(size_t(before), 0);
    int dark = 1;
    for (int r : runs) {
        bits.insert(bits.end(), size_t(r), dark);
        dark = 1 - dark;
    }
    bits.insert(bits.end(), size_t(after), 0);
    return bits;
}

// The start pattern with two quiet modules before it, the stop pattern with two after it.
constexpr int kQuiet = 2;
constexpr int kStopModules = 18;

struct Guides {
    std::vector<float> start[kBlurs.size()];
    std::vector<float> stop[kBlurs.size()];
};

const Guides& guides()
{
    static const Guides all = [] {
        Guides g;
        const std::vector<int> start = runBits({ 8, 1, 1, 1, 1, 1, 1, 3 }, kQuiet, 0);
        // The first module after the start pattern is a character's bar, the module before the
        // stop pattern a character's space.
        std::vector<int> startContext = start;
        startContext.push_back(1);
        std::vector<int> stopContext { 0 };
        const std::vector<int> stop = runBits({ 7, 1, 1, 3, 1, 1, 1, 2, 1 }, 0, kQuiet);
        stopContext.insert(stopContext.end(), stop.begin(), stop.end());
        for (size_t b = 0; b < kBlurs.size(); ++b) {
            g.start[b] = profile(startContext, kBlurs[b], 0, start.size());
            g.stop[b] = profile(stopContext, kBlurs[b], 1, stop.size());
        }
        return g;
    }();
    return all;
}

// ---- The image ----------------------------------------------------------------------------

struct Point {
    double x = 0;
    double y = 0;
};
Point operator+(Point a, Point b)
{
    return { a.x + b.x, a.y + b.y };
}
Point operator-(Point a, Point b)
{
    return { a.x - b.x, a.y - b.y };
}
Point operator*(double k, Point a)
{
    return { k * a.x, k * a.y };
}

// Darkness (255 − grey) by bilinear interpolation; outside the image, paper. Read upside down
// when `flipped`. Counts its samples against a budget.
struct Image {
    const GreyView& view;
    bool flipped;
    mutable double samples = 0;

    float at(double x, double y) const
    {
        ++samples;
        if (flipped) {
            x = view.width - 1 - x;
            y = view.height - 1 - y;
        }
        if (!(x >= 0 && y >= 0 && x <= view.width - 1 && y <= view.height - 1))
            return 0;
        const int x0 = std::min(int(x), view.width - 2 < 0 ? 0 : view.width - 2);
        const int y0 = std::min(int(y), view.height - 2 < 0 ? 0 : view.height - 2);
        const int x1 = std::min(x0 + 1, view.width - 1);
        const int y1 = std::min(y0 + 1, view.height - 1);
        const float fx = float(x - x0), fy = float(y - y0);
        const std::uint8_t* r0 = view.pixels + std::ptrdiff_t(y0) * view.stride;
        const std::uint8_t* r1 = view.pixels + std::ptrdiff_t(y1) * view.stride;
        const float top = float(r0[x0]) + fx * float(r0[x1] - r0[x0]);
        const float bottom = float(r1[x0]) + fx * float(r1[x1] - r1[x0]);
        return 255.0f - (top + fy * (bottom - top));
    }
    // A module's darkness: the mean of three samples across it, from `origin` along `step` (one
    // module) at module `u`.
    float module(Point origin, Point step, double u) const
    {
        float sum = 0;
        for (const double s : { 1.0 / 6, 0.5, 5.0 / 6 }) {
            const Point p = origin + (u + s) * step;
            sum += at(p.x, p.y);
        }
        return sum / 3;
    }
    Point unflip(Point p) const
    {
        return flipped ? Point { view.width - 1 - p.x, view.height - 1 - p.y } : p;
    }
};

// Pearson correlation of `values` with a zero-mean unit-length `expected`.
float correlation(const float* values, const float* expected, size_t n)
{
    float mean = 0;
    for (size_t i = 0; i < n; ++i)
        mean += values[i];
    mean /= float(n);
    float dot = 0, norm = 0;
    for (size_t i = 0; i < n; ++i) {
        const float v = values[i] - mean;
        dot += v * expected[i];
        norm += v * v;
    }
    return norm > 1e-3f ? dot / std::sqrt(norm) : 0;
}

// The best character of one cluster for 17 module values: its value, correlation and lead over
// the next best.
struct Decision {
    int value = 0;
    float score = -1;
    float margin = 0;
};

Decision decide(const float* modules, const Characters& chars, int cluster)
{
    float x[kWidth];
    float mean = 0;
    for (int m = 0; m < kWidth; ++m)
        mean += modules[m];
    mean /= kWidth;
    float norm = 0;
    for (int m = 0; m < kWidth; ++m) {
        x[m] = modules[m] - mean;
        norm += x[m] * x[m];
    }
    if (norm < 1e-3f)
        return {};
    const float scale = 1 / std::sqrt(norm);
    alignas(32) float score[kValues + 3];
    std::fill(score, score + kValues, 0.0f);
    for (int m = 0; m < kWidth; ++m) {
        const float xm = x[m] * scale;
        const float* t = chars.module(cluster, m);
        for (int v = 0; v < kValues; ++v)
            score[v] += xm * t[v];
    }
    Decision d;
    float second = -1;
    for (int v = 0; v < kValues; ++v) {
        if (score[v] > d.score) {
            second = d.score;
            d.score = score[v];
            d.value = v;
        } else if (score[v] > second) {
            second = score[v];
        }
    }
    d.margin = d.score - second;
    return d;
}

// The same over all three clusters: the cluster (0, 1, 2 for 0, 3, 6) comes with the value.
Decision decideAnyCluster(const float* modules, const Characters& chars, int& cluster)
{
    Decision best;
    float second = -1;
    for (int k = 0; k < 3; ++k) {
        const Decision d = decide(modules, chars, k);
        if (d.score > best.score) {
            second = std::max(best.score, d.score - d.margin);
            best = d;
            cluster = k;
        } else {
            second = std::max(second, d.score);
        }
    }
    best.margin = std::min(best.margin, best.score - second);
    return best;
}

// ---- Start and stop on a pixel line -------------------------------------------------------

struct Found {
    double x = 0; // the pattern's outer edge: where the start begins, where the stop ends
    float score = -1;
};

// The best place on pixel line `y` for a pattern (`expected`, `modules` long, its first module at
// `offset` modules from the edge reported) with its edge between `from` and `to`.
Found searchLine(const Image& image, double y, const std::vector<float>& expected, double offset,
    double module, double from, double to, double step)
{
    const size_t n = expected.size();
    std::vector<float> values(n);
    std::vector<float> scores;
    std::vector<double> xs;
    for (double x = from; x <= to; x += step) {
        for (size_t k = 0; k < n; ++k)
            values[k] = image.module({ x, y }, { module, 0 }, offset + double(k));
        scores.push_back(correlation(values.data(), expected.data(), n));
        xs.push_back(x);
    }
    Found best;
    size_t at = 0;
    for (size_t i = 0; i < scores.size(); ++i)
        if (scores[i] > best.score) {
            best = { xs[i], scores[i] };
            at = i;
        }
    // A parabola through the best step and its neighbours places the edge between steps.
    if (at > 0 && at + 1 < scores.size()) {
        const double a = scores[at - 1], b = scores[at], c = scores[at + 1];
        const double curve = a - 2 * b + c;
        if (curve < 0)
            best.x += std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) * step;
    }
    return best;
}

struct Line {
    double y = 0;
    Found start;
    Found stop;
};

// Least squares x = a + b y.
struct Fit {
    double a = 0;
    double b = 0;
    double at(double y) const { return a + b * y; }
};

Fit fitLine(const std::vector<Point>& points)
{
    Fit f;
    if (points.empty())
        return f;
    double sy = 0, sx = 0, syy = 0, sxy = 0;
    for (const Point& p : points) {
        sy += p.y;
        sx += p.x;
        syy += p.y * p.y;
        sxy += p.y * p.x;
    }
    const double n = double(points.size());
    const double den = n * syy - sy * sy;
    f.b = den > 1e-9 ? (n * sxy - sy * sx) / den : 0;
    f.a = (sx - f.b * sy) / n;
    return f;
}

// A line fitted, then again without the points far off it.
Fit robustFit(std::vector<Point> points, double tolerance)
{
    Fit f = fitLine(points);
    for (int pass = 0; pass < 2; ++pass) {
        std::erase_if(points, [&](const Point& p) { return std::abs(p.x - f.at(p.y)) > tolerance; });
        if (points.size() < 2)
            break;
        f = fitLine(points);
    }
    return f;
}

template <typename T> T majority(const std::vector<T>& votes, int& count)
{
    T best {};
    count = 0;
    for (const T& v : votes) {
        const int c = int(std::count(votes.begin(), votes.end(), v));
        if (c > count) {
            count = c;
            best = v;
        }
    }
    return best;
}

// A row indicator read on one pixel line: the row it belongs to and what else it says.
struct Indicator {
    Point edge; // the point of the symbol's edge on that line
    int row = 0;
    int cluster = 0;
    int low = 0; // value % 30
};

constexpr float kPatternScore = 0.7f;

} // namespace

double startPatternScore(const GreyView& view, double& x, double y, double module)
{
    if (!view.pixels || view.width < 8 || view.height < 8 || !(module >= 0.8) || module > 40)
        return 0;
    const Image image { view, false };
    const Guides& g = guides();
    const double step = std::clamp(module / 6, 0.2, 0.5);
    Found best;
    for (size_t b = 0; b < kBlurs.size(); ++b) {
        const Found f = searchLine(image, y, g.start[b], -kQuiet, module, x - module, x + module, step);
        if (f.score > best.score)
            best = f;
    }
    x = best.x;
    return best.score;
}

GreyDecoded decodeGrey(const GreyView& view, const SymbolHint& hint, const GreyDecodeOptions& options)
{
    GreyDecoded result;
    if (!view.pixels || view.width < 8 || view.height < 8 || hint.edge.empty() || !(hint.module >= 0.8)
        || hint.module > 40)
        return result;
    const Image image { view, hint.upsideDown };
    std::vector<Point> hintPoints;
    for (const EdgePoint& p : hint.edge) {
        const Point q = image.unflip({ p.x, p.y });
        if (std::isfinite(q.x) && std::isfinite(q.y))
            hintPoints.push_back(q);
    }
    if (hintPoints.empty())
        return result;
    std::sort(hintPoints.begin(), hintPoints.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    const bool upsideDown = hint.upsideDown;
    double m = hint.module;
    const Guides& g = guides();
    const size_t middleBlur = 2;
    // The module width the hint gives may be off by a third (bars that blur runs together, runs
    // of one pixel at 150 dpi): the width at which the pattern shows best on a few of the hint's
    // lines is taken.
    {
        double bestScale = 1, bestScore = -1;
        for (double scale = 0.6; scale < 1.52; scale += 0.05) {
            const double module = hint.module * scale;
            // At every blur: a blurred pattern read too wide looks sharp.
            for (size_t b = 0; b < kBlurs.size(); ++b) {
                double sum = 0;
                for (size_t i = 0; i < hintPoints.size(); i += std::max<size_t>(1, hintPoints.size() / 6)) {
                    const Point& p = hintPoints[i];
                    const double window = 2 * hint.module;
                    sum += !upsideDown
                        ? searchLine(image, p.y, g.start[b], -kQuiet, module, p.x - window, p.x + window, 0.5)
                              .score
                        : searchLine(
                            image, p.y, g.stop[b], -kStopModules, module, p.x - window, p.x + window, 0.5)
                              .score;
                }
                if (sum > bestScore) {
                    bestScore = sum;
                    bestScale = scale;
                }
            }
        }
        m *= bestScale;
    }
    const double step = std::clamp(m / 6, 0.2, 0.5);

    // The pattern the hint stands on: the start, or the stop of a symbol upside down (then seen
    // from its end, which after the flip lies on the right).
    const auto findAnchor = [&](double y, double x, double window) {
        if (!upsideDown)
            return searchLine(image, y, g.start[middleBlur], -kQuiet, m, x - window, x + window, step);
        return searchLine(image, y, g.stop[middleBlur], -kStopModules, m, x - window, x + window, step);
    };
    const double top = hintPoints.front().y, bottom = hintPoints.back().y;
    const double reach = 30 * m; // lines beyond the hint that may still be the symbol's
    std::vector<Line> lines;
    // Down the hint's lines, and on from its ends while the pattern goes on.
    {
        std::vector<Point> found;
        const auto nearestHint = [&](double y) {
            const auto it = std::lower_bound(
                hintPoints.begin(), hintPoints.end(), y, [](const Point& p, double v) { return p.y < v; });
            if (it == hintPoints.end())
                return hintPoints.back().x;
            if (it == hintPoints.begin())
                return it->x;
            return std::abs(it->y - y) < std::abs((it - 1)->y - y) ? it->x : (it - 1)->x;
        };
        const int first = std::max(0, int(top - reach));
        const int last = std::min(view.height - 1, int(bottom + reach));
        double lastX = nearestHint(top);
        for (int y = int(std::ceil(top)); y <= last; ++y) {
            const bool inside = y <= bottom;
            const double x = inside ? nearestHint(y) : lastX;
            const Found f = findAnchor(y, x, inside ? 3 * m : 1.5 * m);
            if (f.score >= kPatternScore) {
                lines.push_back({ double(y), f, {} });
                lastX = f.x;
            } else if (!inside && y > bottom + 6 && lines.size() > 0 && lines.back().y < y - 12 * m) {
                break;
            }
            if (image.samples > options.sampleBudget)
                return result;
        }
        lastX = nearestHint(top);
        std::vector<Line> above;
        for (int y = int(std::ceil(top)) - 1; y >= first; --y) {
            const Found f = findAnchor(y, lastX, 1.5 * m);
            if (f.score >= kPatternScore) {
                above.push_back({ double(y), f, {} });
                lastX = f.x;
            } else if ((above.empty() ? top : above.back().y) > y + 12 * m) {
                break;
            }
        }
        lines.insert(lines.begin(), above.rbegin(), above.rend());
    }
    if (lines.size() < 3)
        return result;

    // The blur the patterns show best.
    size_t blur = middleBlur;
    {
        double bestMean = -1;
        for (size_t b = 0; b < kBlurs.size(); ++b) {
            double sum = 0;
            for (size_t i = 0; i < lines.size(); i += std::max<size_t>(1, lines.size() / 24)) {
                const Line& l = lines[i];
                const Found f = !upsideDown
                    ? searchLine(image, l.y, g.start[b], -kQuiet, m, l.start.x - step, l.start.x + step, step)
                    : searchLine(
                        image, l.y, g.stop[b], -kStopModules, m, l.start.x - step, l.start.x + step, step);
                sum += f.score;
            }
            if (sum > bestMean) {
                bestMean = sum;
                blur = b;
            }
        }
    }
    const std::vector<float>& startGuide = g.start[blur];
    const std::vector<float>& stopGuide = g.stop[blur];

    // The other end of the rows: searched for over every width a symbol may have on a few lines,
    // then near where those put it on every line.
    const auto findOther = [&](double y, double anchor, double from, double to, double stepOther) {
        if (!upsideDown)
            return searchLine(image, y, stopGuide, -kStopModules, m, anchor + from, anchor + to, stepOther);
        return searchLine(image, y, startGuide, -kQuiet, m, anchor - to, anchor - from, stepOther);
    };
    std::vector<Point> widths; // (horizontal distance, y)
    {
        const size_t probes = std::min<size_t>(lines.size(), 16);
        for (size_t i = 0; i < probes; ++i) {
            Line& l = lines[(i * (lines.size() - 1)) / std::max<size_t>(1, probes - 1)];
            const Found f = findOther(l.y, l.start.x, 60 * m, 700 * m, std::clamp(m / 3, 0.3, 1.0));
            if (f.score >= kPatternScore)
                widths.push_back({ std::abs(f.x - l.start.x), l.y });
        }
    }
    if (widths.size() < 2)
        return result;
    std::vector<double> ratios;
    for (const Point& w : widths)
        ratios.push_back(w.x / m);
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    // The columns, from the width in modules; the indicators say them too, and where they say
    // otherwise (the hint's module a few hundredths off) the rows are measured again with theirs.
    const double ratio = ratios[ratios.size() / 2];
    int columns = int(std::lround((ratio - 1) / 17.0)) - 4;
    if (columns < 1 || columns > 30)
        return result;
    // A stop pattern found off the symbol (something like one beside it) is no width of it.
    std::erase_if(widths, [&](const Point& w) { return std::abs(w.x / m - ratio) > 0.05 * ratio; });
    const std::vector<Line> anchored = lines;
    const double hintedModule = m;
    int modules = 0;
    int rowGroup = 0, levelRows = 0;
    Fit leftEdge, rightEdge;
    Point leftStep, rightStep;
    std::vector<Indicator> leftRows, rightRows;
    std::vector<int> rowGroups, levelAndRows, columnVotes;
    float values[kWidth];
    std::vector<int> candidates { columns };
    for (size_t measure = 0;; ++measure) {
        if (measure >= candidates.size())
            return result;
        columns = candidates[measure];
        lines = anchored;
        m = hintedModule;
        leftRows.clear();
        rightRows.clear();
        rowGroups.clear();
        levelAndRows.clear();
        columnVotes.clear();
        modules = 17 * (columns + 4) + 1;
        const Fit distance = robustFit(widths, 4 * hintedModule);
        std::vector<Point> lefts, rights;
        for (Line& l : lines) {
            const double d = distance.at(l.y);
            l.stop = findOther(l.y, l.start.x, d - 3 * m, d + 3 * m, step);
            // Start on the left, stop on the right, whichever the hint stood on.
            if (upsideDown)
                std::swap(l.start, l.stop);
            if (l.start.score >= kPatternScore)
                lefts.push_back({ l.start.x, l.y });
            if (l.stop.score >= kPatternScore)
                rights.push_back({ l.stop.x, l.y });
            if (image.samples > options.sampleBudget)
                return result;
        }
        if (lefts.size() < 3 || rights.size() < 3)
            return result;
        leftEdge = robustFit(lefts, 2 * m);
        rightEdge = robustFit(rights, 2 * m);
        {
            std::vector<double> d;
            for (const Line& l : lines)
                if (l.start.score >= kPatternScore && l.stop.score >= kPatternScore)
                    d.push_back((l.stop.x - l.start.x) / modules);
            if (d.size() >= 2) {
                std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(d.size() / 2), d.end());
                m = d[d.size() / 2];
            }
        }
        // Along a row: perpendicular to its edge.
        const auto rowStep = [&](const Fit& edge) {
            const double n = std::sqrt(1 + edge.b * edge.b);
            const double along = m / n; // the horizontal module, shortened by the turn
            return Point { along / n, -edge.b * along / n };
        };
        leftStep = rowStep(leftEdge);
        rightStep = rowStep(rightEdge);

        // The row indicators on every line: which row each line crosses at either edge.
        const Characters& middle = characters(blur);
        // A character on one pixel line, and on the lines next to it where rows are high enough to
        // hold them (three modules at least): noise averages out.
        const int beside = int(0.6 * m);
        const auto indicatorValues = [&](Point origin, Point along, int first) {
            const double length = std::hypot(along.x, along.y);
            const Point across { -along.y / length, along.x / length };
            std::fill(values, values + kWidth, 0.0f);
            for (int o = -beside; o <= beside; ++o)
                for (int k = 0; k < kWidth; ++k)
                    values[k] += image.module(origin + double(o) * across, along, first + k);
        };
        for (const Line& l : lines) {
            if (l.start.score >= kPatternScore) {
                const Point origin { l.start.x, l.y };
                indicatorValues(origin, leftStep, 17);
                int cluster = 0;
                const Decision d = decideAnyCluster(values, middle, cluster);
                if (d.score >= 0.6f && d.margin >= 0.03f)
                    leftRows.push_back({ origin, 3 * (d.value / 30) + cluster, cluster, d.value % 30 });
            }
            if (l.stop.score >= kPatternScore) {
                const Point origin { l.stop.x, l.y };
                indicatorValues(origin, rightStep, -35);
                int cluster = 0;
                const Decision d = decideAnyCluster(values, middle, cluster);
                if (d.score >= 0.6f && d.margin >= 0.03f)
                    rightRows.push_back({ origin, 3 * (d.value / 30) + cluster, cluster, d.value % 30 });
            }
            if (image.samples > options.sampleBudget)
                return result;
        }
        // What the indicators say of the symbol: rows, columns, error-correction level.
        for (const Indicator& i : leftRows)
            (i.cluster == 0 ? rowGroups : i.cluster == 1 ? levelAndRows : columnVotes).push_back(i.low);
        for (const Indicator& i : rightRows)
            (i.cluster == 0 ? columnVotes : i.cluster == 1 ? rowGroups : levelAndRows).push_back(i.low);
        int rowVotes = 0, levelVotes = 0, votes = 0;
        rowGroup = majority(rowGroups, rowVotes);
        levelRows = majority(levelAndRows, levelVotes);
        const int saidColumns = majority(columnVotes, votes) + 1;
        if (saidColumns == columns && votes >= 2 && rowVotes >= 2 && levelVotes >= 2)
            break;
        // Tried next: the count the indicators said, then one either side of the width's (a
        // module a few hundredths off over 324 modules: a photo's perspective).
        if (measure == 0) {
            for (const int c : { votes >= 2 && std::abs(saidColumns - columns) <= 2 ? saidColumns : 0,
                     columns - 1, columns + 1 })
                if (c >= 1 && c <= 30
                    && std::find(candidates.begin(), candidates.end(), c) == candidates.end())
                    candidates.push_back(c);
        }
    }
    const int rows = 3 * rowGroup + levelRows % 3 + 1;
    const int level = levelRows / 3;
    if (rows < 3 || rows > 90 || level > 8 || rows * columns > 928 + 2)
        return result;
    const int ecCount = 2 << level;
    const int total = rows * columns;
    if (total <= ecCount)
        return result;

    // Each row's ends: the mean of the edge points of the lines that crossed it there, and for
    // a row no line was sure of, between its neighbours (or on from the nearest).
    struct End {
        Point at;
        int count = 0;
    };
    const auto ends = [&](const std::vector<Indicator>& seen, std::vector<Point>& out) {
        std::vector<End> sum(static_cast<size_t>(rows), End {});
        for (const Indicator& i : seen)
            if (i.row < rows) {
                sum[size_t(i.row)].at = sum[size_t(i.row)].at + i.edge;
                ++sum[size_t(i.row)].count;
            }
        std::vector<Point> byRow; // (y, row) of the rows seen, for the row height
        for (int r = 0; r < rows; ++r)
            if (sum[size_t(r)].count > 0) {
                sum[size_t(r)].at = (1.0 / sum[size_t(r)].count) * sum[size_t(r)].at;
                byRow.push_back({ sum[size_t(r)].at.y, double(r) });
            }
        if (byRow.size() < 2)
            return false;
        // y = a + b·row (x of the fit is y here, y the row).
        const Fit height = robustFit(byRow, 1e9);
        if (!(height.b > 1))
            return false;
        // Rows whose lines disagree with the others by more than half a row are not trusted.
        for (int r = 0; r < rows; ++r)
            if (sum[size_t(r)].count > 0 && std::abs(sum[size_t(r)].at.y - height.at(r)) > 0.5 * height.b)
                sum[size_t(r)].count = 0;
        out.assign(size_t(rows), {});
        for (int r = 0; r < rows; ++r) {
            if (sum[size_t(r)].count > 0) {
                out[size_t(r)] = sum[size_t(r)].at;
                continue;
            }
            int below = r - 1, above = r + 1;
            while (below >= 0 && sum[size_t(below)].count == 0)
                --below;
            while (above < rows && sum[size_t(above)].count == 0)
                ++above;
            if (below >= 0 && above < rows) {
                const double t = double(r - below) / (above - below);
                out[size_t(r)] = sum[size_t(below)].at + t * (sum[size_t(above)].at - sum[size_t(below)].at);
            } else {
                const int from = below >= 0 ? below : above;
                if (from < 0 || from >= rows)
                    return false;
                const double y = sum[size_t(from)].at.y + height.b * (r - from);
                const Fit& edge = &seen == &leftRows ? leftEdge : rightEdge;
                out[size_t(r)] = { sum[size_t(from)].at.x + edge.b * (y - sum[size_t(from)].at.y), y };
            }
        }
        return true;
    };
    std::vector<Point> leftEnds, rightEnds;
    if (!ends(leftRows, leftEnds) || !ends(rightRows, rightEnds))
        return result;

    // Each row sampled between its ends, three samples a module, its middle pixel lines averaged.
    const int subs = 3 * modules;
    std::vector<float> rowSamples(size_t(rows) * size_t(subs), 0);
    for (int r = 0; r < rows; ++r) {
        const Point a = leftEnds[size_t(r)], b = rightEnds[size_t(r)];
        const Point along = b - a;
        const double length = std::hypot(along.x, along.y);
        if (!(length > modules * 0.5))
            return result;
        const double heightLeft
            = r + 1 < rows ? leftEnds[size_t(r) + 1].y - a.y : a.y - leftEnds[size_t(r) - 1].y;
        const double height = std::abs(heightLeft);
        const Point across { -along.y / length, along.x / length };
        const int half = std::max(0, int(0.4 * height));
        const int count = 2 * half + 1;
        float* out = rowSamples.data() + size_t(r) * size_t(subs);
        for (int o = -half; o <= half; ++o) {
            const Point shift = double(o) * across;
            for (int s = 0; s < subs; ++s) {
                const Point p = a + shift + ((s + 0.5) / subs) * along;
                out[s] += image.at(p.x, p.y);
            }
        }
        for (int s = 0; s < subs; ++s)
            out[s] /= float(count);
        if (image.samples > options.sampleBudget)
            return result;
    }

    // Codewords and how sure each is, at the blur chosen and at its neighbours.
    std::vector<size_t> blurs { blur };
    if (blur > 0)
        blurs.push_back(blur - 1);
    if (blur + 1 < kBlurs.size())
        blurs.push_back(blur + 1);
    const int reserve = options.accept ? 0 : std::min(4, ecCount / 4);
    for (const size_t b : blurs) {
        const Characters& chars = characters(b);
        const Characters& alone = characters(b, true);
        const std::array<double, 41> spread = blurWeights(kBlurs[b]);
        std::vector<int> codewords(static_cast<size_t>(total));
        std::vector<float> confidence(static_cast<size_t>(total));
        // A row's characters, the indicators included: value, the shift it read best at.
        const int characters = columns + 2;
        std::vector<int> value(static_cast<size_t>(characters)), shiftOf(static_cast<size_t>(characters));
        std::vector<float> normal(static_cast<size_t>(modules));
        for (int r = 0; r < rows; ++r) {
            const float* samples = rowSamples.data() + size_t(r) * size_t(subs);
            const auto moduleValues = [&](int first, int shift, float* out) {
                const int from = 3 * first + shift;
                if (from < 0 || from + 3 * kWidth > subs)
                    return false;
                for (int k = 0; k < kWidth; ++k)
                    out[k]
                        = (samples[from + 3 * k] + samples[from + 3 * k + 1] + samples[from + 3 * k + 2]) / 3;
                return true;
            };
            for (int i = 0; i < characters; ++i) {
                const int first = 17 + 17 * i;
                Decision best;
                // A third of a module either way, where the character's place is off that much.
                for (const int shift : { 0, -1, 1 }) {
                    if (!moduleValues(first, shift, values))
                        continue;
                    const Decision d = decide(values, chars, r % 3);
                    if (d.score > best.score) {
                        best = d;
                        shiftOf[size_t(i)] = shift;
                    }
                    if (best.margin > 0.15f)
                        break;
                }
                value[size_t(i)] = best.value;
                if (i > 0 && i <= columns) {
                    codewords[size_t(r * columns + i - 1)] = best.value;
                    confidence[size_t(r * columns + i - 1)]
                        = best.score < 0.5f ? 0 : best.margin * best.score;
                }
            }
            // Under blur a character's narrow bars take in what its neighbours spill: with the
            // row's ink and paper known (the start and stop patterns' wide bar and space), the
            // neighbours decided are taken out and the character decided again on its own.
            const auto meanOf = [&](int from, int to) {
                float sum = 0;
                for (int u = from; u <= to; ++u)
                    sum += (samples[3 * u] + samples[3 * u + 1] + samples[3 * u + 2]) / 3;
                return sum / float(to - from + 1);
            };
            const float inkLeft = meanOf(2, 5), paperLeft = meanOf(15, 15);
            const float inkRight = meanOf(modules - 16, modules - 13),
                        paperRight = meanOf(modules - 8, modules - 8);
            if (inkLeft - paperLeft < 20 || inkRight - paperRight < 20)
                continue;
            for (int u = 0; u < modules; ++u) {
                const float t = float(u) / float(modules - 1);
                const float ink = inkLeft + t * (inkRight - inkLeft),
                            paper = paperLeft + t * (paperRight - paperLeft);
                normal[size_t(u)] = (samples[3 * u] + samples[3 * u + 1] + samples[3 * u + 2]) / 3;
                normal[size_t(u)] = (normal[size_t(u)] - paper) / (ink - paper);
            }
            const auto bitsOf = [&](int i, int k) {
                if (i < 0)
                    return k >= 14; // the start pattern's last space
                if (i >= characters)
                    return k < 7; // the stop pattern's wide bar
                return (detail::kSymbolCharacters[r % 3][value[size_t(i)]] >> (16 - k) & 1u) != 0;
            };
            for (int pass = 0; pass < 2; ++pass)
                for (int i = 1; i <= columns; ++i) {
                    const int first = 17 + 17 * i;
                    float own[kWidth];
                    for (int k = 0; k < kWidth; ++k) {
                        const int u = std::clamp(first + k, 0, modules - 1);
                        float spill = 0;
                        for (int j = -20; j <= 20; ++j) {
                            const int n = k + j; // the neighbour's module, from this character's first
                            if (n >= 0 && n < kWidth)
                                continue;
                            const int neighbour = n < 0 ? i - 1 : i + 1;
                            const int at = n < 0 ? n + kWidth : n - kWidth;
                            if (at < 0 || at >= kWidth)
                                continue;
                            if (bitsOf(neighbour, at))
                                spill += float(spread[size_t(j + 20)]);
                        }
                        own[k] = normal[size_t(u)] - spill;
                    }
                    const Decision d = decide(own, alone, r % 3);
                    value[size_t(i)] = d.value;
                    codewords[size_t(r * columns + i - 1)] = d.value;
                    confidence[size_t(r * columns + i - 1)] = d.score < 0.5f ? 0 : d.margin * d.score;
                }
        }
        std::vector<int> order(static_cast<size_t>(total));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
            [&](int x, int y) { return confidence[size_t(x)] < confidence[size_t(y)]; });
        const int bound = ecCount - reserve;
        for (int erase = 0; erase <= bound; erase += std::max(1, ecCount / 16)) {
            std::vector<int> corrected = codewords;
            const int changed = correctCodewords(
                corrected, ecCount, std::span<const int>(order.data(), size_t(erase)), reserve);
            if (changed < 0)
                continue;
            std::vector<std::uint8_t> bytes;
            MacroInfo macro;
            if (!decodeData(std::span<const int>(corrected.data(), size_t(total - ecCount)), bytes, macro))
                continue;
            if (options.accept && !options.accept(bytes))
                continue;
            result.ok = true;
            result.bytes = std::move(bytes);
            result.rows = rows;
            result.columns = columns;
            result.errorCorrectionLevel = level;
            result.erasures = erase;
            result.errors = changed;
            result.segmentIndex = macro.segmentIndex;
            result.segmentCount = macro.segmentCount;
            result.fileId = macro.fileId;
            const Point downLeft = leftEnds.size() > 1 ? 0.5 * (leftEnds[1] - leftEnds[0]) : Point {};
            const Point downRight = rightEnds.size() > 1 ? 0.5 * (rightEnds[1] - rightEnds[0]) : Point {};
            const Point corners[4] { leftEnds.front() - downLeft, rightEnds.front() - downRight,
                rightEnds.back() + downRight, leftEnds.back() + downLeft };
            for (int i = 0; i < 4; ++i) {
                const Point p = image.unflip(corners[upsideDown ? (i + 2) % 4 : i]);
                result.corners[i] = { p.x, p.y };
            }
            return result;
        }
    }
    return result;
}

} // namespace quillet::pdf417
