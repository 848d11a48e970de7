#pragma once
// The engine's raster format word: bits 8-15 of a surface's creation flags,
// the same bits as the surface's format byte shifted up by 8. The pixel
// format sits in bits 8-11; the rest are flags.

#include <cstdint>

enum : uint32_t {
    RW_FORMAT_PIXEL_MASK = 0x0F00,
    RW_FORMAT_1555 = 0x0100,
    RW_FORMAT_565 = 0x0200,
    RW_FORMAT_4444 = 0x0300,
    RW_FORMAT_LUM8 = 0x0400,
    RW_FORMAT_8888 = 0x0500,
    RW_FORMAT_888 = 0x0600,
    RW_FORMAT_D16 = 0x0700,
    RW_FORMAT_D24 = 0x0800,
    RW_FORMAT_D32 = 0x0900,
    RW_FORMAT_555 = 0x0A00,
    RW_FORMAT_AUTO_MIPMAP = 0x1000,
    RW_FORMAT_PAL8 = 0x2000,
    RW_FORMAT_PAL4 = 0x4000,
    RW_FORMAT_MIPMAP = 0x8000,
    RW_FORMAT_MASK = 0xFF00,
};

// The format byte of a surface record for a format word, and back.
constexpr uint8_t RwRasterFormat_Byte(uint32_t word) {
    return uint8_t((word & RW_FORMAT_MASK) >> 8);
}
constexpr uint32_t RwRasterFormat_Word(uint8_t byte) { return uint32_t(byte) << 8; }
