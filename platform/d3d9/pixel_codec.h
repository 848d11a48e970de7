// Reading and writing single pixels of the colour formats that fills and converting
// copies support, through A8R8G8B8 values; and the packing of depth and stencil values.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

// True for the formats Pixel_Read and Pixel_Write handle.
bool Pixel_HasCodec(D3DFORMAT format);
// The pixel at p as A8R8G8B8; formats without alpha read as opaque.
uint32_t Pixel_Read(D3DFORMAT format, const uint8_t* p);
// Writes the A8R8G8B8 colour at p, reduced to the format's bits.
void Pixel_Write(D3DFORMAT format, uint8_t* p, uint32_t argb);

// Stored word of a depth format for depth z (0..1, clamped) and the given stencil;
// `mask` receives the bits that the depth part (withDepth) and the stencil part
// (withStencil) occupy, so that a clear of one keeps the other.
uint32_t Depth_Pack(D3DFORMAT format, float z, uint32_t stencil, bool withDepth, bool withStencil,
                    uint32_t* mask);

}  // namespace d3d9
