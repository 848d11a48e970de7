#include "engine/d3d9/driver_entry.h"

#include "engine/core/kernel.h"
#include "engine/d3d9/im3d_nodes.h"
#include "engine/d3d9/pipeline_setup.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/system_handler.h"

namespace {

// The driver's engine-instance module: no state of its own.
constexpr uint32_t kRasterCountersOwner = 0x40D;

}  // namespace

void RwDxDriver_Install() {
    RwKernel_SetDriver(RwDxDevice_GetDriverBlock, RwDxDriver_Attach);
    RwDxIm3D_Install();
    RwDxPipes_InstallWorldHooks();
}

bool RwDxDriver_Attach() {
    if (RwKernel_RegisterExtension(0, kRasterCountersOwner, nullptr, nullptr) < 0) return false;
    return RwDxSurface_RegisterExtension() != 0;
}
