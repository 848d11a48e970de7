/*
 * Keeps texture dictionaries as circular lists threaded through the textures themselves, with
 * every set also linked into a list held by the texture module. Sets live in a pool whose blocks
 * include room for extension data, so opening the module has to come before the first create. A
 * texture records the set it is in, and that pointer decides whether its link may be unlinked.
 * Adding a texture takes no new reference: the set simply holds the one it was given and releases
 * it when destroyed.
 */
#include "engine/core/image/texture_set.h"

#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_module.h"
#include "engine/core/link.h"

namespace {

constexpr uint32_t kSetHint = 0x30016;
constexpr uint32_t kTexSetPoolHint = 0x40408;
constexpr uint32_t kSetsPerBlock = 8;

RwExtensionTable gTexSetExtensions = RwExtensionTable_For(sizeof(RwTexSet));

}  // namespace

RwTexSet* RwTexSet_Create() {
    RwTexModule* module = RwTex_Module();
    auto* set = static_cast<RwTexSet*>(RwKernel_PoolAlloc(&module->setPool, kSetHint));
    if (!set) return nullptr;
    // Only the fixed part is cleared; the extension bytes behind it are left to the constructors
    // called below.
    std::memset(set, 0, sizeof *set);
    set->type = RW_TEX_SET_TYPE;
    set->textures.next = set->textures.prev = &set->textures;
    RwLink_InsertHead(&module->sets, &set->setLink);
    // The set is already in the module's list here, so a failed constructor has to undo the link
    // before the block goes back to the pool.
    if (!RwExtensionTable_ConstructAll(&gTexSetExtensions, set)) {
        RwLink_Unlink(&set->setLink);
        RwKernel_PoolFree(&module->setPool, set);
        return nullptr;
    }
    return set;
}

int RwTexSet_Destroy(RwTexSet* set) {
    RwTexModule* module = RwTex_Module();
    // The module holds plain pointers to its sets, so both are cleared before the block can be
    // reused.
    if (module->current == set) module->current = nullptr;
    if (module->defaultSet == set) module->defaultSet = nullptr;
    // Each texture leaves the set before its reference goes: one still held
    // elsewhere must not point into the freed set.
    for (RwLink* link = set->textures.next; link != &set->textures;) {
        RwTex* texture = RwTex_FromSetLink(link);
        // Advance first: removal unlinks the texture and the release may free it, link included.
        link = link->next;
        RwTexSet_RemoveTex(texture);
        RwTex_Release(texture);
    }
    RwExtensionTable_DestructAll(&gTexSetExtensions, set);
    RwLink_Unlink(&set->setLink);
    RwKernel_PoolFree(&module->setPool, set);
    return 1;
}

RwTexSet* RwTexSet_AddTex(RwTexSet* set, RwTex* texture) {
    // Leaving the old set first keeps a texture in one list at a time; adding it again to the same
    // set just moves it to the front.
    RwTexSet_RemoveTex(texture);
    RwLink_InsertHead(&set->textures, &texture->setLink);
    texture->set = set;
    return set;
}

RwTex* RwTexSet_RemoveTex(RwTex* texture) {
    if (texture->set) RwLink_Unlink(&texture->setLink);
    texture->set = nullptr;
    return texture;
}

RwTex* RwTexSet_FindTex(RwTexSet* set, const char* name) {
    if (!name) return nullptr;
    for (RwLink* link = set->textures.next; link != &set->textures; link = link->next) {
        RwTex* texture = RwTex_FromSetLink(link);
        // The newest entry is at the head, so of two textures with the same name the one added
        // last is found. No reference is added for the caller.
        if (RwEngine->strings.compareNoCase(texture->name, name) == 0) return texture;
    }
    return nullptr;
}

RwTexSet* RwTexSet_ForEachTex(RwTexSet* set, RwTexCallback callback, void* data) {
    for (RwLink* link = set->textures.next; link != &set->textures;) {
        RwTex* texture = RwTex_FromSetLink(link);
        link = link->next;
        if (!callback(texture, data)) break;
    }
    return set;
}

RwTexSet* RwTexSet_MakeCurrent(RwTexSet* set) {
    RwTex_Module()->current = set;
    return set;
}

RwTexSet* RwTexSet_GetCurrent() { return RwTex_Module()->current; }

int32_t RwTexSet_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gTexSetExtensions, size, ownerId, construct, destruct, copy);
}

RwExtensionTable* RwTexSet_ExtensionTable() { return &gTexSetExtensions; }

bool RwTexSet_OpenModule(RwTexModule* module) {
    module->sets.next = module->sets.prev = &module->sets;
    if (!RwBlockPool_CreateIn(gTexSetExtensions.totalSize, kSetsPerBlock, 0, 1, &module->setPool,
                              kTexSetPoolHint))
        return false;
    // The list head and the pool must be ready by now, because creating a set uses both. It
    // reaches them through RwTex_Module(), so that must already return this same module.
    module->defaultSet = RwTexSet_Create();
    if (!module->defaultSet) {
        RwBlockPool_Destroy(&module->setPool);
        return false;
    }
    module->current = module->defaultSet;
    return true;
}

void RwTexSet_CloseModule(RwTexModule* module) {
    // The default set returns its block to the pool, so it goes first; the pointer is null if that
    // set was destroyed earlier.
    if (module->defaultSet) RwTexSet_Destroy(module->defaultSet);
    RwBlockPool_Destroy(&module->setPool);
}
