#include "engine/world/material.h"

#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kMaterialHint = RW_HINT_OBJECT | 0x7;
constexpr uint32_t kPoolHint = RW_HINT_GLOBAL | 0x7;
constexpr uint32_t kMaterialsPerBlock = 64;

struct MaterialModule {
    RwBlockPool poolStorage;
    RwBlockPool* pool;
};

RwExtensionTable gExtensions = RwExtensionTable_For(sizeof(RpSurfaceMat));
int32_t gModuleOffset = -1;

MaterialModule* module() { return static_cast<MaterialModule*>(RwKernel_Block(gModuleOffset)); }

void* openModule(void* instance, int32_t, int32_t) {
    MaterialModule* state = module();
    state->pool = RwBlockPool_CreateIn(gExtensions.totalSize, kMaterialsPerBlock, 0, 1,
                                       &state->poolStorage, kPoolHint);
    return state->pool ? instance : nullptr;
}

void* closeModule(void* instance, int32_t, int32_t) {
    MaterialModule* state = module();
    if (state->pool) RwBlockPool_Destroy(state->pool);
    state->pool = nullptr;
    return instance;
}

}  // namespace

bool RpSurfaceMat_AttachModule() {
    gModuleOffset = RwKernel_RegisterExtension(sizeof(MaterialModule), RP_BLOCK_MATERIALS,
                                               openModule, closeModule);
    return gModuleOffset >= 0;
}

RwExtensionTable* RpSurfaceMat_ExtensionTable() { return &gExtensions; }

RpSurfaceMat* RpSurfaceMat_Create() {
    MaterialModule* state = module();
    auto* material = static_cast<RpSurfaceMat*>(RwKernel_PoolAlloc(state->pool, kMaterialHint));
    if (!material) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Material");
        return nullptr;
    }
    material->texture = nullptr;
    material->colour = RwColour32{255, 255, 255, 255};
    material->pipeline = nullptr;
    material->ambient = 1.0f;
    material->specular = 1.0f;
    material->diffuse = 1.0f;
    material->refCount = 1;
    if (!RwExtensionTable_ConstructAll(&gExtensions, material)) {
        RwKernel_PoolFree(state->pool, material);
        return nullptr;
    }
    return material;
}

int RpSurfaceMat_Destroy(RpSurfaceMat* material) {
    if (material->refCount > 1) {
        --material->refCount;
        return 1;
    }
    RwExtensionTable_DestructAll(&gExtensions, material);
    if (material->texture) RwTex_Release(material->texture);
    RwKernel_PoolFree(module()->pool, material);
    return 1;
}

RpSurfaceMat* RpSurfaceMat_SetTexture(RpSurfaceMat* material, RwTex* texture) {
    // Referencing the new texture before releasing the old one keeps a texture
    // set again alive with its count unchanged.
    if (texture) ++texture->refCount;
    if (material->texture) RwTex_Release(material->texture);
    material->texture = texture;
    return material;
}

int32_t RpSurfaceMat_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                       RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RpSurfaceMat_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                        RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gExtensions, ownerId, read, write, size);
}
