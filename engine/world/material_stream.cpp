/*
 * Converts a material to and from its chunk: a fixed little-endian struct, the texture if there is
 * one, then the extension data. The total length goes out in the header ahead of the body, so the
 * size function has to cover exactly what the writer emits. The reader fills a fresh material from
 * RpSurfaceMat_Create and destroys it again when a required part fails.
 */
#include "engine/world/material_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"
#include "engine/world/claim_reader.h"
#include "engine/world/material.h"

namespace {

constexpr uint32_t kMaterialStructBytes = 28;

}  // namespace

uint32_t RpSurfaceMat_GetStreamSize(const RpSurfaceMat* material) {
    uint32_t size =
        2 * RW_CHUNK_HEADER_BYTES + kMaterialStructBytes +
        uint32_t(RwExtensionTable_GetStreamSize(RpSurfaceMat_ExtensionTable(), material));
    if (material->texture) size += RW_CHUNK_HEADER_BYTES + RwTex_GetStreamSize(material->texture);
    return size;
}

RpSurfaceMat* RpSurfaceMat_StreamWrite(RpSurfaceMat* material, RwByteStream* stream) {
    // Bytes 0 to 3 and 8 to 11 are not assigned below, so they go out as zero, and the reader
    // ignores them.
    uint8_t body[kMaterialStructBytes] = {};
    const RwColour32& colour = material->colour;
    body[4] = colour.red;
    body[5] = colour.green;
    body[6] = colour.blue;
    body[7] = colour.alpha;
    RwLE_PutU32(body + 12, material->texture ? 1 : 0);
    RwLE_PutF32(body + 16, material->ambient);
    RwLE_PutF32(body + 20, material->specular);
    RwLE_PutF32(body + 24, material->diffuse);
    if (!RwChunkHead_Write(stream, RW_CHUNK_MATERIAL, RpSurfaceMat_GetStreamSize(material)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kMaterialStructBytes) ||
        !RwByteStream_Write(stream, body, kMaterialStructBytes))
        return nullptr;
    if (material->texture && !RwTex_Write(material->texture, stream)) return nullptr;
    if (!RwExtensionTable_WriteChunk(RpSurfaceMat_ExtensionTable(), stream, material))
        return nullptr;
    return material;
}

RpSurfaceMat* RpSurfaceMat_StreamRead(RwByteStream* stream) {
    uint8_t body[kMaterialStructBytes];
    if (!RwStructChunk_Read(stream, body, kMaterialStructBytes)) return nullptr;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (!material) return nullptr;
    material->colour = RwColour32{body[4], body[5], body[6], body[7]};
    material->ambient = RwLE_GetF32(body + 16);
    material->specular = RwLE_GetF32(body + 20);
    material->diffuse = RwLE_GetF32(body + 24);
    // An absent texture chunk fails the whole read, but a null from RwTex_ReadChunk is simply
    // stored and the extensions are still read.
    if (RwLE_GetU32(body + 12)) {
        if (!RwByteStream_FindChunk(stream, RW_CHUNK_TEXTURE, nullptr, nullptr)) {
            RpSurfaceMat_Destroy(material);
            return nullptr;
        }
        // The reader's reference becomes the material's.
        material->texture = RwTex_ReadChunk(stream);
    }
    if (!RpRenderClaim_ReadExtensions(RpSurfaceMat_ExtensionTable(), stream, material)) {
        // This also releases the texture read above, since the material already owns that
        // reference.
        RpSurfaceMat_Destroy(material);
        return nullptr;
    }
    return material;
}
