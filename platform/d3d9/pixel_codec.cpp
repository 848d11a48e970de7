/*
 * Converts single pixels between stored bytes and A8R8G8B8 values, and packs depth and stencil
 * into one stored word. Values are put together byte by byte, lowest byte first, so p needs no
 * alignment. Reading widens short channels and writing cuts them down again, so a pixel read and
 * written back in the same format keeps its bits, except that unused X bits come out set.
 * Pixel_HasCodec must list the same formats as the two switches, since any other format reads as 0
 * and writes nothing.
 */
#include "platform/d3d9/pixel_codec.h"

#include <bit>

#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

uint32_t Load16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Store32(uint8_t* p, uint32_t v) {
    Store16(p, v);
    Store16(p + 2, v >> 16);
}

// Widens an n-bit channel to 8 bits by repeating its high bits.
uint32_t Widen(uint32_t value, uint32_t bits) {
    // Callers shift the channel down but leave its higher neighbours in place; the mask drops
    // them.
    value &= (1u << bits) - 1;
    uint32_t wide = value << (8 - bits);
    // The 5-bit value 10110 becomes 10110000, then 10110101 once its top bits fill the gap.
    // Repeating the bits maps the largest value to 255 and zero to 0, which a plain shift would
    // not do for the largest.
    for (uint32_t filled = bits; filled < 8; filled += bits) wide |= wide >> filled;
    return wide & 0xFF;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

bool Pixel_HasCodec(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8:
            return true;
        default:
            return false;
    }
}

uint32_t Pixel_Read(D3DFORMAT format, const uint8_t* p) {
    switch (format) {
        case D3DFMT_R8G8B8:
            // The bytes lie in memory as blue, green, red.
            return Argb(0xFF, p[2], p[1], p[0]);
        case D3DFMT_A8R8G8B8:
            return Load32(p);
        case D3DFMT_X8R8G8B8:
            return Load32(p) | 0xFF000000u;
        case D3DFMT_R5G6B5: {
            const uint32_t v = Load16(p);
            return Argb(0xFF, Widen(v >> 11, 5), Widen(v >> 5, 6), Widen(v, 5));
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            const uint32_t v = Load16(p);
            // One alpha bit widens to 0 or 0xFF; the X format ignores its top bit and reads as
            // opaque.
            const uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF : 0;
            return Argb(a, Widen(v >> 10, 5), Widen(v >> 5, 5), Widen(v, 5));
        }
        case D3DFMT_A4R4G4B4: {
            const uint32_t v = Load16(p);
            return Argb(Widen(v >> 12, 4), Widen(v >> 8, 4), Widen(v >> 4, 4), Widen(v, 4));
        }
        case D3DFMT_A8:
            // The colour channels read as zero, so an A8 pixel is black with the stored alpha.
            return static_cast<uint32_t>(p[0]) << 24;
        default:
            return 0;
    }
}

void Pixel_Write(D3DFORMAT format, uint8_t* p, uint32_t argb) {
    const uint32_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    switch (format) {
        case D3DFMT_R8G8B8:
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
            break;
        case D3DFMT_A8R8G8B8:
            Store32(p, argb);
            break;
        case D3DFMT_X8R8G8B8:
            Store32(p, argb | 0xFF000000u);
            break;
        case D3DFMT_R5G6B5:
            // Low bits are cut off, not rounded: 0xFF8040 gives red 31, green 32 and blue 8,
            // stored as 0xFC08.
            Store16(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            // Alpha alone is decided by a threshold: 0x80 and above sets the bit.
            const uint32_t alpha = format == D3DFMT_X1R5G5B5 || a >= 0x80 ? 0x8000 : 0;
            Store16(p, alpha | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            break;
        }
        case D3DFMT_A4R4G4B4:
            Store16(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
            break;
        case D3DFMT_A8:
            p[0] = static_cast<uint8_t>(a);
            break;
        default:
            break;
    }
}

uint32_t Depth_Pack(D3DFORMAT format, float z, uint32_t stencil, bool withDepth, bool withStencil,
                    uint32_t* mask) {
    const FormatInfo info = Format_Info(format);
    const float clamped = z < 0.0f ? 0.0f : (z > 1.0f ? 1.0f : z);
    uint32_t value = 0;
    *mask = 0;
    if (withDepth && info.floatDepth) {
        value = std::bit_cast<uint32_t>(clamped);
        *mask = 0xFFFFFFFFu;
    } else if (withDepth && info.depthBits != 0) {
        // Depth sits at the top of the word, above any stencil or unused bits. With 24 depth bits
        // in a 32-bit word, z 0.5 scales and rounds to 0x800000 and is stored as 0x80000000 under
        // the mask 0xFFFFFF00.
        const uint32_t shift = info.bitsPerPixel - info.depthBits;
        const uint64_t largest = (uint64_t{1} << info.depthBits) - 1;
        // Double precision matters at z 1: in float, 16777215 + 0.5 would round up to 16777216 and
        // overflow a 24-bit field.
        const uint64_t scaled = static_cast<uint64_t>(
            static_cast<double>(clamped) * static_cast<double>(largest) + 0.5);
        value |= static_cast<uint32_t>(scaled << shift);
        *mask |= static_cast<uint32_t>(largest << shift);
    }
    if (withStencil && info.stencilBits != 0) {
        // Stencil takes the lowest bits, and the mask keeps an oversized value from spilling into
        // the depth.
        const uint32_t bits = (1u << info.stencilBits) - 1;
        value |= stencil & bits;
        *mask |= bits;
    }
    return value;
}

}  // namespace d3d9
