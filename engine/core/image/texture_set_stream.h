#pragma once
// The device-bound texture dictionary (chunk 0x16): each texture in the
// driver's native form (chunk 0x15, standard functions 25-27) followed by its
// extensions, then the set's extensions.

struct RwByteStream;
struct RwTexSet;

RwTexSet* RwTexSet_Write(RwTexSet* set, RwByteStream* stream);
// The stream is positioned after the type-0x16 header. A dictionary written
// for another driver answers null without a fault. The set is not made current.
RwTexSet* RwTexSet_ReadChunk(RwByteStream* stream);
