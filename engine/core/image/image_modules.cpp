/*
 * Gives the engine core one attach step that registers bitmaps, surfaces and textures in that
 * order, trying each even after an earlier one fails.
 */
#include "engine/core/image/image_modules.h"

#include "engine/core/core_modules.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"

void RwImage_InstallModules() {
    static const RwCoreModulesImageHooks kHooks = {RwImage_AttachModules};
    RwCoreModules_SetImageAttach(&kHooks);
}

bool RwImage_AttachModules() {
    bool ok = RwBitmap_AttachModule();
    ok = RwSurface_AttachModule() && ok;
    return RwTex_AttachModule() && ok;
}
