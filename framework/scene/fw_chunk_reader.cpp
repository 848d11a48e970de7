/*
 * Hands out little-endian values from a stream while counting down the bytes left in one
 * sub-chunk, so its own reads stop at the sub-chunk's end. Single values pass through one checked
 * byte read, while an array has its whole size checked first. An embedded chunk is bracketed by a
 * begin and an end call: in between, another reader takes the body straight from the stream, and
 * the end call measures how far it went and brings the count back in step.
 */
#include "framework/scene/fw_chunk_reader.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

bool FwChunkReader::Refuse(const char* what) {
    RwFault_Report(0, RW_ERR_SHORT_READ, what);
    return false;
}

// A negative length counts as 0, so the first read is refused; cast directly, it would become a
// huge allowance.
FwChunkReader::FwChunkReader(RwByteStream* stream, int32_t length)
    : stream_(stream), remaining_(length > 0 ? static_cast<uint32_t>(length) : 0) {}

bool FwChunkReader::Take(uint8_t* out, uint32_t n) {
    if (n > remaining_) return Refuse("Framework data longer than its sub-chunk");
    if (!RwByteStream_ReadExact(stream_, out, n)) return false;
    remaining_ -= n;
    return true;
}

// The product is formed in 64 bits: 0x80000000 entries of 2 bytes make 0x100000000, which in 32
// bits would be 0 and seem to fit.
bool FwChunkReader::Holds(uint64_t count, uint32_t entryBytes) const {
    return count * entryBytes <= remaining_ && RwByteStream_CanDeliver(stream_, count * entryBytes);
}

bool FwChunkReader::U8(uint8_t* value) { return Take(value, 1); }

bool FwChunkReader::U16(uint16_t* value) {
    uint8_t bytes[2];
    if (!Take(bytes, 2)) return false;
    *value = RwLE_GetU16(bytes);
    return true;
}

bool FwChunkReader::I16(int16_t* value) {
    uint16_t raw;
    if (!U16(&raw)) return false;
    *value = static_cast<int16_t>(raw);
    return true;
}

bool FwChunkReader::I32(int32_t* value) {
    uint8_t bytes[4];
    if (!Take(bytes, 4)) return false;
    *value = RwLE_GetI32(bytes);
    return true;
}

bool FwChunkReader::F32(float* value) {
    uint8_t bytes[4];
    if (!Take(bytes, 4)) return false;
    *value = RwLE_GetF32(bytes);
    return true;
}

bool FwChunkReader::U16Array(uint16_t* values, uint32_t count) {
    if (!Holds(count, 2)) return Refuse("Framework array longer than its sub-chunk");
    if (!RwByteStream_ReadU16(stream_, values, count)) return false;
    // This cannot wrap, since Holds has shown that the product is within remaining_.
    remaining_ -= count * 2;
    return true;
}

bool FwChunkReader::BeginChunk(uint32_t type) {
    uint32_t found = 0, length = 0;
    if (remaining_ < RW_CHUNK_HEADER_BYTES) return Refuse("Embedded chunk header cut short");
    if (!RwChunkHead_ReadRaw(stream_, &found, &length, nullptr, nullptr)) return false;
    remaining_ -= RW_CHUNK_HEADER_BYTES;
    if (found != type) {
        RwFault_Report(0, RW_ERR_BAD_FORMAT, "Embedded chunk of the wrong type");
        return false;
    }
    if (length > remaining_) return Refuse("Embedded chunk longer than its sub-chunk");
    // The body stays counted in remaining_ until EndChunk, so no field may be read through this
    // object in between. There is one start and one length, so chunks cannot be nested.
    chunkStart_ = RwByteStream_Consumed(stream_);
    chunkLength_ = length;
    return true;
}

bool FwChunkReader::EndChunk() {
    const uint32_t used = RwByteStream_Consumed(stream_) - chunkStart_;
    if (used > chunkLength_) return Refuse("Embedded chunk read past its length");
    if (used < chunkLength_ && !RwByteStream_Skip(stream_, chunkLength_ - used)) return false;
    remaining_ -= chunkLength_;
    return true;
}

bool FwWriteI32(RwByteStream* stream, int32_t value) {
    return RwByteStream_WriteI32(stream, &value, 1);
}
bool FwWriteU8(RwByteStream* stream, uint8_t value) {
    return RwByteStream_WriteDirect(stream, &value, 1);
}
bool FwWriteU16(RwByteStream* stream, uint16_t value) {
    return RwByteStream_WriteU16(stream, &value, 1);
}
bool FwWriteF32(RwByteStream* stream, float value) {
    return RwByteStream_WriteF32(stream, &value, 1);
}
