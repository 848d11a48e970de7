/*
 * Turns the stored pixels of one image level into 32-bit red, green, blue, alpha rows of a bitmap.
 * DXT formats go through a loop over 4x4 blocks, which decodes 16 texels into a small buffer and
 * copies the part inside the bitmap; other formats go pixel by pixel. The DXT3 and DXT5 decoders
 * share the colour decoder with DXT1 and then replace its alpha. The transparent flag is raised
 * here but not cleared, so the caller must start it at false.
 */
#include "engine/d3d9/dds_decode.h"

#include <cstring>

#include "engine/core/image/bitmap.h"
#include "engine/core/little_endian.h"
#include "engine/d3d9/pixel_format.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

constexpr uint32_t kTexels = 16;

struct Rgb {
    uint32_t r, g, b;
};

// Shifted up without repeating the high bits.
Rgb expand565(uint32_t c) { return {(c >> 11) << 3, ((c >> 5) & 0x3F) << 2, (c & 0x1F) << 3}; }

// Weighted average, rounded down: 248 and 0 with weights 2 and 1 over 3 give 496 / 3 = 165.
Rgb mix(const Rgb& a, uint32_t wa, const Rgb& b, uint32_t wb, uint32_t divisor) {
    return {(wa * a.r + wb * b.r) / divisor, (wa * a.g + wb * b.g) / divisor,
            (wa * a.b + wb * b.b) / divisor};
}

void put(uint8_t* texel, const Rgb& c, uint8_t alpha) {
    texel[0] = uint8_t(c.r);
    texel[1] = uint8_t(c.g);
    texel[2] = uint8_t(c.b);
    texel[3] = alpha;
}

// The colour half of a block; three-colour mode only where allowed (DXT1).
bool decodeColours(const uint8_t* block, uint8_t* texels, bool threeColourAllowed) {
    const uint16_t c0 = RwLE_GetU16(block), c1 = RwLE_GetU16(block + 2);
    const Rgb e0 = expand565(c0), e1 = expand565(c1);
    // The order of the raw 565 values selects the mode: c0 <= c1 means three colours plus
    // transparent black, c0 > c1 four colours. DXT3 and DXT5 blocks stay in four-colour mode
    // whatever the order.
    const bool threeColour = threeColourAllowed && c0 <= c1;
    const Rgb palette[4] = {e0, e1, threeColour ? mix(e0, 1, e1, 1, 2) : mix(e0, 2, e1, 1, 3),
                            threeColour ? Rgb{0, 0, 0} : mix(e0, 1, e1, 2, 3)};
    const uint32_t indices = RwLE_GetU32(block + 4);
    bool transparent = false;
    for (uint32_t i = 0; i < kTexels; ++i) {
        // Two bits per texel, lowest bits first: texel 5 uses bits 10 and 11.
        const uint32_t index = (indices >> (2 * i)) & 3;
        const bool clear = threeColour && index == 3;
        transparent |= clear;
        put(texels + 4 * i, palette[index], clear ? 0 : 255);
    }
    return transparent;
}

uint8_t texelByte(uint32_t v) { return uint8_t(v); }

bool decodeDxt(D3DFORMAT format, const uint8_t* data, RwBitmap* bitmap, bool* transparent) {
    const uint32_t blockBytes = RwDxDds_BlockBytes(format);
    // Rounded up to whole blocks: a width of 5 takes 2 blocks, the second giving one column.
    const int32_t across = (bitmap->width + 3) / 4, down = (bitmap->height + 3) / 4;
    uint8_t texels[kTexels * 4];
    for (int32_t by = 0; by < down; ++by) {
        for (int32_t bx = 0; bx < across; ++bx, data += blockBytes) {
            if (format == D3DFMT_DXT1) {
                *transparent |= RwDxDds_DecodeDxt1(data, texels);
            } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
                RwDxDds_DecodeDxt3(data, texels);
            } else {
                RwDxDds_DecodeDxt5(data, texels);
            }
            // Edge blocks can reach past the bitmap; these bounds stop the copy there, while data
            // still advances by a whole block.
            for (int32_t y = 0; y < 4 && by * 4 + y < bitmap->height; ++y) {
                uint8_t* row = bitmap->pixels + size_t(by * 4 + y) * bitmap->stride;
                for (int32_t x = 0; x < 4 && bx * 4 + x < bitmap->width; ++x)
                    std::memcpy(row + 4 * (bx * 4 + x), texels + 4 * (4 * y + x), 4);
            }
        }
    }
    return true;
}

