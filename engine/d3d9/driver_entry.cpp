/*
 * Plugs the Direct3D 9 driver into the engine core by filling the core's hook seams, then checks
 * that what it builds on is registered. Install hands the kernel a table that leads to the attach
 * and uninstall steps. Attach and the check at open look owners up by their extension offset, and
 * a missing one is reported as a fault and answered with false.
 */
#include "engine/d3d9/driver_entry.h"

#include "engine/core/core_modules.h"
#include "engine/core/fault.h"
#include "engine/core/im3d.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/im3d_nodes.h"
#include "engine/d3d9/pipeline_setup.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/system_handler.h"
#include "engine/world/world.h"

namespace {

// A negative extension offset means the owner was never registered; zero is a valid offset.
bool registered(uint32_t ownerId) { return RwKernel_GetExtensionOffset(ownerId) >= 0; }

bool refuseRegistration(const char* message) {
    RwFault_Report(0, RW_ERR_REGISTRATION, message);
    return false;
}

}  // namespace

void RwDxDriver_Install() {
    // Static, so the table's address stays valid after this call returns.
    static const RwKernelDriverHooks kHooks = {RwDxDevice_GetDriverBlock, RwDxDriver_Attach,
                                               RwDxDriver_Uninstall};
    RwKernel_SetDriver(&kHooks);
    RwImage_InstallModules();
    RwDxIm3D_Install();
    RwDxPipes_InstallWorldHooks();
}

void RwDxDriver_Uninstall() {
    RpWorld_SetDriverHooks(nullptr);
    RwInstantDraw_SetDriver(nullptr);
    RwCoreModules_SetImageAttach(nullptr);
    RwKernel_SetDriver(nullptr);
}

bool RwDxDriver_Attach() {
    if (!registered(RW_OWNER_SURFACE) || !registered(RW_OWNER_TEXTURE))
        return refuseRegistration("Driver needs the image modules");
    if (!RwInstantDraw_GetDriver())
        return refuseRegistration("Driver needs its immediate-mode hooks");
    if (RwKernel_RegisterExtension(0, RW_DX_RASTER_COUNTERS_OWNER, nullptr, nullptr) < 0)
        return false;
    return RwDxSurface_RegisterExtension() != 0;
}

bool RwDxDriver_WorldReady() {
    // Passes when there is no world plug-in to serve.
    if (!registered(RP_BLOCK_WORLDS) || registered(RW_DX_GEOM_FLAGS_OWNER)) return true;
    return refuseRegistration("World attached without the driver's world hooks");
}
