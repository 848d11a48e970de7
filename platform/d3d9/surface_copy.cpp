/*
 * Copies, stretches and fills rectangles of surfaces held in memory. The public functions check
 * formats and rectangles before touching a pixel, and the helpers above them rely on that. All
 * pixel addresses come from At, which hides the difference between plain formats and 4x4 blocks. A
 * stretch that changes neither size nor format becomes a plain copy, and a depth fill whose mask
 * covers the whole pixel uses the same row copies as a color fill.
 */
#include "platform/d3d9/surface_copy.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3d9/format_info.h"
#include "platform/d3d9/pixel_codec.h"

namespace d3d9 {

namespace {

// A right edge smaller than the left would wrap to a huge width, so rectangles go through
// Surface_RectFits first.
uint32_t Width(const RECT& rect) { return static_cast<uint32_t>(rect.right - rect.left); }
uint32_t Height(const RECT& rect) { return static_cast<uint32_t>(rect.bottom - rect.top); }

// Where pixel (x, y) is stored; for DXT, the block holding it.
const uint8_t* At(const MemSurface& surface, uint32_t x, uint32_t y) {
    const FormatInfo info = Format_Info(surface.Shape().format);
    const uint32_t bytes = info.bitsPerPixel / 8u;
    // For these formats bitsPerPixel is the size of a whole block and the pitch spans one row of
    // blocks. With 8-byte blocks, pixel (9, 5) lies in block 2 of block row 1, at Pitch + 16.
    if (info.compressed)
        return surface.Bits() + static_cast<size_t>(y / 4) * surface.Pitch() + x / 4 * bytes;
    return surface.Bits() + static_cast<size_t>(y) * surface.Pitch() +
           static_cast<size_t>(x) * bytes;
}

uint8_t* At(MemSurface& surface, uint32_t x, uint32_t y) {
    // The cast to const selects the other overload; without it this function would call itself.
    return const_cast<uint8_t*>(At(static_cast<const MemSurface&>(surface), x, y));
}

// Stores one encoded pixel across the first row of `rect`, then copies that row
// down: a clear of a whole target costs a few row copies, not a codec call a pixel.
void FillWithPixel(MemSurface& dest, const RECT& rect, const uint8_t* pixel, uint32_t pixelBytes) {
    // With no rows, the first-row loop would still write pixels outside the rectangle.
    if (Width(rect) == 0 || Height(rect) == 0) return;
    const auto left = static_cast<uint32_t>(rect.left), top = static_cast<uint32_t>(rect.top);
    uint8_t* first = At(dest, left, top);
    const size_t rowBytes = static_cast<size_t>(Width(rect)) * pixelBytes;
    for (size_t at = 0; at < rowBytes; at += pixelBytes) std::memcpy(first + at, pixel, pixelBytes);
    // A 100 by 50 fill of 4-byte pixels takes 100 pixel stores and then 49 copies of 400 bytes.
    for (uint32_t y = top + 1; y < static_cast<uint32_t>(rect.bottom); ++y)
        std::memcpy(At(dest, left, y), first, rowBytes);
}

// Depth or stencil alone: every pixel keeps its bits outside the mask. Each
// is merged as one word (the surfaces are little-endian, as is the host), not
// byte by byte: a depth clear under a stencil happens every frame.
template <typename Word>
void MergeMasked(MemSurface& dest, const RECT& rect, uint32_t value, uint32_t mask) {
    static_assert(std::endian::native == std::endian::little);
    // Value bits outside the mask are dropped. With mask 0x00FFFFFF and value 0x12345678, a stored
    // 0xAB000000 becomes 0xAB345678.
    const auto keep = static_cast<Word>(~mask), set = static_cast<Word>(value & mask);
    for (uint32_t y = static_cast<uint32_t>(rect.top); y < static_cast<uint32_t>(rect.bottom);
         ++y) {
        uint8_t* p = At(dest, static_cast<uint32_t>(rect.left), y);
        for (uint32_t x = 0; x < Width(rect); ++x, p += sizeof(Word)) {
            Word word;
            // Going through memcpy puts no alignment demand on the row address.
            std::memcpy(&word, p, sizeof(Word));
            word = static_cast<Word>((word & keep) | set);
            std::memcpy(p, &word, sizeof(Word));
        }
    }
}

}  // namespace

HRESULT Surface_Copy(const MemSurface& source, const RECT& sourceRect, MemSurface& dest,
                     const POINT& destPoint) {
    const SurfaceShape& from = source.Shape();
    if (from.format != dest.Shape().format || !Surface_RectFits(from, sourceRect))
        return D3DERR_INVALIDCALL;
    // Summed in 64 bits because a destination near INT32_MAX plus the width would overflow a
    // 32-bit signed value.
    const int64_t right = int64_t{destPoint.x} + Width(sourceRect),
                  bottom = int64_t{destPoint.y} + Height(sourceRect);
    if (right > INT32_MAX || bottom > INT32_MAX) return D3DERR_INVALIDCALL;
    const RECT destRect = {destPoint.x, destPoint.y, static_cast<int32_t>(right),
                           static_cast<int32_t>(bottom)};
    if (!Surface_RectFits(dest.Shape(), destRect)) return D3DERR_INVALIDCALL;
    const FormatInfo info = Format_Info(from.format);
    const uint32_t unit = info.compressed ? 4 : 1;
    // Partial blocks count as whole ones: a width of 6 gives (6 + 3) / 4 = 2 blocks. Rows round up
    // the same way, so a height of 5 gives 2 block rows.
    const size_t rowBytes = info.compressed
                                ? (Width(sourceRect) + 3) / 4 * (info.bitsPerPixel / 8u)
                                : static_cast<size_t>(Width(sourceRect)) * (info.bitsPerPixel / 8u);
    const uint32_t rows = (Height(sourceRect) + unit - 1) / unit;
    for (uint32_t row = 0; row < rows; ++row) {
        // An offset in pixels; for compressed formats it moves by 4, which At turns into the next
        // row of blocks.
        const uint32_t offset = row * unit;
        // Source and destination may be the same surface, and memmove allows the two ranges of a
        // row to overlap.
        std::memmove(At(dest, static_cast<uint32_t>(destRect.left),
                        static_cast<uint32_t>(destRect.top) + offset),
                     At(source, static_cast<uint32_t>(sourceRect.left),
                        static_cast<uint32_t>(sourceRect.top) + offset),
                     rowBytes);
    }
    return D3D_OK;
}

HRESULT Surface_Stretch(const MemSurface& source, const RECT& sourceRect, MemSurface& dest,
                        const RECT& destRect) {
    const D3DFORMAT fromFormat = source.Shape().format, toFormat = dest.Shape().format;
    if (!Surface_RectFits(source.Shape(), sourceRect) || !Surface_RectFits(dest.Shape(), destRect))
        return D3DERR_INVALIDCALL;
    if (fromFormat == toFormat && Width(sourceRect) == Width(destRect) &&
        Height(sourceRect) == Height(destRect))
        return Surface_Copy(source, sourceRect, dest, {destRect.left, destRect.top});
    // Equal uncompressed formats copy raw pixel bytes and so need no codec; any other pair must
    // have one on both sides.
    const bool sameFormat = fromFormat == toFormat && !Format_IsCompressed(fromFormat);
    if (!sameFormat && !(Pixel_HasCodec(fromFormat) && Pixel_HasCodec(toFormat)))
        return D3DERR_INVALIDCALL;
    const uint32_t pixelBytes = Format_Info(toFormat).bitsPerPixel / 8u;
    for (uint32_t y = 0; y < Height(destRect); ++y) {
        // Picks the nearest source row by truncating: 2 rows stretched to 4 read rows 0, 0, 1, 1,
        // and 4 shrunk to 2 read rows 0 and 2. The product is 64 bits wide so it cannot overflow,
        // and an empty destination never reaches the division.
        const uint32_t sy =
            static_cast<uint32_t>(sourceRect.top) +
            static_cast<uint32_t>(uint64_t{y} * Height(sourceRect) / Height(destRect));
        for (uint32_t x = 0; x < Width(destRect); ++x) {
            const uint32_t sx =
                static_cast<uint32_t>(sourceRect.left) +
                static_cast<uint32_t>(uint64_t{x} * Width(sourceRect) / Width(destRect));
            const uint8_t* from = At(source, sx, sy);
            uint8_t* to = At(dest, static_cast<uint32_t>(destRect.left) + x,
                             static_cast<uint32_t>(destRect.top) + y);
            if (sameFormat)
                std::memcpy(to, from, pixelBytes);
            else
                Pixel_Write(toFormat, to, Pixel_Read(fromFormat, from));
        }
    }
    return D3D_OK;
}

HRESULT Surface_Fill(MemSurface& dest, const RECT& rect, uint32_t argb) {
    const D3DFORMAT format = dest.Shape().format;
    if (!Pixel_HasCodec(format) || !Surface_RectFits(dest.Shape(), rect)) return D3DERR_INVALIDCALL;
    // The color is encoded once and then repeated as bytes, so a format with a codec must fit in 4
    // bytes.
    uint8_t pixel[4] = {};
    Pixel_Write(format, pixel, argb);
    FillWithPixel(dest, rect, pixel, Format_Info(format).bitsPerPixel / 8u);
    return D3D_OK;
}

// Has no result to return: a format without depth or a rectangle that does not fit leaves the
// surface unchanged.
void Surface_FillDepth(MemSurface& dest, const RECT& rect, uint32_t value, uint32_t mask) {
    const FormatInfo info = Format_Info(dest.Shape().format);
    if (!info.depth || !Surface_RectFits(dest.Shape(), rect)) return;
    const uint32_t pixelBytes = info.bitsPerPixel / 8u;
    // Four bytes are a case apart because shifting a 32-bit value by 32 is undefined. Two bytes
    // give 0xFFFF.
    const uint32_t wordBits = pixelBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * pixelBytes)) - 1;
    // With every stored bit replaced, the old pixels need not be read. Mask bits above the pixel's
    // width are ignored.
    if ((mask & wordBits) == wordBits) {
        uint8_t pixel[4];
        // Lowest byte first, matching the little-endian surfaces: 0x1234 is stored as 0x34, 0x12.
        for (uint32_t b = 0; b < pixelBytes; ++b) pixel[b] = static_cast<uint8_t>(value >> (8 * b));
        FillWithPixel(dest, rect, pixel, pixelBytes);
        return;
    }
    if (pixelBytes == 4)
        MergeMasked<uint32_t>(dest, rect, value, mask);
    else if (pixelBytes == 2)
        MergeMasked<uint16_t>(dest, rect, value, mask);
}

}  // namespace d3d9
