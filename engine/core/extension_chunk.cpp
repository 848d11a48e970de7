// The extension chunk (type 3) of an object: one sub-chunk per registered
// block that has data, in registration order.

#include <cstdint>

#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/fault.h"
#include "engine/core/stream.h"

namespace {

// A block registered without a size callback counts as 0 bytes, which keeps it out of the written
// chunk.
int32_t blockStreamSize(const RwExtensionEntry* e, const void* object) {
    return e->streamSize ? e->streamSize(object, int32_t(e->offset), int32_t(e->size)) : 0;
}

// Null stands both for an id nobody registered and for a block without a read callback. The caller
// then skips the sub-chunk, so streams holding unknown blocks still load.
const RwExtensionEntry* readerFor(const RwExtensionTable* table, uint32_t ownerId) {
    for (const RwExtensionEntry* e = table->first; e; e = e->next)
        if (e->ownerId == ownerId && e->read) return e;
    return nullptr;
}

// Reads or skips the sub-chunks of a chunk body of `remaining` bytes.
bool readSubChunks(const RwExtensionTable* table, RwByteStream* stream, void* object,
                   uint32_t remaining) {
    // Holds the body bytes not yet accounted for. Each subtraction follows a check that the amount
    // fits, since an unsigned underflow would keep the loop running past the chunk.
    while (remaining > 0) {
        uint32_t type = 0, length = 0;
        if (remaining < RW_CHUNK_HEADER_BYTES ||
            !RwChunkHead_ReadRaw(stream, &type, &length, nullptr, nullptr))
            return false;
        remaining -= RW_CHUNK_HEADER_BYTES;
        // A damaged length must not run into the next object, and the
        // callbacks take lengths as int32_t.
        if (length > remaining || length > uint32_t(INT32_MAX)) {
            RwFault_Report(0, RW_ERR_SHORT_READ, "Extension sub-chunk longer than its chunk");
            return false;
        }
        if (!RwByteStream_Holds(stream, length, 1, "Extension sub-chunk beyond the stream"))
            return false;
        remaining -= length;
        const RwExtensionEntry* e = object ? readerFor(table, type) : nullptr;
        const uint32_t before = RwByteStream_Consumed(stream);
        if (e && !e->read(stream, int32_t(length), object, int32_t(e->offset), int32_t(e->size)))
            return false;
        // A callback may read less than its length; the rest is skipped to land on the next
        // header, so with length 20 and 12 bytes used, 8 are skipped. One that read more has eaten
        // into what follows, which fails.
        const uint32_t used = RwByteStream_Consumed(stream) - before;
        if (used > length) return false;
        if (used < length && !RwByteStream_Skip(stream, length - used)) return false;
    }
    return true;
}

}  // namespace

RwExtensionTable* RwExtensionTable_WriteChunk(RwExtensionTable* table, RwByteStream* stream,
                                              const void* object) {
    if (!RwChunkHead_Write(stream, RW_CHUNK_EXTENSION,
                           uint32_t(RwExtensionTable_GetStreamSize(table, object))))
        return nullptr;
    for (const RwExtensionEntry* e = table->first; e; e = e->next) {
        if (!e->write) continue;
        // The chunk header is already written by now, so streamSize must answer the same each time
        // it is asked, and write must put out exactly that many bytes.
        const int32_t size = blockStreamSize(e, object);
        if (size <= 0) continue;
        if (!RwChunkHead_Write(stream, e->ownerId, uint32_t(size))) return nullptr;
        if (!e->write(stream, size, const_cast<void*>(object), int32_t(e->offset),
                      int32_t(e->size)))
            return nullptr;
    }
    return table;
}

RwExtensionTable* RwExtensionTable_ReadChunk(RwExtensionTable* table, RwByteStream* stream,
                                             void* object) {
    uint32_t length = 0, version = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_EXTENSION, &length, &version)) return nullptr;
    if (!readSubChunks(table, stream, object, length)) return nullptr;
    // These run once the whole chunk is read, even for blocks that had no sub-chunk in it, so a
    // callback can use what other blocks have read.
    for (const RwExtensionEntry* e = table->first; e; e = e->next)
        if (e->afterRead && !e->afterRead(object, int32_t(e->offset), int32_t(e->size)))
            return nullptr;
    return table;
}

RwExtensionTable* RwExtensionTable_SkipChunk(RwExtensionTable* table, RwByteStream* stream) {
    uint32_t length = 0, version = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_EXTENSION, &length, &version)) return nullptr;
    // The null object selects no reader, so each sub-chunk is stepped over under the same length
    // checks and no afterRead runs.
    return readSubChunks(table, stream, nullptr, length) ? table : nullptr;
}
