/*
 * Turns chunk headers into 12 little-endian bytes and back, with version and build packed into one
 * stamp word. The plain read and the search both go through the raw read, which leaves the stream
 * at the chunk's body. Version checking happens in the search alone; the other two reads hand back
 * whatever version the stamp holds.
 */
#include "engine/core/chunk.h"

#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

uint32_t RwChunkHead_PackStamp(uint32_t version, uint32_t build) {
    // Version 0x37002 with build 32 gives 0x7000 << 14 = 0x1C000000, plus 2 << 16, plus 0x20, so
    // 0x1C020020. Bits 6 and 7 of the version have no place in the stamp and are lost.
    return (((version - 0x30000) & 0x3FF00) << 14) | ((version & 0x3F) << 16) | (build & 0xFFFF);
}

void RwChunkHead_UnpackStamp(uint32_t stamp, uint32_t* version, uint32_t* build) {
    // A bare stamp of 0x350 becomes 0x35000, the oldest readable version, while 0x1C020020 unpacks
    // to 0x37002 and build 32.
    if (stamp > 0xFFFF) {
        *version = (((stamp >> 14) & 0x3FF00) + 0x30000) | ((stamp >> 16) & 0x3F);
        *build = stamp & 0xFFFF;
    } else {
        *version = stamp << 8;
        *build = 0;
    }
}

bool RwChunkHead_IsVersionReadable(uint32_t version) {
    return version >= RW_STREAM_OLDEST_VERSION && version <= RW_STREAM_VERSION;
}

RwByteStream* RwChunkHead_Write(RwByteStream* stream, uint32_t type, uint32_t length,
                                uint32_t version, uint32_t build) {
    uint8_t bytes[RW_CHUNK_HEADER_BYTES];
    RwLE_PutU32(bytes, type);
    RwLE_PutU32(bytes + 4, length);
    RwLE_PutU32(bytes + 8, RwChunkHead_PackStamp(version, build));
    return RwByteStream_Write(stream, bytes, sizeof bytes);
}

int RwChunkHead_ReadRaw(RwByteStream* stream, uint32_t* type, uint32_t* length, uint32_t* version,
                        uint32_t* build) {
    uint8_t bytes[RW_CHUNK_HEADER_BYTES];
    if (RwByteStream_Read(stream, bytes, sizeof bytes) != sizeof bytes) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Stream ended inside a chunk header");
        return 0;
    }
    uint32_t unpackedVersion, unpackedBuild;
    RwChunkHead_UnpackStamp(RwLE_GetU32(bytes + 8), &unpackedVersion, &unpackedBuild);
    // The outs are written after the whole header has arrived, so a short read leaves the caller's
    // variables untouched.
    if (type) *type = RwLE_GetU32(bytes);
    if (length) *length = RwLE_GetU32(bytes + 4);
    if (version) *version = unpackedVersion;
    if (build) *build = unpackedBuild;
    return 1;
}

int RwChunkHead_IsComplex(const RwChunkHeader* header) {
    const uint32_t type = header->type;
    return (type >= 5 && type <= 11) || (type >= 14 && type <= 16) || type == 18 || type == 20 ||
           type == 26;
}

RwByteStream* RwChunkHead_Read(RwByteStream* stream, RwChunkHeader* header) {
    if (!RwChunkHead_ReadRaw(stream, &header->type, &header->length, &header->version,
                             &header->build))
        return nullptr;
    header->isComplex = static_cast<uint32_t>(RwChunkHead_IsComplex(header));
    return stream;
}

int RwByteStream_FindChunk(RwByteStream* stream, uint32_t type, uint32_t* length,
                           uint32_t* version) {
    uint32_t foundType, foundLength, foundVersion;
    if (!RwChunkHead_ReadRaw(stream, &foundType, &foundLength, &foundVersion, nullptr)) return 0;
    while (foundType != type) {
        if (!RwByteStream_Skip(stream, foundLength) ||
            !RwChunkHead_ReadRaw(stream, &foundType, &foundLength, &foundVersion, nullptr))
            return 0;
    }
    // Tested for the matching chunk alone, so chunks skipped on the way may carry an unreadable
    // version. On refusal the outs stay unwritten, but the stream has already moved past the
    // header.
    if (!RwChunkHead_IsVersionReadable(foundVersion)) {
        RwFault_Report(0, RW_ERR_BAD_VERSION, "Chunk version outside the readable range");
        return 0;
    }
    if (length) *length = foundLength;
    if (version) *version = foundVersion;
    return 1;
}
