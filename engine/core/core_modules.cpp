#include "engine/core/core_modules.h"

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/im3d.h"
#include "engine/core/matrix.h"
#include "engine/core/name_buffer.h"
#include "engine/core/render_pipe.h"
#include "engine/core/resource_arena.h"
#include "engine/core/stream.h"
#include "engine/core/vector.h"
#include "engine/core/xform.h"

namespace {

using AttachFn = bool (*)();

RwCoreModulesImageHooks gImage{};

bool attachImageModules() { return !gImage.attach || gImage.attach(); }

// Registration order is the order of the blocks in the engine instance and of
// the modules' open callbacks at start.
constexpr AttachFn kCoreModules[] = {
    RwFault_AttachModule,      RwVecMath_AttachModule,    RwXformMatrix_AttachModule,
    RwXform_AttachModule,      RwByteStream_AttachModule, RwCamera_AttachModule,
    attachImageModules,  // bitmaps 1030, surfaces 1031, textures 1032
    RwRenderPipe_AttachModule, RwName_AttachModule,       RwInstantDraw_AttachModule,
    RwResCache_AttachModule,
};

}  // namespace

void RwCoreModules_SetImageAttach(const RwCoreModulesImageHooks* hooks) {
    gImage = hooks ? *hooks : RwCoreModulesImageHooks{};
}

bool RwCoreModules_Attach() {
    bool ok = true;
    for (AttachFn attach : kCoreModules) ok = attach() && ok;
    return ok;
}
