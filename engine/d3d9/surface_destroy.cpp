// Destroying the device side of rasters.

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/render_state_shadow.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// Stages are matched by pointer, so destroying a sub-raster clears only the stages that hold the
// sub-raster itself, not those holding its parent. This runs before anything is released, so no
// stage is left naming a raster that is going away.
void unbindFromStages(RwSurface* raster) {
    if (!RwDx.device) return;
    for (uint32_t stage = 0; stage < RW_DX_STAGES; ++stage)
        if (RwDxStates_GetStageRaster(stage) == raster) RwDxStates_SetStageRaster(nullptr, stage);
}

}  // namespace

// A raster flagged RW_SURFACE_DONT_ALLOCATE has no storage of its own here, so apart from cameras
// it returns untouched. Otherwise the raster leaves the list before its object is released.
void RwDxSurface_ReleaseDeviceSide(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    const bool storage = !(r->flags & RW_SURFACE_DONT_ALLOCATE);
    switch (r->type) {
        case RW_SURFACE_NORMAL:
        case RW_SURFACE_TEXTURE:
            if (!storage) return;
            RwDxSurface_RemoveFromList(r);
            if (ext->palette) RwDxSurface_FreePalette(ext->palette);
            ext->palette = nullptr;
            RwDxSurface_ReleaseObject(ext);
            return;
        case RW_SURFACE_DEPTH:
            if (!storage) return;
            RwDxSurface_RemoveFromList(r);
            // The device's own depth surface is shared, never owned.
            if (ext->sharesDepth) ext->object = nullptr;
            RwDxSurface_ReleaseObject(ext);
            return;
        // Cameras leave the list whatever their flags say. Their swap chain is released by the
        // extension's destructor, not here.
        case RW_SURFACE_CAMERA:
            RwDxSurface_RemoveFromList(r);
            return;
        default:
            if (!storage) return;
            RwDxSurface_RemoveFromList(r);
            RwDxSurface_ReleaseObject(ext);
            return;
    }
}

int RwDxSurface_Destroy(void*, void* object, int32_t) {
    auto* r = static_cast<RwSurface*>(object);
    unbindFromStages(r);
    // A sub-raster uses its parent's device object, so nothing is released for it; only a camera
    // sub-raster has a list entry to remove.
    if (r->parent != r) {
        if (r->type == RW_SURFACE_CAMERA) RwDxSurface_RemoveFromList(r);
        return 1;
    }
    if (r->type == 3 || r->type > RW_SURFACE_CAMERA_TEXTURE) {
        RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER, "Raster type not supported");
        return 0;
    }
    RwDxSurface_ReleaseDeviceSide(r);
    return 1;
}
