/*
 * Saves a texture set to a stream in the driver's native form and rebuilds it from there. Writing
 * makes two passes over the list: the first asks the driver for every body size, the second writes
 * chunks whose headers already carry the finished lengths. Both passes walk the textures in the
 * same order, since sizes are matched to textures by position alone. Reading checks the device id,
 * then adds textures one at a time to a new set, which owns them from that moment and is destroyed
 * whole if a later step fails.
 */
#include "engine/core/image/texture_set_stream.h"

#include <cstdint>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/texture_module.h"
#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"

namespace {

constexpr uint32_t kTexSetHeadBytes = 4;
// The count is stored in 16 bits, so a larger set is refused rather than cut short.
constexpr uint32_t kMaxTextures = 0xFFFF;
constexpr uint32_t kSizesHint = uint32_t(RW_HINT_TEMPORARY) | RW_CHUNK_TEXTURE_SET;

uint32_t extensionSize(const RwTex* texture) {
    return uint32_t(RwExtensionTable_GetStreamSize(RwTex_ExtensionTable(), texture));
}

// The driver's device id (low byte), 0 when it names none.
uint32_t driverDeviceId() {
    uint16_t id = 0;
    // A refused request counts as id 0, which the reader treats as matching any driver.
    if (!RwKernel_Request(&RwEngine->driver, RW_REQ_DEVICE_ID, &id, nullptr, 0)) return 0;
    return id & 0xFFu;
}

uint32_t countTextures(RwTexSet* set) {
    uint32_t count = 0;
    for (RwLink* link = set->textures.next; link != &set->textures; link = link->next) ++count;
    return count;
}

// The native body size of every texture, in set order; false when the driver
// refuses one.
bool measureTextures(RwTexSet* set, uint32_t* sizes) {
    uint32_t i = 0;
    for (RwLink* link = set->textures.next; link != &set->textures; link = link->next, ++i) {
        RwTex* texture = RwTex_FromSetLink(link);
        // The driver writes straight into the slot for this position; writeTextures relies on the
        // same index.
        if (!RwEngine->standard[RW_STD_NATIVE_SIZE](&sizes[i], texture, 0)) return false;
    }
    return true;
}

bool writeTextures(RwTexSet* set, const uint32_t* sizes, RwByteStream* stream) {
    uint32_t i = 0;
    for (RwLink* link = set->textures.next; link != &set->textures; link = link->next, ++i) {
        RwTex* texture = RwTex_FromSetLink(link);
        // The length covers the native body plus the extension chunk that follows it, header
        // included, but not this chunk's own header.
        const uint32_t length = sizes[i] + RW_CHUNK_HEADER_BYTES + extensionSize(texture);
        if (!RwChunkHead_Write(stream, RW_CHUNK_NATIVE_TEXTURE, length) ||
            !RwEngine->standard[RW_STD_NATIVE_WRITE](stream, texture, int32_t(sizes[i])) ||
            !RwExtensionTable_WriteChunk(RwTex_ExtensionTable(), stream, texture))
            return false;
    }
    return true;
}

bool writeSet(RwTexSet* set, uint32_t count, const uint32_t* sizes, RwByteStream* stream) {
    // The fixed part is the struct chunk with its four bytes and the set's closing extension
    // chunk. Each texture then adds two headers, its native body and its extension data. Two
    // textures of 100 and 200 bytes with no extension data anywhere give six headers plus 304
    // bytes.
    uint32_t length = RW_CHUNK_HEADER_BYTES + kTexSetHeadBytes + RW_CHUNK_HEADER_BYTES +
                      uint32_t(RwExtensionTable_GetStreamSize(RwTexSet_ExtensionTable(), set));
    uint32_t i = 0;
    for (RwLink* link = set->textures.next; link != &set->textures; link = link->next, ++i)
        length += 2 * RW_CHUNK_HEADER_BYTES + sizes[i] + extensionSize(RwTex_FromSetLink(link));
    uint8_t head[kTexSetHeadBytes];
    RwLE_PutU16(head, uint16_t(count));
    RwLE_PutU16(head + 2, uint16_t(driverDeviceId()));
    return RwChunkHead_Write(stream, RW_CHUNK_TEXTURE_SET, length) &&
           RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kTexSetHeadBytes) &&
           RwByteStream_Write(stream, head, kTexSetHeadBytes) &&
           writeTextures(set, sizes, stream) &&
           RwExtensionTable_WriteChunk(RwTexSet_ExtensionTable(), stream, set);
}

RwTex* readNativeTexture(RwByteStream* stream) {
    uint32_t length = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_NATIVE_TEXTURE, &length, nullptr)) return nullptr;
    RwTex* texture = nullptr;
    // Success without a texture is treated as a failure too, so the code below can rely on the
    // pointer.
    if (!RwEngine->standard[RW_STD_NATIVE_READ](stream, &texture, int32_t(length)) || !texture)
        return nullptr;
    if (!RwExtensionTable_ReadChunk(RwTex_ExtensionTable(), stream, texture)) {
        // The texture is in no set yet, so its reference has to be dropped here.
        RwTex_Release(texture);
        return nullptr;
    }
    return texture;
}

RwTexSet* texSetReadFailed(RwTexSet* set) {
    // Destroying the set also releases the textures already added to it.
    RwTexSet_Destroy(set);
    return nullptr;
}

}  // namespace

RwTexSet* RwTexSet_Write(RwTexSet* set, RwByteStream* stream) {
    const uint32_t count = countTextures(set);
    if (count > kMaxTextures) return nullptr;
    // An empty set is valid and needs no array, so a null pointer means out of memory only when
    // count is not zero.
    auto* sizes =
        count ? static_cast<uint32_t*>(RwKernel_Malloc(count * sizeof(uint32_t), kSizesHint))
              : nullptr;
    if (count && !sizes) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Texture dictionary sizes");
        return nullptr;
    }
    // Measuring finishes before the first byte is written, so a texture the driver cannot size
    // leaves the stream untouched. A failure while writing can leave a partial chunk behind.
    const bool written = measureTextures(set, sizes) && writeSet(set, count, sizes, stream);
    if (sizes) RwKernel_Free(sizes);
    return written ? set : nullptr;
}

RwTexSet* RwTexSet_ReadChunk(RwByteStream* stream) {
    uint8_t head[kTexSetHeadBytes];
    if (!RwStructChunk_Read(stream, head, kTexSetHeadBytes)) return nullptr;
    const uint32_t count = RwLE_GetU16(head);
    const uint32_t storedId = RwLE_GetU16(head + 2);
    const uint32_t deviceId = driverDeviceId();
    // The ids are compared only when both are known: 2 against 3 is refused, while 0 on either
    // side is let through.
    if (storedId && deviceId && storedId != deviceId) return nullptr;

    RwTexSet* set = RwTexSet_Create();
    if (!set) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        RwTex* texture = readNativeTexture(stream);
        if (!texture) return texSetReadFailed(set);
        RwTexSet_AddTex(set, texture);
    }
    // Each texture went in front of those read before it; turned round, the
    // set lists them as stored, so it writes back the same bytes.
    RwLink_Reverse(&set->textures);
    if (!RwExtensionTable_ReadChunk(RwTexSet_ExtensionTable(), stream, set))
        return texSetReadFailed(set);
    return set;
}
