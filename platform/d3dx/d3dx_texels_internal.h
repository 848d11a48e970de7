// Surfaces as plain A8R8G8B8 images: what the texture helpers decode into,
// filter and encode from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3dx {

struct TexelImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;  // rows top down
};

// True for the formats the helpers read and write.
bool Texels_CanRead(d3d9::D3DFORMAT format);
bool Texels_CanWrite(d3d9::D3DFORMAT format);

// The width x height texels of memory rows `pitch` bytes apart (blocks for DXT);
// P8 needs the palette. False for a format without a reader.
bool Texels_Decode(d3d9::D3DFORMAT format, const uint8_t* bits, uint32_t pitch,
                   const d3d9::PALETTEENTRY* palette, TexelImage* image);
// The image into memory rows of the format (DXT through the block codec).
bool Texels_Encode(const TexelImage& image, d3d9::D3DFORMAT format, uint8_t* bits, uint32_t pitch);

// The part of the image inside rect (which must lie inside it); the image
// itself when rect is all of it.
TexelImage Texels_Crop(TexelImage image, const d3d9::RECT& rect);
// The image itself at its own size; any other size averages the source
// texels each target texel covers (at least one).
TexelImage Texels_Resample(TexelImage image, uint32_t width, uint32_t height);
// The next mip level: each texel the average of a 2 x 2 box, clamped at odd edges.
TexelImage Texels_HalveBox(const TexelImage& image);

// Surfaces as images: the whole surface read, or written.
d3d9::HRESULT Texels_ReadSurface(d3d9::IDirect3DSurface9* surface,
                                 const d3d9::PALETTEENTRY* palette, TexelImage* image);
d3d9::HRESULT Texels_WriteSurface(d3d9::IDirect3DSurface9* surface, const TexelImage& image);

}  // namespace d3dx
