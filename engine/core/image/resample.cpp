/*
 * Resizes an image with a box filter: each destination pixel maps to a rectangle of the source,
 * held as two 16.16 fixed-point spans, and takes the average of the pixels under it. Each source
 * row is averaged across the columns first, then those results are averaged down the rows. A
 * source of another depth is first copied to a temporary 32-bit bitmap, because the filter reads
 * four bytes per pixel.
 */
#include "engine/core/image/resample.h"

#include <algorithm>

#include "engine/core/image/bitmap.h"

namespace {

constexpr float kResampleByteScale = 0.003921569f;
constexpr float kUnit = 65536.0f;  // positions are 16.16 fixed point

struct Span {
    int64_t first;  // 16.16 position of the first covered unit
    int64_t last;   // of the last covered unit
};

void addPixel(float sum[4], const uint8_t* pixel, float weight) {
    for (int channel = 0; channel < 4; ++channel)
        sum[channel] += float(pixel[channel]) * kResampleByteScale * weight;
}

void scale(float values[4], float divisor) {
    for (int channel = 0; channel < 4; ++channel) values[channel] /= divisor;
}

// Average of one source row over the span: the partly covered end pixels
// count by the part of them covered.
void rowAverage(const RwBitmap* source, int64_t row, Span span, float out[4]) {
    const uint8_t* pixels = source->pixels + size_t(row) * source->stride;
    const int64_t lastColumn = source->width - 1;
    // Float steps may overshoot the source by a unit; the last column stands in.
    const int64_t first = std::min(span.first >> 16, lastColumn);
    const int64_t last = std::min(span.last >> 16, lastColumn);
    std::fill(out, out + 4, 0.0f);
    // The whole span lies in one pixel, as at equal size or in many enlargements, so its colour is
    // taken as it is. This also avoids dividing by a span length of zero.
    if (first >= last) {
        addPixel(out, pixels + 4 * first, 1.0f);
        return;
    }
    addPixel(out, pixels + 4 * first, float(((first + 1) << 16) - span.first) / kUnit);
    for (int64_t x = first + 1; x < last; ++x) addPixel(out, pixels + 4 * x, 1.0f);
    // At a step of 1.5 the first span runs from 0 to 98303: column 0 weighs 1, column 1 just under
    // 0.5, and the sum is divided by the matching 1.49998. The weights add up to the divisor even
    // when the last column stands in for an overshoot.
    addPixel(out, pixels + 4 * last, float(span.last - (last << 16)) / kUnit);
    scale(out, float(span.last - span.first) / kUnit);
}

void boxAverage(const RwBitmap* source, Span rows, Span columns, float out[4]) {
    const int64_t lastRow = source->height - 1;
    const int64_t first = std::min(rows.first >> 16, lastRow);
    const int64_t last = std::min(rows.last >> 16, lastRow);
    if (first >= last) {
        rowAverage(source, first, columns, out);
        return;
    }
    float row[4];
    std::fill(out, out + 4, 0.0f);
    const auto accumulate = [&](float weight) {
        for (int channel = 0; channel < 4; ++channel) out[channel] += row[channel] * weight;
    };
    // `row` is overwritten by each call, so every accumulate must directly follow its own
    // rowAverage.
    rowAverage(source, first, columns, row);
    accumulate(float(((first + 1) << 16) - rows.first) / kUnit);
    for (int64_t y = first + 1; y < last; ++y) {
        rowAverage(source, y, columns, row);
        accumulate(1.0f);
    }
    rowAverage(source, last, columns, row);
    accumulate(float(rows.last - (last << 16)) / kUnit);
    scale(out, float(rows.last - rows.first) / kUnit);
}

void boxFilter(RwBitmap* destination, const RwBitmap* source, int64_t xstep, int64_t ystep) {
    int64_t y0 = 0;
    for (int32_t y = 0; y < destination->height; ++y, y0 += ystep) {
        uint8_t* out = destination->pixels + size_t(y) * destination->stride;
        int64_t x0 = 0;
        for (int32_t x = 0; x < destination->width; ++x, x0 += xstep, out += 4) {
            float value[4];
            boxAverage(source, Span{y0, y0 + ystep - 1}, Span{x0, x0 + xstep - 1}, value);
            // The half rounds to nearest; a full channel reaches 255.5 and is capped.
            for (int channel = 0; channel < 4; ++channel)
                out[channel] = uint8_t(std::min(value[channel] * 255.0f + 0.5f, 255.0f));
        }
    }
}

// Source size over destination size in 16.16, computed in floats.
int64_t stepOf(int32_t source, int32_t destination) {
    // Shrinking 256 to 128 gives 131072; enlarging 100 to 300 gives 21845, the fraction being cut
    // off.
    return int64_t(float(source) / float(destination) * kUnit);
}

}  // namespace

RwBitmap* RwBitmap_Resample(const RwBitmap* source, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || source->width <= 0 || source->height <= 0 || !source->pixels)
        return nullptr;
    const int64_t xstep = stepOf(source->width, width);
    const int64_t ystep = stepOf(source->height, height);
    // A step of 0 would make spans that end before they start.
    if (xstep < 1 || ystep < 1) return nullptr;

    RwBitmap* result = RwBitmap_Create(width, height, 32);
    if (!result) return nullptr;
    RwBitmap* wide = nullptr;
    if (source->depth != 32) {
        wide = RwBitmap_Create(source->width, source->height, 32);
        if (!wide || !RwBitmap_AllocPixels(wide) || !RwBitmap_Copy(wide, source)) {
            if (wide) RwBitmap_Destroy(wide);
            RwBitmap_Destroy(result);
            return nullptr;
        }
    }
    if (!RwBitmap_AllocPixels(result)) {
        if (wide) RwBitmap_Destroy(wide);
        RwBitmap_Destroy(result);
        return nullptr;
    }
    // Averages are taken on the stored values without any gamma conversion, so the result is as
    // corrected as its source.
    result->flags |= source->flags & RW_BITMAP_GAMMA_CORRECTED;
    boxFilter(result, wide ? wide : source, xstep, ystep);
    if (wide) RwBitmap_Destroy(wide);
    return result;
}
