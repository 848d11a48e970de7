#pragma once
// Camera visibility: the world-object module's extension of cameras keeps
// the array of sectors the camera's frustum can see, rebuilt whenever the
// camera's frame is synchronised, and makes the camera's world the current
// world between begin and end update.

#include <cstdint>

#include "engine/core/camera.h"
#include "engine/world/world_sector.h"

struct RpWorld;

// Extension 0x509 on cameras.
struct RpCameraWorldExt {
    RpWorldSector** visible;  // in render order
    int32_t capacity;
    int32_t count;
    RpWorld* world;
    RwSyncFn savedSync;
    RwCameraUpdateFn savedBegin;
    RwCameraUpdateFn savedEnd;
};

bool RpCameraWorld_Attach();
RpCameraWorldExt* RpCameraWorld_Ext(const RwCamera* camera);

// The visible sectors in order; stops at the first null.
RwCamera* RwCamera_ForAllVisibleSectors(RwCamera* camera, RpWorldSectorCallback callback,
                                        void* data);
