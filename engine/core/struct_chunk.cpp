/*
 * Reads a struct chunk into a buffer of fixed size, whatever length the stored body has.
 */
#include "engine/core/struct_chunk.h"

#include <algorithm>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"

RwByteStream* RwStructChunk_Read(RwByteStream* stream, uint8_t* out, uint32_t size) {
    uint32_t length;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr)) return nullptr;
    const uint32_t kept = std::min(length, size);
    // A 20-byte body read for 24 bytes has its last 4 zeroed here.
    std::memset(out + kept, 0, size - kept);
    if (!RwByteStream_ReadExact(stream, out, kept)) return nullptr;
    return RwByteStream_Skip(stream, length - kept);
}
