/*
 * Turns rows of a movie's BGRA picture into the pixel layout of a texture. Frame_CopyRows picks
 * the texture format through FormatOf, then copies whole rows for the 32-bit types and converts
 * pixel by pixel for the others. FormatOf and Frame_BytesPerPixel have to list the same surface
 * types, because one decides how a pixel is encoded and the other how far the output moves.
 */
#include <cstring>

#include "platform/d3d9/pixel_codec.h"
#include "platform/movie/movie_internal.h"

namespace bink {

namespace {

// The texture format each surface type writes (0: none).
d3d9::D3DFORMAT FormatOf(uint32_t surfaceType) {
    switch (surfaceType) {
        case BINKSURFACE24:
            return d3d9::D3DFMT_R8G8B8;
        case BINKSURFACE32:
            return d3d9::D3DFMT_X8R8G8B8;
        case BINKSURFACE32A:
            return d3d9::D3DFMT_A8R8G8B8;
        case BINKSURFACE4444:
            return d3d9::D3DFMT_A4R4G4B4;
        case BINKSURFACE5551:
            return d3d9::D3DFMT_A1R5G5B5;
        case BINKSURFACE555:
            return d3d9::D3DFMT_X1R5G5B5;
        case BINKSURFACE565:
            return d3d9::D3DFMT_R5G6B5;
        default:
            return d3d9::D3DFMT_UNKNOWN;
    }
}

}  // namespace

uint32_t Frame_BytesPerPixel(uint32_t surfaceType) {
    switch (surfaceType) {
        case BINKSURFACE24:
            return 3;
        case BINKSURFACE32:
        case BINKSURFACE32A:
            return 4;
        case BINKSURFACE4444:
        case BINKSURFACE5551:
        case BINKSURFACE555:
        case BINKSURFACE565:
            return 2;
        default:
            return 0;
    }
}

bool Frame_CopyRows(const uint8_t* source, uint32_t sourcePitch, uint32_t width, uint32_t rows,
                    uint32_t surfaceType, uint8_t* dest, uint32_t destPitch) {
    // Flag bits left in surfaceType match no case and end in false, so it has to be masked with
    // BINKSURFACEMASK beforehand.
    const d3d9::D3DFORMAT format = FormatOf(surfaceType);
    if (format == d3d9::D3DFMT_UNKNOWN) return false;
    // The pictures are BGRA in memory, the 32-bit types' own layout.
    if (surfaceType == BINKSURFACE32 || surfaceType == BINKSURFACE32A) {
        // Row by row, since either pitch may be wider than width * 4; the padding in the
        // destination stays untouched.
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(dest + static_cast<size_t>(row) * destPitch,
                        source + static_cast<size_t>(row) * sourcePitch, width * 4u);
        return true;
    }
    const uint32_t bytes = Frame_BytesPerPixel(surfaceType);
    // For BINKSURFACE565 a step reads 4 bytes and writes 2, so pixel 3 goes from in + 12 to out +
    // 6.
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* in = source + static_cast<size_t>(row) * sourcePitch;
        uint8_t* out = dest + static_cast<size_t>(row) * destPitch;
        for (uint32_t x = 0; x < width; ++x, in += 4, out += bytes)
            d3d9::Pixel_Write(format, out, d3d9::Pixel_Read(d3d9::D3DFMT_A8R8G8B8, in));
    }
    return true;
}

}  // namespace bink
