#include "ImageBlit.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "DirectPixels.h"
#include "PremultipliedPixel.h"

namespace tinkertent::paint {
namespace {

// A stretch of a row: all opaque, copied; or blended, where a pixel of any kind lays over the
// destination as it should (an opaque one replaces it, a zero one leaves it). Stretches of zero
// pixels between runs are never read.
struct PixelRun {
    std::int32_t start = 0;
    std::int32_t length = 0;
    bool opaque = false;
};

// An image's runs, row after row.
struct PixelRuns {
    std::vector<std::size_t> rowStart;  // each row's first run, then one past the last row's last
    std::vector<PixelRun> runs;
};

// Images whose runs are kept before the note starts over: each cached picture and figure has one.
constexpr std::size_t kMaxImages = 1024;
// Zero pixels fewer than this between two stretches are blended with them rather than stepped
// over, and opaque pixels fewer than this in a row are blended rather than copied: a run costs
// as much as blending a few pixels, and an edge painted smooth alternates kinds at every pixel.
constexpr int kShortest = 16;

bool isOpaque(std::uint32_t pixel) { return pixel >= 0xff000000u; }

// The runs of the pixels [start, end) of a row `width` pixels wide, the first and last of them
// not zero and zero pixels for at least a few columns either side. PixelRuns keep to whole groups of
// four columns where they can, so that blending goes four pixels at a time with no stragglers:
// the zero pixels a blended run is widened over are left as they are.
void addStretch(std::vector<PixelRun>& runs, const std::uint32_t* row, int start, int end, int width) {
    const auto down = [](int x) { return x & ~3; };
    const auto up = [&](int x) { return std::min((x + 3) & ~3, width); };
    int blendFrom = down(start);
    int x = start;
    while (x < end) {
        if (!isOpaque(row[x])) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < end && isOpaque(row[x])) ++x;
        // Whole groups of four within the opaque pixels are copied.
        const int copyFrom = up(from);
        const int copyTo = x == end ? x : down(x);
        if (copyTo - copyFrom < kShortest) continue;
        if (copyFrom > blendFrom)
            runs.push_back(PixelRun{.start = blendFrom, .length = copyFrom - blendFrom, .opaque = false});
        runs.push_back(PixelRun{.start = copyFrom, .length = copyTo - copyFrom, .opaque = true});
        blendFrom = copyTo;
    }
    if (end > blendFrom) runs.push_back(PixelRun{.start = blendFrom, .length = up(end) - blendFrom, .opaque = false});
}

PixelRuns findRuns(const QImage& image) {
    PixelRuns found;
    const int width = image.width();
    found.rowStart.reserve(static_cast<std::size_t>(image.height()) + 1);
    for (int y = 0; y < image.height(); ++y) {
        found.rowStart.push_back(found.runs.size());
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == 0) ++x;
            if (x == width) break;
            // A stretch ends where a long enough gap starts, or with the row.
            const int start = x;
            int end = x;
            while (x < width) {
                if (row[x] != 0) {
                    end = ++x;
                    continue;
                }
                const int gap = x;
                while (x < width && row[x] == 0) ++x;
                if (x == width || x - gap >= kShortest) break;
            }
            addStretch(found.runs, row, start, end, width);
        }
    }
    found.rowStart.push_back(found.runs.size());
    return found;
}

// The runs of an image, found once for each look of it: its cache key changes whenever its
// pixels may have.
const PixelRuns& runsOf(const QImage& image) {
    thread_local std::unordered_map<qint64, PixelRuns> noted;
    const qint64 key = image.cacheKey();
    auto it = noted.find(key);
    if (it == noted.end()) {
        if (noted.size() >= kMaxImages) noted.clear();
        it = noted.emplace(key, findRuns(image)).first;
    }
    return it->second;
}

