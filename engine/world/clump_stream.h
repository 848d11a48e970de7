#pragma once
// The clump chunk (type 16): a 12-byte struct (drawable, light and camera
// counts), the frame list of the clump's hierarchy, a geometry list (26)
// holding each distinct geometry of the drawables once in order of first use,
// the drawable chunks (20), each light and each camera after a 4-byte struct
// naming its frame, and the clump's extension chunk.

#include <cstdint>

struct RpClump;
struct RwByteStream;

// The stream stands after the type-16 header. A new clump with its
// hierarchy, drawables, lights and cameras, or null with nothing left behind
// (0x8000001A, or 0x80000004 for a chunk of a wrong version). Frame and
// geometry indices beyond the lists read are refused.
RpClump* RpClump_StreamRead(RwByteStream* stream);
// Writes the whole chunk, header first; null when a drawable, light or
// camera has a frame outside the clump's hierarchy or a drawable has no
// geometry.
RpClump* RpClump_StreamWrite(RpClump* clump, RwByteStream* stream);
// Body length of the clump's chunk; 0 when its lists cannot be built.
uint32_t RpClump_GetStreamSize(RpClump* clump);
