/*
 * Converts single colours to and from packed pixel values, for the engine's own format words and
 * for Direct3D formats. The small pack and unpack helpers are shared by both families, and a
 * format without a case returns false and leaves the output untouched. Packing drops low bits and
 * unpacking fills them with zeros, so a round trip can darken a colour slightly. Load and Store
 * move the packed value between memory and an integer, and the two RwDxSurface functions wrap the
 * engine conversions and report a fault on an unknown format.
 */
#include "engine/d3d9/pixel_format.h"

#include "engine/core/fault.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// Keeps the low 8 bits, which lets the unpackers pass shifted values such as v >> 8 without
// masking off the higher channels.
constexpr uint8_t byteOf(uint32_t v) { return static_cast<uint8_t>(v); }

constexpr RwColour32 rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {byteOf(r), byteOf(g), byteOf(b), byteOf(a)};
}

// Alpha shrinks to one bit: 128 and above sets bit 15, anything lower clears it, and unpack1555
// gives back 255 or 0.
uint32_t pack1555(const RwColour32& c) {
    return (c.alpha & 0x80u) << 8 | (c.red >> 3u) << 10 | (c.green >> 3u) << 5 | c.blue >> 3u;
}
uint32_t pack555(const RwColour32& c) {
    return (c.red >> 3u) << 10 | (c.green >> 3u) << 5 | c.blue >> 3u;
}
// Red 255, green 128, blue 64 packs to 0xFC08, which unpack565 reads back as 248, 128, 64.
uint32_t pack565(const RwColour32& c) {
    return (c.red >> 3u) << 11 | (c.green >> 2u) << 5 | c.blue >> 3u;
}
uint32_t pack4444(const RwColour32& c) {
    return (c.alpha >> 4u) << 12 | (c.red >> 4u) << 8 | (c.green >> 4u) << 4 | c.blue >> 4u;
}
uint32_t pack8888(const RwColour32& c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}
// The unused top byte is filled with ones, so the pixel is opaque if read as 8888.
uint32_t pack888(const RwColour32& c) {
    return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

RwColour32 unpack1555(uint32_t v) {
    return rgba((v >> 7) & 0xF8, (v >> 2) & 0xF8, (v << 3) & 0xF8, v & 0x8000 ? 255 : 0);
}
RwColour32 unpack555(uint32_t v) {
    return rgba((v >> 7) & 0xF8, (v >> 2) & 0xF8, (v << 3) & 0xF8, 255);
}
RwColour32 unpack565(uint32_t v) {
    return rgba((v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8, 255);
}
RwColour32 unpack4444(uint32_t v) {
    // A full alpha nibble becomes 255 so that opaque stays opaque; others are multiplied by 16, as
    // 14 gives 224. Colour channels get no such step and reach 240 at most.
    const uint32_t alpha = (v & 0xF000) == 0xF000 ? 255 : (v >> 8) & 0xF0;
    return rgba((v >> 4) & 0xF0, v & 0xF0, (v << 4) & 0xF0, alpha);
}
RwColour32 unpack332(uint32_t v, uint32_t alpha) {
    // Blue sits in the lowest two bits; the shift by 6 lifts them to the top and the byte cut
    // removes the rest.
    return rgba(v & 0xE0, (v << 3) & 0xE0, v << 6, alpha);
}

}  // namespace

uint32_t RwDxPixel_Grey(const RwColour32& c) {
    // The weights add up to 100, so white stays 255. Red 200, green 100, blue 50 gives 12450 / 100
    // = 124.
    return (30u * c.red + 59u * c.green + 11u * c.blue) / 100u;
}

bool RwDxPixel_PackEngine(const RwColour32& c, uint32_t format, uint32_t* value) {
    switch (format & RW_FORMAT_PIXEL_MASK) {
        // A format word with no pixel bits is packed as 8888.
        case 0:
        case RW_FORMAT_8888:
            *value = pack8888(c);
            return true;
        case RW_FORMAT_1555:
            *value = pack1555(c);
            return true;
        case RW_FORMAT_565:
            *value = pack565(c);
            return true;
        case RW_FORMAT_4444:
            *value = pack4444(c);
            return true;
        // There is no room for alpha, so it scales the grey: grey 124 at alpha 128 stores 62.
        // Unpacking returns that grey as opaque.
        case RW_FORMAT_LUM8:
            *value = RwDxPixel_Grey(c) * c.alpha / 255u;
            return true;
        case RW_FORMAT_888:
            *value = pack888(c);
            return true;
        case RW_FORMAT_555:
            *value = pack555(c);
            return true;
        default:
            return false;
    }
}

bool RwDxPixel_UnpackEngine(uint32_t v, uint32_t format, RwColour32* colour) {
    // Tested before the pixel bits: the value is then taken as a palette colour with red in the
    // lowest byte, whereas 8888 has blue there.
    if (format & RW_FORMAT_PAL8) {
        *colour = rgba(v, v >> 8, v >> 16, v >> 24);
        return true;
    }
    switch (format & RW_FORMAT_PIXEL_MASK) {
        case RW_FORMAT_1555:
            *colour = unpack1555(v);
            return true;
        case RW_FORMAT_565:
            *colour = unpack565(v);
            return true;
        case RW_FORMAT_4444:
            *colour = unpack4444(v);
            return true;
        case RW_FORMAT_LUM8:
            *colour = rgba(v, v, v, 255);
            return true;
        case RW_FORMAT_8888:
            *colour = rgba(v >> 16, v >> 8, v, v >> 24);
            return true;
        case RW_FORMAT_888:
            *colour = rgba(v >> 16, v >> 8, v, 255);
            return true;
        case RW_FORMAT_555:
            *colour = unpack555(v);
            return true;
        default:
            return false;
    }
}

bool RwDxPixel_Read(D3DFORMAT format, uint32_t v, RwColour32* colour) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
            *colour = rgba(v >> 16, v >> 8, v, v >> 24);
            return true;
        case D3DFMT_X8R8G8B8:
            *colour = rgba(v >> 16, v >> 8, v, 255);
            return true;
        case D3DFMT_R5G6B5:
            *colour = unpack565(v);
            return true;
        case D3DFMT_X1R5G5B5:
            *colour = unpack555(v);
            return true;
        case D3DFMT_A1R5G5B5:
            *colour = unpack1555(v);
            return true;
        case D3DFMT_A4R4G4B4:
            *colour = unpack4444(v);
            return true;
        case D3DFMT_R3G3B2:
            *colour = unpack332(v, 255);
            return true;
        case D3DFMT_A8:
            *colour = rgba(255, 255, 255, v);
            return true;
        case D3DFMT_A8R3G3B2:
            *colour = unpack332(v, v >> 8);
            return true;
        // Setting the unused top nibble makes unpack4444 return alpha 255.
        case D3DFMT_X4R4G4B4:
            *colour = unpack4444(v | 0xF000);
            return true;
        case D3DFMT_A8B8G8R8:
        case D3DFMT_Q8W8V8U8:
            *colour = rgba(v, v >> 8, v >> 16, v >> 24);
            return true;
        case D3DFMT_X8B8G8R8:
        case D3DFMT_X8L8V8U8:
            *colour = rgba(v, v >> 8, v >> 16, 255);
            return true;
        // Each 10-bit channel keeps its upper 8 bits. The 2-bit alpha is spread evenly by 85: 0,
        // 85, 170, 255.
        case D3DFMT_A2R10G10B10:
            *colour = rgba(v >> 22, v >> 12, v >> 2, (v >> 30) * 85);
            return true;
        case D3DFMT_L8:
            *colour = rgba(v, v, v, 255);
            return true;
        case D3DFMT_A8L8:
            *colour = rgba(v, v, v, v >> 8);
            return true;
        // Grey is the low nibble and alpha the high one: 0xC7 reads as grey 112, alpha 192. From
        // 240 up the alpha nibble is full and becomes 255.
        case D3DFMT_A4L4:
            *colour = rgba(v << 4, v << 4, v << 4, v >= 240 ? 255 : v & 0xF0);
            return true;
        case D3DFMT_V8U8:
        case D3DFMT_CxV8U8:
            *colour = rgba(v, v >> 8, 0, 255);
            return true;
        // Red takes the low 5 bits, green the next 5 and blue the top 6, the same places
        // RwDxPixel_Write uses.
        case D3DFMT_L6V5U5:
            *colour = rgba(v << 3, (v >> 2) & 0xF8, (v >> 8) & 0xFC, 255);
            return true;
        case D3DFMT_L16:
            *colour = rgba(v >> 8, v >> 8, v >> 8, 255);
            return true;
        default:
            return false;
    }
}