// One pixel of an uncompressed format, or false without reader.
bool readPixel(D3DFORMAT format, const uint8_t* p, const uint8_t* palette, uint8_t* out) {
    RwColour32 c;
    switch (format) {
        case D3DFMT_R8G8B8:
            // Blue comes first in memory.
            c = {p[2], p[1], p[0], 255};
            break;
        case D3DFMT_A16B16G16R16:
            // The 16-bit channels are stored low byte first, so the odd bytes are their high
            // halves.
            c = {p[1], p[3], p[5], p[7]};
            break;
        case D3DFMT_P8:
            std::memcpy(out, palette + 4 * p[0], 4);
            return true;
        default: {
            // Wider pixels than a word have no reader beyond the one above.
            const uint32_t bytes = RwDxDds_PixelBytes(format);
            if (bytes > 4 || !RwDxPixel_Read(format, RwDxPixel_Load(p, bytes), &c)) return false;
        }
    }
    out[0] = c.red;
    out[1] = c.green;
    out[2] = c.blue;
    out[3] = c.alpha;
    return true;
}

bool decodePixels(D3DFORMAT format, const uint8_t* data, const uint8_t* palette, RwBitmap* bitmap) {
    const uint32_t bytes = RwDxDds_PixelBytes(format);
    if (!bytes) return false;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        uint8_t* out = bitmap->pixels + size_t(y) * bitmap->stride;
        // The source runs on without row padding, while the output restarts at the bitmap's stride
        // for each row.
        for (int32_t x = 0; x < bitmap->width; ++x, data += bytes, out += 4)
            if (!readPixel(format, data, palette, out)) return false;
    }
    return true;
}

}  // namespace

bool RwDxDds_DecodeDxt1(const uint8_t* block, uint8_t* texels) {
    return decodeColours(block, texels, true);
}

void RwDxDds_DecodeDxt3(const uint8_t* block, uint8_t* texels) {
    // The colours must come first: decodeColours writes alpha 255, which the loop below
    // overwrites.
    decodeColours(block + 8, texels, false);
    for (uint32_t i = 0; i < kTexels; ++i) {
        // The low nibble belongs to the earlier texel. Times 17 spreads 0..15 evenly over 0..255,
        // as 15 * 17 = 255.
        const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        texels[4 * i + 3] = texelByte(nibble * 17);
    }
}

void RwDxDds_DecodeDxt5(const uint8_t* block, uint8_t* texels) {
    decodeColours(block + 8, texels, false);
    RwDxDds_DecodeDxt5Alpha(block, texels);
}

void RwDxDds_DecodeDxt5Alpha(const uint8_t* block, uint8_t* texels) {
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t alphas[8] = {a0, a1};
    // With a0 above a1 six values lie between them: 255 and 0 give 218 down to 36. Otherwise four
    // lie between, and 0 and 255 are added: 0 and 255 give 51, 102, 153 and 204.
    if (a1 < a0) {
        for (uint32_t i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits and some cross a byte boundary, such as index 2 in bits 6
    // to 8, so the bytes are joined first.
    uint64_t indices = 0;
    for (uint32_t i = 0; i < 6; ++i) indices |= uint64_t(block[2 + i]) << (8 * i);
    for (uint32_t i = 0; i < kTexels; ++i)
        texels[4 * i + 3] = texelByte(alphas[(indices >> (3 * i)) & 7]);
}

uint32_t RwDxDds_PixelBytes(D3DFORMAT format) { return RwDxSurface_FormatInfo(format).depth / 8u; }

bool RwDxDds_DecodeImage(D3DFORMAT format, const uint8_t* data, const uint8_t* palette,
                         RwBitmap* bitmap, bool* transparent) {
    if (RwDxSurface_IsDxtFormat(format)) return decodeDxt(format, data, bitmap, transparent);
    return decodePixels(format, data, palette, bitmap);
}
