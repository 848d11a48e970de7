/*
 * Keeps the two block pools that drawables and clumps are allocated from in a kernel extension
 * block, and ties their lifetime to the engine's. Attaching registers the open and close callbacks
 * and records the block's offset, through which the accessors find the pools. Opening sizes the
 * entries from the extension tables as they stand at that moment; closing destroys whatever is
 * still in use before the pools go.
 */
#include "engine/world/clump_module.h"

#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"

namespace {

constexpr uint32_t kDrawablePoolHint = RW_HINT_GLOBAL | 0x14;
constexpr uint32_t kClumpPoolHint = RW_HINT_GLOBAL | 0x10;
constexpr uint32_t kDrawablesPerBlock = 64;
constexpr uint32_t kClumpsPerBlock = 32;

struct ClumpModule {
    RwBlockPool drawableStorage;
    RwBlockPool clumpStorage;
    RwBlockPool* drawables;
    RwBlockPool* clumps;
};

int32_t gClumpModuleOffset = -1;

ClumpModule* clumpModule() { return static_cast<ClumpModule*>(RwKernel_Block(gClumpModuleOffset)); }

void destroyClump(void* entry, void*) { RpClump_Destroy(static_cast<RpClump*>(entry)); }

void destroyDrawable(void* entry, void*) { RpDrawable_Destroy(static_cast<RpDrawable*>(entry)); }

void* openClumpModule(void* instance, int32_t, int32_t) {
    ClumpModule* state = clumpModule();
    // Cleared before the first allocation: closeClumpModule takes a null here to mean that opening
    // did not finish.
    state->clumps = nullptr;
    state->drawables =
        RwBlockPool_CreateIn(RpDrawable_ExtensionTable()->totalSize, kDrawablesPerBlock, 0, 1,
                             &state->drawableStorage, kDrawablePoolHint);
    if (!state->drawables) return nullptr;
    state->clumps = RwBlockPool_CreateIn(RpClump_ExtensionTable()->totalSize, kClumpsPerBlock, 0, 1,
                                         &state->clumpStorage, kClumpPoolHint);
    if (!state->clumps) {
        RwBlockPool_Destroy(state->drawables);
        state->drawables = nullptr;
        return nullptr;
    }
    return instance;
}

// Clumps first: they destroy their own drawables, leaving the free ones.
void* closeClumpModule(void* instance, int32_t, int32_t) {
    ClumpModule* state = clumpModule();
    if (!state->clumps) return instance;
    // RpDrawable_Destroy gets its pool from state->drawables, so both walks finish before the
    // pointers are cleared.
    RwBlockPool_ForEachUsed(state->clumps, destroyClump, nullptr);
    RwBlockPool_ForEachUsed(state->drawables, destroyDrawable, nullptr);
    RwBlockPool_Destroy(state->clumps);
    RwBlockPool_Destroy(state->drawables);
    state->clumps = state->drawables = nullptr;
    return instance;
}

}  // namespace

bool RpClump_AttachModule() {
    // A negative offset means registration failed; the accessors need a successful one.
    gClumpModuleOffset = RwKernel_RegisterExtension(sizeof(ClumpModule), RP_BLOCK_CLUMPS,
                                                    openClumpModule, closeClumpModule);
    return gClumpModuleOffset >= 0;
}

RwBlockPool* RpClump_DrawablePool() { return clumpModule()->drawables; }

RwBlockPool* RpClump_ClumpPool() { return clumpModule()->clumps; }
