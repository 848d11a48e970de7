/*
 * Saves a light as a chunk and builds a new one from such a chunk. Both directions share one
 * 24-byte little-endian layout, so a change to an offset has to be made in the writer and the
 * reader together.
 */
#include "engine/world/light_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"
#include "engine/world/light.h"

namespace {

constexpr uint32_t kLightStructBytes = 24;

bool isLightKind(uint32_t kind) {
    return kind == RP_LIGHT_DIRECTIONAL || kind == RP_LIGHT_AMBIENT || kind == RP_LIGHT_POINT ||
           kind == RP_LIGHT_SPOT || kind == RP_LIGHT_SOFT_SPOT;
}

}  // namespace

// The two headers counted are those of the struct and the extension chunk; the light chunk's own
// header is left out.
uint32_t RpLight_GetStreamSize(const RpLight* light) {
    return 2 * RW_CHUNK_HEADER_BYTES + kLightStructBytes +
           uint32_t(RwExtensionTable_GetStreamSize(RpLight_ExtensionTable(), light));
}

RpLight* RpLight_StreamWrite(RpLight* light, RwByteStream* stream) {
    uint8_t body[kLightStructBytes];
    RwLE_PutF32(body, light->radius);
    RwLE_PutF32(body + 4, light->colour.red);
    RwLE_PutF32(body + 8, light->colour.green);
    RwLE_PutF32(body + 12, light->colour.blue);
    RwLE_PutF32(body + 16, light->coneValue);
    // A point light with both flags set gives 0x00800003. Alpha is not stored, and the reader sets
    // it to 1.
    RwLE_PutU32(body + 20, uint32_t(light->object.subtype) << 16 | light->object.flags);
    // Stops at the first failure; what was written before it stays in the stream.
    if (!RwChunkHead_Write(stream, RW_CHUNK_LIGHT, RpLight_GetStreamSize(light)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kLightStructBytes) ||
        !RwByteStream_Write(stream, body, kLightStructBytes) ||
        !RwExtensionTable_WriteChunk(RpLight_ExtensionTable(), stream, light))
        return nullptr;
    return light;
}

RpLight* RpLight_StreamRead(RwByteStream* stream) {
    uint8_t body[kLightStructBytes];
    if (!RwStructChunk_Read(stream, body, kLightStructBytes)) return nullptr;
    const uint32_t word = RwLE_GetU32(body + 20);
    // Checks all 16 upper bits before the cast to a byte, which would turn 0x180 into the valid
    // 0x80.
    if (!isLightKind(word >> 16)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Unknown light kind");
        return nullptr;
    }
    RpLight* light = RpLight_Create(uint8_t(word >> 16));
    if (!light) return nullptr;
    // Set directly, since the new light has no frame to mark dirty.
    light->radius = RwLE_GetF32(body);
    const RwColourF colour{RwLE_GetF32(body + 4), RwLE_GetF32(body + 8), RwLE_GetF32(body + 12),
                           1.0f};
    // Goes through the setter so that the grey flag matches the colour read.
    RpLight_SetColour(light, &colour);
    light->coneValue = RwLE_GetF32(body + 16);
    light->object.flags = uint8_t(word);
    // Extension data is read into a finished light; on failure the light is destroyed, so the
    // caller gets no half-read one.
    if (!RwExtensionTable_ReadChunk(RpLight_ExtensionTable(), stream, light)) {
        RpLight_Destroy(light);
        return nullptr;
    }
    return light;
}
