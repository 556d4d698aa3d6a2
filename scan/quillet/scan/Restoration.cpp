#include "quillet/scan/Restoration.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet::scan {

namespace {

// The image's pixels as OpenCV sees them, without a copy.
cv::Mat pixels(const QImage& grey)
{
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
        size_t(grey.bytesPerLine()));
}

QImage toImage(const cv::Mat& mat)
{
    QImage image(mat.cols, mat.rows, QImage::Format_Grayscale8);
    cv::Mat target(mat.rows, mat.cols, CV_8UC1, image.bits(), size_t(image.bytesPerLine()));
    mat.copyTo(target);
    return image;
}

int oddAtLeast3(int n)
{
    return std::max(3, n | 1);
}

} // namespace

QImage removeSpecks(const QImage& grey)
{
    // Down the bars: a bar runs the whole height of a row (several pixels), a speck is one pixel.
    // Across them a median would eat the narrowest bars and spaces.
    QImage out = grey.copy();
    const int h = grey.height();
    const int w = grey.width();
    for (int y = 2; y + 2 < h; ++y) {
        const uchar* rows[5] = { grey.constScanLine(y - 2), grey.constScanLine(y - 1), grey.constScanLine(y),
            grey.constScanLine(y + 1), grey.constScanLine(y + 2) };
        uchar* target = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            std::array<uchar, 5> v { rows[0][x], rows[1][x], rows[2][x], rows[3][x], rows[4][x] };
            std::nth_element(v.begin(), v.begin() + 2, v.end());
            target[x] = v[2];
        }
    }
    return out;
}

QImage flattenLight(const QImage& grey, int window)
{
    const cv::Mat source = pixels(grey);
    // The paper's light: the brightest level near each point (ink removed by a maximum filter),
    // smoothed.
    cv::Mat paper;
    const int size = oddAtLeast3(window);
    cv::dilate(source, paper, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(size, size)));
    cv::blur(paper, paper, cv::Size(size, size));
    cv::Mat ratio;
    source.convertTo(ratio, CV_32F);
    cv::Mat light;
    paper.convertTo(light, CV_32F);
    cv::divide(ratio, cv::max(light, 1.0), ratio);
    // Stretch the darkest and brightest percent to black and white.
    cv::Mat stretched;
    ratio.convertTo(stretched, CV_8U, 255.0);
    int histogram[256] = {};
    for (int y = 0; y < stretched.rows; ++y) {
        const uchar* row = stretched.ptr<uchar>(y);
        for (int x = 0; x < stretched.cols; ++x)
            ++histogram[row[x]];
    }
    const int total = stretched.rows * stretched.cols;
    int low = 0, high = 255, seen = 0;
    while (low < 255 && (seen += histogram[low]) < total / 100)
        ++low;
    seen = 0;
    while (high > 0 && (seen += histogram[high]) < total / 100)
        --high;
    if (high <= low)
        return toImage(stretched);
    cv::Mat out;
    stretched.convertTo(out, CV_8U, 255.0 / (high - low), -255.0 * low / (high - low));
    return toImage(out);
}

QImage localThreshold(const QImage& grey, int window)
{
    cv::Mat source;
    pixels(grey).convertTo(source, CV_32F);
    const cv::Size size(oddAtLeast3(window), oddAtLeast3(window));
    cv::Mat mean, meanOfSquares;
    cv::boxFilter(source, mean, CV_32F, size);
    cv::boxFilter(source.mul(source), meanOfSquares, CV_32F, size);
    cv::Mat deviation;
    cv::sqrt(cv::max(meanOfSquares - mean.mul(mean), 0.0), deviation);
    // Sauvola: t = m (1 + k (s / R − 1)), k 0.2, R the largest spread of the image.
    double largest = 0;
    cv::minMaxLoc(deviation, nullptr, &largest);
    const double range = std::max(largest, 8.0);
    const cv::Mat threshold = mean.mul(1.0 + 0.2 * (deviation / range - 1.0));
    cv::Mat out = source > threshold; // 255 where lighter than the threshold
    return toImage(out);
}

QImage deblur(const QImage& grey, double sigma, double scale)
{
    cv::Mat observed;
    cv::resize(pixels(grey), observed, cv::Size(), scale, scale, cv::INTER_CUBIC);
    observed.convertTo(observed, CV_32F, 1.0 / 255, 1.0 / 255); // never zero: the ratio divides by it
    const double s = sigma * scale;
    cv::Mat estimate = observed.clone();
    cv::Mat blurred, ratio;
    for (int i = 0; i < 8; ++i) {
        cv::GaussianBlur(estimate, blurred, cv::Size(), s);
        cv::divide(observed, cv::max(blurred, 1e-3), ratio);
        cv::GaussianBlur(ratio, ratio, cv::Size(), s);
        estimate = estimate.mul(ratio);
    }
    cv::Mat out;
    estimate.convertTo(out, CV_8U, 255.0, -1.0);
    return toImage(out);
}

QImage sharpen(const QImage& grey, double sigma, double amount)
{
    const cv::Mat source = pixels(grey);
    cv::Mat blurred, out;
    cv::GaussianBlur(source, blurred, cv::Size(), sigma);
    cv::addWeighted(source, 1 + amount, blurred, -amount, 0, out);
    return toImage(out);
}

double speckleShare(const QImage& grey)
{
    long long sampled = 0, specks = 0;
    const int width = grey.width();
    const int height = grey.height();
    const int step = std::max(1, height / 120);
    for (int y = 0; y < height; y += step) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 1; x + 1 < width; ++x) {
            ++sampled;
            const int left = row[x - 1], right = row[x + 1], v = row[x];
            if (std::abs(left - right) < 40 && std::abs(2 * v - left - right) > 2 * 110)
                ++specks;
        }
    }
    return sampled == 0 ? 0 : double(specks) / double(sampled);
}

double edgeSpread(const QImage& grey, int x, int y, double module)
{
    if (y < 0 || y >= grey.height())
        return 0;
    const uchar* row = grey.constScanLine(y);
    const int from = std::max(0, int(x - 3 * module));
    const int to = std::min(grey.width() - 1, int(x + 4 * module));
    if (to - from < 4)
        return 0;
    const int paper = *std::max_element(row + from, row + x + 1);
    const int ink = *std::min_element(row + x, row + to + 1);
    if (paper - ink < 20)
        return 0;
    // Pixels between 10 % and 90 % of the way from paper to ink, interpolated at both ends.
    const auto crossing = [&](double level) {
        for (int i = from; i < to; ++i)
            if (row[i] >= level && row[i + 1] < level)
                return i + (row[i] - level) / double(row[i] - row[i + 1]);
        return -1.0;
    };
    const double upper = crossing(ink + 0.9 * (paper - ink));
    const double lower = crossing(ink + 0.1 * (paper - ink));
    if (upper < 0 || lower < upper)
        return 0;
    return (lower - upper) / 2.563; // the 10–90 % width of a blurred step is 2.563 sigma
}

} // namespace quillet::scan
