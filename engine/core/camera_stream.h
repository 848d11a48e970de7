#pragma once
// The camera chunk (type 5): a 32-byte struct chunk (view window, view offset,
// near, far and fog distances, projection) and the cameras' extension chunk.

#include <cstdint>

#include "engine/core/camera.h"

struct RwByteStream;

enum : uint32_t { RW_CAMERA_STRUCT_BYTES = 32 };

// Body length of the camera chunk.
uint32_t RwCamera_GetStreamSize(const RwCamera* camera);
RwCamera* RwCamera_WriteChunk(RwCamera* camera, RwByteStream* stream);
// The stream stands after the type-5 header. A new camera, or null.
RwCamera* RwCamera_ReadChunk(RwByteStream* stream);
