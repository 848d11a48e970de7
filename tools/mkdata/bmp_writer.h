/*
 * Assembles BMP files in memory. BuildBmp writes the headers, palette and pixel bytes just as the
 * spec gives them, so the pixel data must already be in stored form. StoredRows produces that
 * form, and SolidBmp and PaletteBmp chain the two for simple one-colour pictures.
 */
#pragma once
// BMP files built byte by byte: reader fixtures and typeface pictures.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/mkdata/byte_builder.h"

namespace mkdata {

struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    uint32_t headerSize = 40;                     // 12: the core header
    std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue
    std::vector<uint8_t> data;                    // the pixel data as stored
};

inline std::vector<uint8_t> BuildBmp(const BmpSpec& spec) {
    // Palette entries take three bytes with the core header and four otherwise. The pixel offset
    // follows from that: 54 without a palette, or 62 for a 40-byte header and two colours.
    const uint32_t entryBytes = spec.headerSize == 12 ? 3 : 4;
    const uint32_t offset = 14 + spec.headerSize + uint32_t(spec.palette.size()) * entryBytes;
    ByteBuilder bytes;
    bytes.u8('B').u8('M').u32(offset + uint32_t(spec.data.size())).u32(0).u32(offset);
    bytes.u32(spec.headerSize);
    // This header keeps only the low 16 bits of each dimension and has no place for compression or
    // coloursUsed.
    if (spec.headerSize == 12) {
        bytes.u16(uint16_t(spec.width)).u16(uint16_t(spec.height)).u16(1).u16(spec.bits);
    } else {
        bytes.i32(spec.width).i32(spec.height).u16(1).u16(spec.bits).u32(spec.compression);
        bytes.u32(uint32_t(spec.data.size())).u32(2835).u32(2835).u32(spec.coloursUsed).u32(0);
        // The subtraction is unsigned, so headerSize has to be 12 or at least 40.
        bytes.zeros(spec.headerSize - 40);
    }
    for (const auto& colour : spec.palette) {
        bytes.u8(colour[2]).u8(colour[1]).u8(colour[0]);
        if (entryBytes == 4) bytes.u8(0);
    }
    bytes.raw(spec.data.data(), spec.data.size());
    return bytes.bytes();
}

// Rows given top-down, stored bottom-up and padded to 4 bytes.
inline std::vector<uint8_t> StoredRows(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> data;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        data.insert(data.end(), row->begin(), row->end());
        // Rounding the total size pads just this row, because the data was a multiple of four
        // before it. A single 24-bit pixel grows from three bytes to four.
        data.resize((data.size() + 3) & ~size_t(3), 0);
    }
    return data;
}

// A 24-bit image of one colour.
inline std::vector<uint8_t> SolidBmp(int32_t width, int32_t height, uint8_t r, uint8_t g,
                                     uint8_t b) {
    std::vector<uint8_t> row;
    // BMP stores the channels as blue, green, red.
    for (int32_t x = 0; x < width; ++x) row.insert(row.end(), {b, g, r});
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.data = StoredRows(std::vector<std::vector<uint8_t>>(size_t(height), row));
    return BuildBmp(spec);
}

// An 8-bit palette image of one index.
inline std::vector<uint8_t> PaletteBmp(int32_t width, int32_t height,
                                       const std::vector<std::array<uint8_t, 3>>& palette,
                                       uint8_t index) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 8;
    spec.coloursUsed = uint32_t(palette.size());
    spec.palette = palette;
    spec.data = StoredRows(std::vector<std::vector<uint8_t>>(
        size_t(height), std::vector<uint8_t>(size_t(width), index)));
    return BuildBmp(spec);
}

}  // namespace mkdata
