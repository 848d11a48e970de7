#pragma once
// The struct chunk (type 1) that holds an object's fixed fields.

#include <cstdint>

struct RwByteStream;

// Finds the next struct chunk and reads at most size bytes of its body into
// out: a shorter body leaves the rest zero, a longer one has its rest skipped.
// Null on a failed find, read or skip (the version window is checked).
RwByteStream* RwStructChunk_Read(RwByteStream* stream, uint8_t* out, uint32_t size);
