#pragma once
// The driver's native form of a texture (the body of chunk 0x15 in a texture
// dictionary): names, filter word and the raster's pixels exactly as the
// device holds them, all faces and levels. Standard functions 25, 26 and 27.

#include <cstdint>

inline constexpr uint32_t RW_DX_NATIVE_PLATFORM = 9;

// (out u32 body size, texture) -> 1.
int RwDxNativeTex_GetSize(void* size, void* texture, int32_t unused);
// (stream, texture, body size) -> 1, or 0 when a write fails.
int RwDxNativeTex_Write(void* stream, void* texture, int32_t size);
// (stream, out new texture, chunk length) -> 1, or 0 leaving nothing behind.
int RwDxNativeTex_Read(void* stream, void* texture, int32_t length);
