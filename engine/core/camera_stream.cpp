/*
 * Writes a camera as a struct chunk followed by its extension chunk, and builds a new camera from
 * the same layout. The stream-size function supplies the body length the writer puts in the outer
 * header, so it has to change together with what is written. Reading takes the struct bytes first,
 * then creates the camera, reads the extensions and applies the struct's values; a failure after
 * creation destroys the camera.
 */
#include "engine/core/camera_stream.h"

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"

namespace {

RwCamera* cameraReadFailed(RwCamera* camera) {
    RwCamera_Destroy(camera);
    return nullptr;
}

}  // namespace

uint32_t RwCamera_GetStreamSize(const RwCamera* camera) {
    // The two headers are those of the struct and extension chunks; the camera's own header is not
    // part of its body length. With no extension data the answer is 2 * 12 + 32 = 56.
    return 2 * RW_CHUNK_HEADER_BYTES + RW_CAMERA_STRUCT_BYTES +
           uint32_t(RwExtensionTable_GetStreamSize(RwCamera_ExtensionTable(), camera));
}

RwCamera* RwCamera_WriteChunk(RwCamera* camera, RwByteStream* stream) {
    uint8_t body[RW_CAMERA_STRUCT_BYTES];
    RwLE_PutF32(body, camera->viewWindow.x);
    RwLE_PutF32(body + 4, camera->viewWindow.y);
    RwLE_PutF32(body + 8, camera->viewOffset.x);
    RwLE_PutF32(body + 12, camera->viewOffset.y);
    RwLE_PutF32(body + 16, camera->nearClip);
    RwLE_PutF32(body + 20, camera->farClip);
    RwLE_PutF32(body + 24, camera->fogDistance);
    RwLE_PutU32(body + 28, camera->projection);
    if (!RwChunkHead_Write(stream, RW_CHUNK_CAMERA, RwCamera_GetStreamSize(camera)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, sizeof body) ||
        !RwByteStream_Write(stream, body, sizeof body) ||
        !RwExtensionTable_WriteChunk(RwCamera_ExtensionTable(), stream, camera)) {
        RwFault_Report(0, RW_ERR_WRITE, "Camera chunk write failed");
        return nullptr;
    }
    return camera;
}

RwCamera* RwCamera_ReadChunk(RwByteStream* stream) {
    uint8_t body[RW_CAMERA_STRUCT_BYTES];
    if (!RwStructChunk_Read(stream, body, sizeof body)) return nullptr;
    RwCamera* camera = RwCamera_Create();
    if (!camera) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Camera allocation failed");
        return nullptr;
    }
    // Extension readers run before the struct's values are applied, so they must not rely on the
    // stream's view window, clip distances or projection.
    if (!RwExtensionTable_ReadChunk(RwCamera_ExtensionTable(), stream, camera)) {
        return cameraReadFailed(camera);
    }
    const RwVec2 window{RwLE_GetF32(body), RwLE_GetF32(body + 4)};
    const RwVec2 offset{RwLE_GetF32(body + 8), RwLE_GetF32(body + 12)};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetViewOffset(camera, &offset);
    RwCamera_SetNearClip(camera, RwLE_GetF32(body + 16));
    RwCamera_SetFarClip(camera, RwLE_GetF32(body + 20));
    camera->fogDistance = RwLE_GetF32(body + 24);
    if (!RwCamera_SetProjection(camera, RwLE_GetU32(body + 28))) return cameraReadFailed(camera);
    return camera;
}
