#pragma once
// The bitmap chunk (type 24, read only): one image of a platform-independent
// texture dictionary.

struct RwBitmap;
struct RwByteStream;

inline constexpr unsigned RW_CHUNK_BITMAP = 24;

// The stream is positioned after the type-24 header. Null for a short read or
// a size, depth or stride the chunk cannot hold.
RwBitmap* RwBitmap_ReadChunk(RwByteStream* stream);
