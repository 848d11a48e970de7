// Building and tearing down the default pipelines in their fixed order.

#include "engine/d3d9/pipeline_setup.h"

#include "engine/core/render_pipe.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/native_geometry.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/world/world.h"

namespace {

// Destroys the driver's own pipeline only. One chosen through RwDxPipes_SetSector is merely
// dropped and stays with its owner. The null test lets this run after an open that failed early.
void closeSectorSide(RwPipeModule* module) {
    module->sectorPipe = module->driverSectorPipe;
    if (module->driverSectorPipe) RwRenderPipe_Destroy(module->driverSectorPipe);
    module->driverSectorPipe = module->sectorPipe = nullptr;
}

// Also runs after a failed open, even one that stopped before the lights, so the calls here must
// cope with parts that were never opened.
void closeDrawableSide(RwPipeModule* module) {
    RwDxRegistry_Empty();
    RwDxShaderGen_ClearCache();
    RwDxLights_Close();
    module->drawablePipe = module->driverDrawablePipe;
    if (module->driverDrawablePipe) RwRenderPipe_Destroy(module->driverDrawablePipe);
    module->driverDrawablePipe = module->drawablePipe = nullptr;
}

bool openDrawableSide(RwPipeModule* module) {
    RwRenderPipe* pipe = RwDxPipes_Build(RwDxDefaultPipes_GetAtomicNodeDef(), RW_DX_PIPE_TAG);
    if (!pipe) return false;
    // Stored before the lights and shader generator open, so that if either fails, the cleanup in
    // RwDxPipes_Open finds the pipeline and destroys it.
    module->driverDrawablePipe = module->drawablePipe = pipe;
    return RwDxLights_Open() && RwDxShaderGen_Init();
}

bool openSectorSide(RwPipeModule* module) {
    RwRenderPipe* pipe = RwDxPipes_Build(RwDxDefaultPipes_GetSectorNodeDef(), RW_DX_PIPE_TAG);
    if (!pipe) return false;
    module->driverSectorPipe = module->sectorPipe = pipe;
    return true;
}

// The driver's part of the world plug-in's attachment.
int attachWorldPlugins() { return RwDxRegistry_Attach() && RwDxNative_Attach(); }

}  // namespace

RwRenderPipe* RwDxPipes_Build(RwPipeNodeDef* def, uint32_t tag) {
    RwRenderPipe* pipe = RwRenderPipe_Create();
    if (!pipe) return nullptr;
    pipe->tag = tag;
    // Nodes are added between lock and unlock, and a failure at any of the three steps destroys
    // the pipeline.
    if (!RwRenderPipe_Lock(pipe) || !RwRenderPipe_AddNodes(pipe, nullptr, def, nullptr) ||
        !RwRenderPipe_Unlock(pipe)) {
        RwRenderPipe_Destroy(pipe);
        return nullptr;
    }
    return pipe;
}

int RwDxPipes_Open() {
    RwPipeModule* module = RwRenderPipe_GetModule();
    // Everything is cleared first, so the cleanup after a partial open sees null instead of stale
    // pipelines.
    module->drawablePipe = module->sectorPipe = nullptr;
    for (RwRenderPipe*& word : module->reservedPipes) word = nullptr;
    module->driverDrawablePipe = module->driverSectorPipe = nullptr;
    module->reservedWord = nullptr;
    if (openDrawableSide(module) && openSectorSide(module)) return 1;
    closeSectorSide(module);
    closeDrawableSide(module);
    return 0;
}

void RwDxPipes_Close() {
    RwPipeModule* module = RwRenderPipe_GetModule();
    closeSectorSide(module);
    closeDrawableSide(module);
}

void RwDxPipes_SetDrawable(RwRenderPipe* pipe) {
    RwPipeModule* module = RwRenderPipe_GetModule();
    // The driver's pipeline is kept in its own field, so it can be restored after any number of
    // changes.
    module->drawablePipe = pipe ? pipe : module->driverDrawablePipe;
}

void RwDxPipes_SetSector(RwRenderPipe* pipe) {
    RwPipeModule* module = RwRenderPipe_GetModule();
    module->sectorPipe = pipe ? pipe : module->driverSectorPipe;
}

void RwDxPipes_InstallWorldHooks() {
    // Static, so the table outlives this call for the world module that receives its address.
    static const RpWorldDriverHooks kHooks = {attachWorldPlugins, RwDxPipes_Open, RwDxPipes_Close};
    RpWorld_SetDriverHooks(&kHooks);
}
