/*
 * Blurs an image on the CPU as a separable Gaussian. kernel() turns sigma into integer weights.
 * pass() convolves each row and writes the result transposed. gaussian() runs pass twice: rows
 * first, then the former columns, so the image comes back upright.
 */
#include "widgets/soft_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Weights in 16.16 fixed point, summing to 65536.
std::vector<int> kernel(double sigma)
{
    // Reach is ceil(3 sigma), at least 1: sigma 1.5 gives reach 5 and 11 taps.
    const int reach = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> w(2 * reach + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += w[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
    std::vector<int> fixed(w.size());
    int total = 0;
    for (size_t i = 0; i < w.size(); ++i)
        total += fixed[i] = int(std::lround(w[i] / sum * 65536));
    // Rounding can leave the total a little off 65536. The centre takes the difference, so a flat
    // area keeps its exact value.
    fixed[reach] += 65536 - total;
    return fixed;
}

// One pass along rows of `src` into the columns of `dst` (a transposed result), so the same
// code runs twice for both directions.
void pass(const QImage &src, QImage &dst, const std::vector<int> &k, bool clampEdges)
{
    const int reach = int(k.size() / 2);
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            qint64 a = 0, r = 0, g = 0, b = 0;
            for (int i = -reach; i <= reach; ++i) {
                int sx = x + i;
                // Taps past the edge are skipped, not renormalised, so transparent mode fades the
                // border; clamping repeats the edge pixel instead.
                if (sx < 0 || sx >= w) {
                    if (!clampEdges)
                        continue;
                    sx = std::clamp(sx, 0, w - 1);
                }
                const QRgb p = line[sx];
                const int weight = k[i + reach];
                a += qAlpha(p) * weight;
                r += qRed(p) * weight;
                g += qGreen(p) * weight;
                b += qBlue(p) * weight;
            }
            // Adding 32768 before dropping the 16 fraction bits rounds to nearest.
            const auto c = [](qint64 v) { return int(std::min<qint64>(255, (v + 32768) >> 16)); };
            // dst has swapped dimensions: source row y becomes destination column y.
            reinterpret_cast<QRgb *>(dst.scanLine(x))[y] = qRgba(c(r), c(g), c(b), c(a));
        }
    }
}

} // namespace

QImage SoftBlur::gaussian(const QImage &image, double sigma, bool clampEdges)
{
    // Converted first, so even an unblurred result (sigma 0 or less) comes back premultiplied.
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || src.isNull())
        return src;
    const std::vector<int> k = kernel(sigma);
    QImage across(src.height(), src.width(), QImage::Format_ARGB32_Premultiplied);
    pass(src, across, k, clampEdges);
    QImage out(src.width(), src.height(), QImage::Format_ARGB32_Premultiplied);
    pass(across, out, k, clampEdges);
    // Keeps the device pixel ratio so the result has the same logical size.
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}