bool RwDxPixel_Write(D3DFORMAT format, const RwColour32& c, uint32_t* value) {
    const uint32_t r = c.red, g = c.green, b = c.blue, a = c.alpha;
    switch (format) {
        case D3DFMT_A8R8G8B8:
            *value = pack8888(c);
            return true;
        case D3DFMT_X8R8G8B8:
            *value = pack888(c);
            return true;
        case D3DFMT_R5G6B5:
            *value = pack565(c);
            return true;
        case D3DFMT_X1R5G5B5:
            *value = pack555(c);
            return true;
        case D3DFMT_A1R5G5B5:
            *value = pack1555(c);
            return true;
        case D3DFMT_A4R4G4B4:
            *value = pack4444(c);
            return true;
        case D3DFMT_R3G3B2:
            *value = (r & 0xE0) | (g >> 5) << 2 | b >> 6;
            return true;
        case D3DFMT_A8:
            *value = a;
            return true;
        // Red 200, green 100, blue 50 gives 192 + 12 + 0 = 0xCC in the low byte, with the full
        // alpha above it.
        case D3DFMT_A8R3G3B2:
            *value = a << 8 | (r & 0xE0) | (g & 0xE0) >> 3 | b >> 6;
            return true;
        case D3DFMT_X4R4G4B4:
            *value = 0xF000 | (r >> 4) << 8 | (g & 0xF0) | b >> 4;
            return true;
        case D3DFMT_A8B8G8R8:
        case D3DFMT_Q8W8V8U8:
            *value = a << 24 | b << 16 | g << 8 | r;
            return true;
        case D3DFMT_X8B8G8R8:
        case D3DFMT_X8L8V8U8:
            *value = 0xFF000000u | b << 16 | g << 8 | r;
            return true;
        case D3DFMT_L8:
            *value = RwDxPixel_Grey(c) * a / 255;
            return true;
        // Grey is not scaled by alpha here, unlike L8, because alpha has its own byte.
        case D3DFMT_A8L8:
            *value = RwDxPixel_Grey(c) | a << 8;
            return true;
        // Dividing the weighted sum by 1600 finds the grey and cuts it to 4 bits in one step:
        // 12450 / 1600 = 7.
        case D3DFMT_A4L4:
            *value = (a & 0xF0) | (30 * r + 59 * g + 11 * b) / 1600;
            return true;
        case D3DFMT_V8U8:
        case D3DFMT_CxV8U8:
            *value = r | g << 8;
            return true;
        // Red 200, green 100, blue 50 packs to 0x3199 and reads back as 200, 96, 48.
        case D3DFMT_L6V5U5:
            *value = (b >> 2) << 10 | (g & 0xF8) << 2 | r >> 3;
            return true;
        case D3DFMT_L16:
            *value = (30 * r + 59 * g + 11 * b) * a / 25500 * 255;
            return true;
        default:
            return false;
    }
}

