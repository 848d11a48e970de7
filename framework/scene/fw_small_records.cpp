// The records without stream data: cameras, frames and rasters.

#include <algorithm>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/fw_registration.h"
#include "framework/scene/layer_manager.h"

namespace {

// Puts the layer manager's functions in front of each constructed camera's update callbacks, keeps
// a matrix beside each frame, and tracks live rasters. Camera and frame state sits in blocks
// inside the objects, whereas rasters reserve no bytes and use their construct and destruct
// callbacks to maintain one module-wide list. This variable is likewise shared by all cameras.
FwCameraDestroyFn gCameraDestroy = nullptr;

// Every camera goes through the layer manager, which calls the kept ones.
void* ConstructCamera(void* object, int32_t offset, int32_t) {
    RwCamera* camera = static_cast<RwCamera*>(object);
    *FwRecordAt<FwCameraData>(object, offset) =
        FwCameraData{camera->beginUpdate, camera->endUpdate, 0};
    // The camera's callbacks have to be saved before this point; saved later, the block would hold
    // the layer manager's functions and the originals would be lost.
    camera->beginUpdate = LayerManager::OnCameraBeginUpdate;
    camera->endUpdate = LayerManager::OnCameraEndUpdate;
    return object;
}

void* DestructCamera(void* object, int32_t offset, int32_t) {
    RwCamera* camera = static_cast<RwCamera*>(object);
    // Runs first, while the camera still has its hooks and its block is intact.
    if (gCameraDestroy) gCameraDestroy(camera);
    const FwCameraData* data = FwRecordAt<FwCameraData>(object, offset);
    camera->beginUpdate = data->beginUpdate;
    camera->endUpdate = data->endUpdate;
    return object;
}

// Takes the saved callbacks from the source's block, not from its live fields, which hold the
// layer manager's functions. The word is not copied and restarts at 0.
void* CopyCamera(void* dst, const void* src, int32_t offset, int32_t) {
    const FwCameraData* source = FwRecordAt<FwCameraData>(src, offset);
    *FwRecordAt<FwCameraData>(dst, offset) =
        FwCameraData{source->beginUpdate, source->endUpdate, 0};
    return dst;
}

// The matrix stays identity until CaptureXformMatrix or a copy replaces it.
void* ConstructXform(void* frame, int32_t offset, int32_t) {
    FwRecordAt<FwXformData>(frame, offset)->matrix = RwXformMatrix_Identity();
    return frame;
}

void* DestructNothing(void* object, int32_t, int32_t) { return object; }

void* CopyXform(void* dst, const void* src, int32_t offset, int32_t) {
    *FwRecordAt<FwXformData>(dst, offset) = *FwRecordAt<FwXformData>(src, offset);
    return dst;
}

struct RasterList {
    std::vector<FwRasterEntry> entries;
    // Not wound back on removal, so a raster built at a freed address can be told from the earlier
    // one. After serials 0, 1 and 2, destroying 1 and creating another leaves 0, 2 and 3.
    uint32_t nextSerial = 0;
};

// A function-local static is built on first use, so the list exists however early a raster is
// constructed.
RasterList& Rasters() {
    static RasterList list;
    return list;
}

void* ConstructRaster(void* raster, int32_t, int32_t) {
    RasterList& list = Rasters();
    list.entries.push_back(FwRasterEntry{static_cast<RwSurface*>(raster), list.nextSerial++});
    return raster;
}

void* DestructRaster(void* raster, int32_t, int32_t) {
    auto& entries = Rasters().entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [raster](const FwRasterEntry& entry) { return entry.raster == raster; });
    // Erasing closes the gap and keeps the rest in creation order; a raster that is not listed is
    // ignored.
    if (found != entries.end()) entries.erase(found);
    return raster;
}

// Listing is left to ConstructRaster; a second entry added here would outlive the raster, since
// DestructRaster removes one.
void* CopyNothing(void* dst, const void*, int32_t, int32_t) { return dst; }

}  // namespace

int32_t FwCameraData_Register() {
    const int32_t offset = RwCamera_RegisterExtension(sizeof(FwCameraData), FW_ID_CAMERA,
                                                      ConstructCamera, DestructCamera, CopyCamera);
    if (offset >= 0) gFwOffsets.camera = offset;
    return offset;
}

int32_t FwXformData_Register() {
    const int32_t offset = RwXform_RegisterExtension(sizeof(FwXformData), FW_ID_XFORM,
                                                     ConstructXform, DestructNothing, CopyXform);
    if (offset >= 0) gFwOffsets.xform = offset;
    return offset;
}

// The offset goes back to the caller but is not kept, as the raster callbacks ignore it.
int32_t FwRasterRegistry_Register() {
    return RwSurface_RegisterExtension(0, FW_ID_RASTER, ConstructRaster, DestructRaster,
                                       CopyNothing);
}

// There is one slot, so a new callback replaces the previous one.
void SetCameraDestroyCallback(FwCameraDestroyFn callback) { gCameraDestroy = callback; }

// Takes a snapshot: later changes to the frame's modelling matrix do not show until the next call.
void CaptureXformMatrix(RwXform* frame) { FwXformData_Of(frame)->matrix = frame->modelling; }

int32_t FwRasterRegistry_Count() { return static_cast<int32_t>(Rasters().entries.size()); }

// The pointer holds until the next raster is created or destroyed, either of which can move the
// entries.
const FwRasterEntry* FwRasterRegistry_Entries() { return Rasters().entries.data(); }
