/*
 * Reads and writes the chunks that open and close a named group in a scene stream. The reader
 * checks each nested length against what is left of the body before using it, then skips the
 * remainder so that the next chunk follows directly. The writer puts out names in full; cutting
 * happens on reading.
 */
#include "engine/core/group_name.h"

#include <algorithm>
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"

namespace {

constexpr uint32_t kHeaderBytes = 12;

// Consumes what is left of the body so that the caller's walk stays in step.
RwGroupName* skipRest(RwGroupName* out, RwByteStream* stream, uint32_t left) {
    if (left && !RwByteStream_Skip(stream, left)) return nullptr;
    return out;
}

}  // namespace

RwGroupName* RwGroupName_StreamRead(RwGroupName* out, RwByteStream* stream, uint32_t length) {
    int32_t declared = 0;
    if (!out || length < 4 + kHeaderBytes || !RwByteStream_ReadI32(stream, &declared, 1))
        return nullptr;
    uint32_t left = length - 4;
    RwChunkHeader header;
    // The declared length is only checked for range; the string chunk's own length decides how
    // much is read.
    if (declared < 0 || uint32_t(declared) > left || !RwChunkHead_Read(stream, &header))
        return nullptr;
    left -= kHeaderBytes;
    if (header.type != RW_CHUNK_STRING || header.length > left) return nullptr;
    const uint32_t kept = std::min(header.length, RW_GROUP_NAME_MAX);
    // Clearing all 33 bytes terminates the name even when 32 characters are read.
    std::memset(out->name, 0, sizeof out->name);
    if (!RwByteStream_ReadExact(stream, out->name, kept)) return nullptr;
    // For a 40-byte string filling the body, 32 bytes are kept and 8 skipped.
    return skipRest(out, stream, left - kept);
}

const char* RwGroupName_StreamWrite(const char* name, RwByteStream* stream) {
    // A null name is written as an empty one and answered as "", so a null result still means a
    // failed write.
    if (!name) name = "";
    const int32_t characters = int32_t(std::strlen(name));
    const uint32_t body = 4 + kHeaderBytes + RwString_GetStreamSize(name);
    if (!RwChunkHead_Write(stream, RW_CHUNK_GROUP_START, body) ||
        !RwByteStream_WriteI32(stream, &characters, 1) || !RwString_WriteChunk(name, stream))
        return nullptr;
    return name;
}

RwByteStream* RwGroupName_StreamWriteEnd(RwByteStream* stream) {
    return RwChunkHead_Write(stream, RW_CHUNK_GROUP_END, 0);
}
