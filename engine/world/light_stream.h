#pragma once
// The light chunk (type 18): a 24-byte struct (radius, red, green, blue,
// cone value, kind x 65536 + flags) and the light's extension chunk.

#include <cstdint>

struct RpLight;
struct RwByteStream;

// The stream stands after the type-18 header. A new light without a frame,
// or null; a kind that is no light kind is refused with 0x80000003.
RpLight* RpLight_StreamRead(RwByteStream* stream);
// Writes the whole chunk, header first.
RpLight* RpLight_StreamWrite(RpLight* light, RwByteStream* stream);
// Body length of the light's chunk.
uint32_t RpLight_GetStreamSize(const RpLight* light);
