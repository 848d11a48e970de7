/*
 * Answers a device format with a constant descriptor of how OpenGL stores, transfers and samples
 * it. Small constexpr helpers build nearly all the descriptors, differing in the swizzle and the
 * flags they set, and GlFormat_For picks one by a plain switch. With S3TC the DXT blocks go up as
 * they are; without it the DXT formats share one RGBA descriptor, and GlFormat_DecodeDxt makes the
 * bytes that descriptor expects. Nothing here calls OpenGL or keeps mutable state.
 */
#include "platform/d3d9/gl/gl_formats.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/d3d9/dxt_codec.h"
#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

constexpr int32_t kRgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

constexpr GlFormat Colour(uint32_t internalFormat, uint32_t format, uint32_t type,
                          int32_t r = GL_RED, int32_t g = GL_GREEN, int32_t b = GL_BLUE,
                          int32_t a = GL_ALPHA) {
    return {internalFormat, format, type, {r, g, b, a}, false, false, false, false};
}

// Alpha is forced to one at sampling, so whatever an X format carries in its unused bits never
// shows, although it is still uploaded into the texture's alpha.
constexpr GlFormat Opaque(uint32_t internalFormat, uint32_t format, uint32_t type) {
    return Colour(internalFormat, format, type, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
}

constexpr GlFormat Depth(uint32_t internalFormat, uint32_t format, uint32_t type, bool stencil) {
    return {internalFormat, format, type, {kRgba[0], kRgba[1], kRgba[2], kRgba[3]},
            false,          false,  true, stencil};
}

// Transfer format and type stay 0 because a compressed upload names only the internal format; they
// are no use to an ordinary pixel upload.
constexpr GlFormat Blocks(uint32_t internalFormat) {
    return {internalFormat, 0,     0,     {kRgba[0], kRgba[1], kRgba[2], kRgba[3]},
            true,           false, false, false};
}

// Formats without alpha sample as opaque; the two-channel ones read 1 in blue and alpha,
// luminance repeats its channel, as the device samples them.
constexpr GlFormat kR8G8B8 = Opaque(GL_RGBA8, GL_BGR, GL_UNSIGNED_BYTE);
// The 32-bit value is little-endian, so its bytes lie in memory as B, G, R, A.
constexpr GlFormat kA8R8G8B8 = Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
constexpr GlFormat kX8R8G8B8 = Opaque(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
constexpr GlFormat kR5G6B5 = Opaque(GL_RGBA8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
// REV types fill from the lowest bits, so BGRA puts blue in bits 0 to 4 and alpha in bit 15:
// 0xFC00 reads as red 31, alpha 1. The types without REV start from the highest bits instead.
constexpr GlFormat kA1R5G5B5 = Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
constexpr GlFormat kX1R5G5B5 = Opaque(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
constexpr GlFormat kA4R4G4B4 = Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
constexpr GlFormat kX4R4G4B4 = Opaque(GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
constexpr GlFormat kR3G3B2 = Opaque(GL_RGBA8, GL_RGB, GL_UNSIGNED_BYTE_3_3_2);
// The one channel is stored as red and moved to alpha by the swizzle; the colour samples as black.
constexpr GlFormat kA8 = Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
// Both ten-bit formats keep alpha in the top two bits; RGBA against BGRA decides whether red or
// blue takes the lowest ten.
constexpr GlFormat kA2B10G10R10 = Colour(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
constexpr GlFormat kA2R10G10B10 = Colour(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
constexpr GlFormat kA8B8G8R8 = Colour(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
constexpr GlFormat kX8B8G8R8 = Opaque(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
constexpr GlFormat kG16R16 =
    Colour(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
constexpr GlFormat kA16B16G16R16 = Colour(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
constexpr GlFormat kL8 = Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
// Luminance is the first byte and alpha the second: the bytes 0x40 0xFF sample as 0x40 in red,
// green and blue with full alpha.
constexpr GlFormat kA8L8 =
    Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_GREEN);
constexpr GlFormat kL16 = Colour(GL_R16, GL_RED, GL_UNSIGNED_SHORT, GL_RED, GL_RED, GL_RED, GL_ONE);
constexpr GlFormat kR16F = Colour(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
constexpr GlFormat kG16R16F =
    Colour(GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
constexpr GlFormat kA16B16G16R16F = Colour(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
constexpr GlFormat kR32F = Colour(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
constexpr GlFormat kG32R32F = Colour(GL_RG32F, GL_RG, GL_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
constexpr GlFormat kA32B32G32R32F = Colour(GL_RGBA32F, GL_RGBA, GL_FLOAT);
// The RGBA form keeps the transparent texels that DXT1 blocks can code; the RGB form would sample
// them as opaque black.
constexpr GlFormat kDxt1 = Blocks(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
constexpr GlFormat kDxt3 = Blocks(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
constexpr GlFormat kDxt5 = Blocks(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
constexpr GlFormat kDecodedDxt = {
    GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {kRgba[0], kRgba[1], kRgba[2], kRgba[3]}, false, true,
    false,    false};
constexpr GlFormat kDepth16 =
    Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false);
constexpr GlFormat kDepth24 =
    Depth(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false);
constexpr GlFormat kDepth32F = Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false);
constexpr GlFormat kDepthStencil =
    Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true);

}  // namespace

// The result points at a constant that lives as long as the program, so there is nothing to free,
// and formats that share a descriptor get the same address.
const GlFormat* GlFormat_For(D3DFORMAT format, bool s3tc) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return &kR8G8B8;
        case D3DFMT_A8R8G8B8:
            return &kA8R8G8B8;
        case D3DFMT_X8R8G8B8:
            return &kX8R8G8B8;
        case D3DFMT_R5G6B5:
            return &kR5G6B5;
        case D3DFMT_X1R5G5B5:
            return &kX1R5G5B5;
        case D3DFMT_A1R5G5B5:
            return &kA1R5G5B5;
        case D3DFMT_A4R4G4B4:
            return &kA4R4G4B4;
        case D3DFMT_R3G3B2:
            return &kR3G3B2;
        case D3DFMT_A8:
            return &kA8;
        case D3DFMT_X4R4G4B4:
            return &kX4R4G4B4;
        case D3DFMT_A2B10G10R10:
            return &kA2B10G10R10;
        case D3DFMT_A8B8G8R8:
            return &kA8B8G8R8;
        case D3DFMT_X8B8G8R8:
            return &kX8B8G8R8;
        case D3DFMT_G16R16:
            return &kG16R16;
        case D3DFMT_A2R10G10B10:
            return &kA2R10G10B10;
        case D3DFMT_A16B16G16R16:
            return &kA16B16G16R16;
        case D3DFMT_L8:
            return &kL8;
        case D3DFMT_A8L8:
            return &kA8L8;
        case D3DFMT_L16:
            return &kL16;
        case D3DFMT_R16F:
            return &kR16F;
        case D3DFMT_G16R16F:
            return &kG16R16F;
        case D3DFMT_A16B16G16R16F:
            return &kA16B16G16R16F;
        case D3DFMT_R32F:
            return &kR32F;
        case D3DFMT_G32R32F:
            return &kG32R32F;
        case D3DFMT_A32B32G32R32F:
            return &kA32B32G32R32F;
        // The decoded descriptor does not tell which DXT format it stands for, so the D3DFORMAT
        // has to be kept for GlFormat_DecodeDxt.
        case D3DFMT_DXT1:
            return s3tc ? &kDxt1 : &kDecodedDxt;
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
            return s3tc ? &kDxt3 : &kDecodedDxt;
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return s3tc ? &kDxt5 : &kDecodedDxt;
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D16:
            return &kDepth16;
        case D3DFMT_D32:
        case D3DFMT_D24X8:
            return &kDepth24;
        case D3DFMT_D32F_LOCKABLE:
            return &kDepth32F;
        case D3DFMT_D15S1:
        case D3DFMT_D24S8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D24FS8:
            return &kDepthStencil;
        default:
            return nullptr;
    }
}

void GlFormat_DecodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t pitch, uint32_t width,
                        uint32_t height, uint8_t* rgba) {
    // The premultiplied forms share the blocks of DXT3 and DXT5; their colours are taken as stored.
    const D3DFORMAT blockFormat = format == D3DFMT_DXT2   ? D3DFMT_DXT3
                                  : format == D3DFMT_DXT4 ? D3DFMT_DXT5
                                                          : format;
    // The output pitch is four bytes per pixel without padding: a 6 x 5 image fills 5 rows of 24
    // bytes, so `rgba` must hold 120.
    Dxt_Decompress(blockFormat, blocks, pitch, width, height, rgba, width * 4);
}

}  // namespace d3d9
