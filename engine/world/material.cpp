/*
 * Allocates, shares and frees surface materials out of a block pool kept in the engine's module
 * block. Attaching the module yields the offset through which the pool is found, and opening it
 * sizes the pool from the extension table, so extensions have to be registered before the open and
 * materials created after it. A material starts with one reference; holders raise the count
 * directly, and each destroy call takes one off until the last tears the material down.
 */
#include "engine/world/material.h"

#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kMaterialHint = RW_HINT_OBJECT | 0x7;
constexpr uint32_t kMaterialPoolHint = RW_HINT_GLOBAL | 0x7;
constexpr uint32_t kMaterialsPerBlock = 64;

struct MaterialModule {
    RwBlockPool poolStorage;
    // Null after a failed open and after a close, so the close step can run in either case.
    RwBlockPool* pool;
};

RwExtensionTable gMaterialExtensions = RwExtensionTable_For(sizeof(RpSurfaceMat));
int32_t gMaterialModuleOffset = -1;

MaterialModule* materialModule() {
    return static_cast<MaterialModule*>(RwKernel_Block(gMaterialModuleOffset));
}

void* openMaterialModule(void* instance, int32_t, int32_t) {
    MaterialModule* state = materialModule();
    // Each pool entry has to hold the base struct plus the registered extension blocks, and the
    // entry size is fixed by this one read of the total.
    state->pool = RwBlockPool_CreateIn(gMaterialExtensions.totalSize, kMaterialsPerBlock, 0, 1,
                                       &state->poolStorage, kMaterialPoolHint);
    return state->pool ? instance : nullptr;
}

void* closeMaterialModule(void* instance, int32_t, int32_t) {
    MaterialModule* state = materialModule();
    if (state->pool) RwBlockPool_Destroy(state->pool);
    state->pool = nullptr;
    return instance;
}

}  // namespace

bool RpSurfaceMat_AttachModule() {
    gMaterialModuleOffset = RwKernel_RegisterExtension(sizeof(MaterialModule), RP_BLOCK_MATERIALS,
                                                       openMaterialModule, closeMaterialModule);
    return gMaterialModuleOffset >= 0;
}

RwExtensionTable* RpSurfaceMat_ExtensionTable() { return &gMaterialExtensions; }

RpSurfaceMat* RpSurfaceMat_Create() {
    MaterialModule* state = materialModule();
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
    // Constructors run last so that they find the base fields already set. If they fail, the entry
    // goes straight back to the pool with no destructor call from here.
    if (!RwExtensionTable_ConstructAll(&gMaterialExtensions, material)) {
        RwKernel_PoolFree(state->pool, material);
        return nullptr;
    }
    return material;
}

int RpSurfaceMat_Destroy(RpSurfaceMat* material) {
    // A count of 3 falls to 2 and 2 to 1; at 1 the material is torn down instead of being counted
    // to 0.
    if (material->refCount > 1) {
        --material->refCount;
        return 1;
    }
    // The destructors run while the texture reference is still held, so an extension can still
    // look at the material's texture.
    RwExtensionTable_DestructAll(&gMaterialExtensions, material);
    if (material->texture) RwTex_Release(material->texture);
    RwKernel_PoolFree(materialModule()->pool, material);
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
    return RwExtensionTable_Register(&gMaterialExtensions, size, ownerId, construct, destruct,
                                     copy);
}

int32_t RpSurfaceMat_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                        RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gMaterialExtensions, ownerId, read, write, size);
}