// The lowest byte comes first whatever the processor's byte order: bytes 08 FC load as 0xFC08.
// bytes must be at most 4, since a larger shift would leave the 32-bit value.
uint32_t RwDxPixel_Load(const uint8_t* pixel, uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) value |= uint32_t(pixel[i]) << (8 * i);
    return value;
}

void RwDxPixel_Store(uint8_t* pixel, uint32_t bytes, uint32_t value) {
    for (uint32_t i = 0; i < bytes; ++i) pixel[i] = byteOf(value >> (8 * i));
}

// The untyped arguments are an output uint32_t and an input RwColour32, so callers must pass
// exactly those.
int RwDxSurface_PackColour(void* value, void* colour, int32_t format) {
    if (RwDxPixel_PackEngine(*static_cast<const RwColour32*>(colour), uint32_t(format),
                             static_cast<uint32_t*>(value)))
        return 1;
    RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER);
    return 0;
}

// Here the first argument is the colour to fill and the second the uint32_t pixel; on failure the
// colour is left as it was.
int RwDxSurface_UnpackPixel(void* colour, void* value, int32_t format) {
    if (RwDxPixel_UnpackEngine(*static_cast<const uint32_t*>(value), uint32_t(format),
                               static_cast<RwColour32*>(colour)))
        return 1;
    RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER);
    return 0;
}