#if defined(__x86_64__)
// Eight source pixels at a time where the processor has the wider registers (most do), with the
// arithmetic of `over` lane by lane; returns how many pixels it laid.
__attribute__((target("avx2"))) int blendEight(std::uint32_t* dest, const std::uint32_t* source, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i rbMask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i maxFactor = _mm256_set1_epi16(255);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k));
        auto* at = reinterpret_cast<__m256i*>(dest + k);
        const __m256i alpha = _mm256_srli_epi32(eight, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(eight, zero)) == -1) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, full)) == -1) {
            _mm256_storeu_si256(at, eight);
            continue;
        }
        const __m256i rest = _mm256_sub_epi16(maxFactor, _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)));
        const __m256i pixels = _mm256_loadu_si256(at);
        __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(pixels, 8), rest);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(pixels, rbMask), rest);
        ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
        rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
        const __m256i under = _mm256_or_si256(_mm256_andnot_si256(rbMask, ag), _mm256_srli_epi16(rb, 8));
        _mm256_storeu_si256(at, _mm256_add_epi32(eight, under));
    }
    return k;
}

bool wideRegisters() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// `count` source pixels laid over the destination's.
void blendOver(std::uint32_t* dest, const std::uint32_t* source, int count) {
    int k = 0;
#if defined(__x86_64__)
    if (wideRegisters()) k = blendEight(dest, source, count);
#endif
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
        // (Four zero pixels leave the destination as it is; four opaque ones replace it.)
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_setzero_si128())) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(dest + k);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(four, 24), _mm_set1_epi32(255))) == 0xffff) {
            _mm_storeu_si128(at, four);
        } else {
            _mm_storeu_si128(at, overFour(four, _mm_loadu_si128(at)));
        }
    }
#endif
    for (; k < count; ++k) dest[k] = over(source[k], dest[k]);
}

// The image's pixels, its corner at device pixel `corner`, laid within device pixels `within`
// (inside both the image and the target).
void lay(const DirectPixels& target, const QImage& image, const PixelRuns& runs, QPoint corner, const QRect& within) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const auto sourceStride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    const auto targetStride = static_cast<std::ptrdiff_t>(target.stride);
    // The image's columns laid: [left, right).
    const int left = within.left() - corner.x();
    const int right = within.right() + 1 - corner.x();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const int sourceRow = y - corner.y();
        const std::uint32_t* from = source + sourceRow * sourceStride;
        std::uint32_t* to = target.bits + y * targetStride;
        const std::size_t last = runs.rowStart[static_cast<std::size_t>(sourceRow) + 1];
        for (std::size_t i = runs.rowStart[static_cast<std::size_t>(sourceRow)]; i < last; ++i) {
            const PixelRun& run = runs.runs[i];
            if (run.start >= right) break;
            const int begin = std::max(run.start, left);
            const int end = std::min(run.start + run.length, right);
            if (begin >= end) continue;
            std::uint32_t* d = to + (begin + corner.x());
            const std::uint32_t* s = from + begin;
            if (run.opaque) {
                std::memcpy(d, s, static_cast<std::size_t>(end - begin) * sizeof *s);
            } else {
                blendOver(d, s, end - begin);
            }
        }
    }
}

}  // namespace

bool blitImage(QPainter& painter, QPointF at, const QImage& image, const QRegion* devicePixels) {
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const std::optional<DirectPixels> target = directPixels(painter);
    // Scaled by other than the image's own ratio, the painter would resample it.
    if (!target || target->ratio != image.devicePixelRatio()) return false;
    const double x = at.x() * target->ratio + target->offset.x();
    const double y = at.y() * target->ratio + target->offset.y();
    if (!(std::abs(x) < 1e6 && std::abs(y) < 1e6)) return false;
    const double column = std::round(x);
    const double row = std::round(y);
    // (A corner placed by dividing a whole pixel by the ratio comes back a hair off it.)
    if (std::abs(x - column) > 1e-6 || std::abs(y - row) > 1e-6) return false;
    const QPoint corner(static_cast<int>(column), static_cast<int>(row));
    const QRect reach = QRect(corner, image.size()) & target->clip;
    if (reach.isEmpty()) return true;
    const PixelRuns& runs = runsOf(image);
    if (devicePixels == nullptr) {
        lay(*target, image, runs, corner, reach);
    } else {
        for (const QRect& r : *devicePixels& reach) lay(*target, image, runs, corner, r);
    }
    return true;
}

}  // namespace tinkertent::paint
