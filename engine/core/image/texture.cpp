/*
 * Creates, shares and destroys reference-counted textures, and keeps the per-engine state that
 * reading them by name depends on. A read asks the find callback first and takes one more
 * reference on a hit; on a miss the read callback makes the texture, which then joins the current
 * set if there is one. Textures live in a block pool sized from the extension table's total, so
 * extensions have to be registered before the module opens. The module must be open before
 * textures are made or callbacks set, because those calls go through its block.
 */
#include "engine/core/image/texture.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture_module.h"
#include "engine/core/image/texture_reader.h"
#include "engine/core/image/texture_set.h"

namespace {

constexpr uint32_t kTextureHint = 0x30006;
constexpr uint32_t kTexturePoolHint = 0x40006;
constexpr uint32_t kTexturesPerBlock = 32;

int32_t gTextureModuleOffset = -1;
RwExtensionTable gTextureExtensions = RwExtensionTable_For(sizeof(RwTex));

// Null text gives an empty field. A 40-character name keeps 31 characters and gets its terminator
// in field[31]; the cut is reported, but the call still goes through.
void copyName(char (&field)[RW_TEX_NAME_BYTES], const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const size_t kept = length < RW_TEX_NAME_BYTES ? length : RW_TEX_NAME_BYTES - 1;
    if (kept < length) RwFault_Report(0, RW_ERR_NAME_TOO_LONG, "Texture name too long");
    if (kept) std::memcpy(field, text, kept);
    field[kept] = '\0';
}

}  // namespace

RwTexModule* RwTex_Module() {
    return static_cast<RwTexModule*>(RwKernel_Block(gTextureModuleOffset));
}

RwTex* RwTex_Create(RwSurface* surface) {
    RwTexModule* module = RwTex_Module();
    auto* texture = static_cast<RwTex*>(RwKernel_PoolAlloc(&module->texturePool, kTextureHint));
    if (!texture) return nullptr;
    // Clears the fixed fields only; the extension blocks behind them are left to their
    // constructors. If those fail, the surface is not destroyed and stays with the caller.
    std::memset(texture, 0, sizeof *texture);
    texture->surface = surface;
    texture->filterAddressing = RW_TEX_DEFAULT_FILTER_ADDRESSING;
    texture->refCount = 1;
    if (!RwExtensionTable_ConstructAll(&gTextureExtensions, texture)) {
        RwKernel_PoolFree(&module->texturePool, texture);
        return nullptr;
    }
    return texture;
}

RwTex* RwTex_AttachSurface(RwTex* texture, RwSurface* surface) {
    // Detaching drops the pointer without destroying the surface, so a later final release leaves
    // that surface alone.
    if (!surface) {
        texture->surface = nullptr;
        return texture;
    }
    return RwEngine->standard[RW_STD_SET_TEXTURE_SURFACE](texture, surface, 0) ? texture : nullptr;
}

int RwTex_Release(RwTex* texture) {
    if (--texture->refCount > 0) return 1;
    // Extension destructors run first, while the surface, set and names are still in place. The
    // block goes back to the pool last, since the steps before it still use the texture.
    RwExtensionTable_DestructAll(&gTextureExtensions, texture);
    RwTexSet_RemoveTex(texture);
    if (texture->surface) RwSurface_Destroy(texture->surface);
    RwKernel_PoolFree(&RwTex_Module()->texturePool, texture);
    return 1;
}

RwTex* RwTex_SetName(RwTex* texture, const char* name) {
    copyName(texture->name, name);
    return texture;
}

RwTex* RwTex_SetMaskName(RwTex* texture, const char* maskName) {
    copyName(texture->maskName, maskName);
    return texture;
}

int32_t RwTex_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gTextureExtensions, size, ownerId, construct, destruct, copy);
}

RwExtensionTable* RwTex_ExtensionTable() { return &gTextureExtensions; }

RwTex* RwTex_Read(const char* name, const char* maskName) {
    RwTexModule* module = RwTex_Module();
    if (RwTex* found = module->find(name)) {
        // A hit ignores maskName. Either way the caller owes one RwTex_Release for each successful
        // read.
        ++found->refCount;
        return found;
    }
    RwTex* texture = module->read(name, maskName);
    if (!texture) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_NO_TEXTURE, "Texture not found");
        return nullptr;
    }
    if (module->current) RwTexSet_AddTex(module->current, texture);
    return texture;
}

int RwTex_SetReadCallback(RwTexReadFn callback) {
    RwTex_Module()->read = callback;
    return 1;
}

RwTexReadFn RwTex_GetReadCallback() { return RwTex_Module()->read; }

int RwTex_SetFindCallback(RwTexFindFn callback) {
    RwTex_Module()->find = callback;
    return 1;
}

RwTexFindFn RwTex_GetFindCallback() { return RwTex_Module()->find; }

int RwTex_SetMipLevelsEnabled(int32_t enabled) {
    RwTex_Module()->mipLevelsEnabled = enabled;
    return 1;
}

int32_t RwTex_GetMipLevelsEnabled() { return RwTex_Module()->mipLevelsEnabled; }

int RwTex_SetAutoMipEnabled(int32_t enabled) {
    RwTex_Module()->autoMipEnabled = enabled;
    return 1;
}

int32_t RwTex_GetAutoMipEnabled() { return RwTex_Module()->autoMipEnabled; }

bool RwTex_FillMipLevels(RwSurface* surface, RwBitmap* bitmap) {
    return RwTex_Module()->mipGenerator(surface, bitmap) == surface;
}

RwTex* RwTex_DefaultFind(const char* name) {
    RwTexModule* module = RwTex_Module();
    // A current set hides the others: a name missing there is a miss even when another set holds
    // it. Without one, the walk ends when the ring returns to module->sets, a bare head link that
    // is not part of a set.
    if (module->current) return RwTexSet_FindTex(module->current, name);
    for (RwLink* link = module->sets.next; link != &module->sets; link = link->next) {
        if (RwTex* found = RwTexSet_FindTex(RwTexSet_FromLink(link), name)) return found;
    }
    return nullptr;
}

bool RwTex_AttachModule() {
    gTextureModuleOffset = RwKernel_RegisterExtension(sizeof(RwTexModule), RW_OWNER_TEXTURE,
                                                      RwTex_OpenModule, RwTex_CloseModule);
    return gTextureModuleOffset >= 0;
}

void* RwTex_OpenModule(void* instance, int32_t, int32_t) {
    RwTexModule* module = RwTex_Module();
    if (!RwBlockPool_CreateIn(gTextureExtensions.totalSize, kTexturesPerBlock, 0, 1,
                              &module->texturePool, kTexturePoolHint))
        return nullptr;
    if (!RwTexSet_OpenModule(module)) {
        RwBlockPool_Destroy(&module->texturePool);
        return nullptr;
    }
    module->mipLevelsEnabled = 0;
    module->autoMipEnabled = 0;
    module->read = RwTex_DefaultRead;
    module->find = RwTex_DefaultFind;
    module->mipGenerator = RwTex_DefaultMipGenerator;
    module->mipName = RwTex_DefaultMipName;
    return instance;
}

void* RwTex_CloseModule(void* instance, int32_t, int32_t) {
    RwTexModule* module = RwTex_Module();
    // Reverse of opening: the sets close while the texture pool still exists, because a texture
    // freed later would have no pool to return to.
    RwTexSet_CloseModule(module);
    RwBlockPool_Destroy(&module->texturePool);
    return instance;
}
