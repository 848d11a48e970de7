/*
 * Maps a D3DFORMAT to its storage facts through one switch, and derives row, surface and mip sizes
 * from them. The queries, pitches and surface sizes go through Format_Info, so a new format needs
 * just a new case there. Nothing is stored between calls. A format outside the switch gets zero
 * bits per pixel, which turns its pitch and surface size into zero instead of raising an error.
 */
#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

constexpr FormatInfo Plain(uint8_t bits) { return {bits, false, false, 0, 0, false}; }
constexpr FormatInfo Block(uint8_t bitsPerBlockRow) {
    return {bitsPerBlockRow, true, false, 0, 0, false};
}
constexpr FormatInfo Depth(uint8_t bits, uint8_t depthBits, uint8_t stencilBits,
                           bool isFloat = false) {
    return {bits, false, true, depthBits, stencilBits, isFloat};
}

// Works in 64 bits so that neither the rounding nor the product wraps for a large width. DXT1 at
// width 5 takes (5 + 3) / 4 = 2 blocks of 64 / 8 bytes, 16 in all, with no further padding. A
// 24-bit row of 3 pixels is 9 bytes, padded to 12.
uint64_t PitchBytes(const FormatInfo& info, uint32_t width) {
    if (info.compressed) return ((uint64_t{width} + 3) / 4) * (info.bitsPerPixel / 8u);
    const uint64_t bytes = (uint64_t{width} * info.bitsPerPixel + 7) / 8;
    return (bytes + 3) & ~uint64_t{3};
}

}  // namespace

FormatInfo Format_Info(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_P8:
        case D3DFMT_L8:
        case D3DFMT_A4L4:
            return Plain(8);
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_A8L8:
        case D3DFMT_V8U8:
        case D3DFMT_L6V5U5:
        case D3DFMT_L16:
        case D3DFMT_R16F:
        case D3DFMT_CxV8U8:
            return Plain(16);
        case D3DFMT_R8G8B8:
            return Plain(24);
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2B10G10R10:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
        case D3DFMT_G16R16:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
        case D3DFMT_V16U16:
        case D3DFMT_A2W10V10U10:
        case D3DFMT_G16R16F:
        case D3DFMT_R32F:
            return Plain(32);
        case D3DFMT_A16B16G16R16:
        case D3DFMT_Q16W16V16U16:
        case D3DFMT_A16B16G16R16F:
        case D3DFMT_G32R32F:
            return Plain(64);
        case D3DFMT_A32B32G32R32F:
            return Plain(128);
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D16:
            return Depth(16, 16, 0);
        case D3DFMT_D15S1:
            return Depth(16, 15, 1);
        case D3DFMT_D32:
            return Depth(32, 32, 0);
        case D3DFMT_D24S8:
        case D3DFMT_D24FS8:
            return Depth(32, 24, 8);
        case D3DFMT_D24X8:
            return Depth(32, 24, 0);
        case D3DFMT_D24X4S4:
            return Depth(32, 24, 4);
        case D3DFMT_D32F_LOCKABLE:
            return Depth(32, 32, 0, true);
        case D3DFMT_DXT1:
            return Block(64);
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return Block(128);
        default:
            return Plain(0);
    }
}

bool Format_IsKnown(D3DFORMAT format) { return Format_Info(format).bitsPerPixel != 0; }
bool Format_IsDepth(D3DFORMAT format) { return Format_Info(format).depth; }
bool Format_IsCompressed(D3DFORMAT format) { return Format_Info(format).compressed; }
bool Format_HasStencil(D3DFORMAT format) { return Format_Info(format).stencilBits != 0; }

uint32_t Format_Pitch(D3DFORMAT format, uint32_t width) {
    // The cast keeps the low 32 bits, so the width must be sane: at 128 bits per pixel it has to
    // stay below 2^28.
    return static_cast<uint32_t>(PitchBytes(Format_Info(format), width));
}

uint32_t Format_RowCount(D3DFORMAT format, uint32_t height) {
    // Partly covered blocks count whole: a height of 5 gives 2 rows of blocks, and 1 still gives
    // 1.
    return Format_IsCompressed(format) ? (height + 3) / 4 : height;
}

uint64_t Format_SurfaceBytes(D3DFORMAT format, uint32_t width, uint32_t height) {
    // Caps limit sizes far below this; the bound keeps absurd requests from reaching the allocator.
    constexpr uint64_t kLargest = uint64_t{1} << 30;
    const FormatInfo info = Format_Info(format);
    const uint64_t rows = info.compressed ? (uint64_t{height} + 3) / 4 : height;
    const uint64_t bytes = PitchBytes(info, width) * rows;
    // The limit itself passes: 16384 x 16384 at 32 bits is exactly 2^30 bytes. Zero is also the
    // answer for an unknown format or an empty side, so callers can't tell these from a surface
    // that is too large.
    return bytes > kLargest ? 0 : bytes;
}

uint32_t Mip_LevelSize(uint32_t size, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels are answered
    // before the shift.
    if (level >= 32) return 1;
    const uint32_t reduced = size >> level;
    return reduced == 0 ? 1 : reduced;
}

uint32_t Mip_FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t larger = width > height ? width : height;
    uint32_t levels = 1;
    // Halves as Mip_LevelSize does, rounding down: 300 x 64 runs 300, 150, 75, 37, 18, 9, 4, 2, 1,
    // which is 9 levels. A size of 0 x 0 still counts one level.
    while (larger > 1) {
        larger >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace d3d9
