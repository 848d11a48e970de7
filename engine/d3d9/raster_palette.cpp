// Palettes of palettised textures: records from a pool, and device palette
// numbers handed out again once freed.

#include <cstring>

#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/surface_ext.h"

namespace {

constexpr uint32_t kPalettePoolHint = 0x40411;
constexpr uint32_t kStackHint = 0x1030411;
constexpr uint32_t kPalettesPerBlock = 64;
constexpr uint32_t kStackGrowth = 512;

// Freed numbers form a stack in freeNumbers, with freeCount entries in use out of freeCapacity.
struct Palettes {
    RwBlockPool storage;
    RwBlockPool* pool;
    uint32_t* freeNumbers;
    uint32_t freeCount;
    uint32_t freeCapacity;
    uint32_t nextNumber;  // never handed out yet
};

Palettes gPalettes = {};

bool pushFreeNumber(uint32_t number) {
    Palettes& p = gPalettes;
    if (p.freeCount == p.freeCapacity) {
        const uint32_t capacity = p.freeCapacity + kStackGrowth;
        // The result is held apart, so the old stack and its capacity stay valid when growing
        // fails.
        void* grown = RwKernel_Realloc(p.freeNumbers, sizeof(uint32_t) * capacity, kStackHint);
        if (!grown) return false;
        p.freeNumbers = static_cast<uint32_t*>(grown);
        p.freeCapacity = capacity;
    }
    p.freeNumbers[p.freeCount++] = number;
    return true;
}

}  // namespace

int RwDxSurface_OpenPalettes() {
    gPalettes = {};
    gPalettes.pool = RwBlockPool_CreateIn(sizeof(RwDxPalette), kPalettesPerBlock, 0, 0,
                                          &gPalettes.storage, kPalettePoolHint);
    return gPalettes.pool != nullptr;
}

// Checks each part, so it also works on a state that was only partly opened. Afterwards NewPalette
// returns null until the next opening.
void RwDxSurface_ClosePalettes() {
    if (gPalettes.pool) RwBlockPool_Destroy(gPalettes.pool);
    if (gPalettes.freeNumbers) RwKernel_Free(gPalettes.freeNumbers);
    gPalettes = {};
}

RwDxPalette* RwDxSurface_NewPalette() {
    Palettes& p = gPalettes;
    if (!p.pool) return nullptr;
    auto* palette = static_cast<RwDxPalette*>(RwKernel_PoolAlloc(p.pool, kPalettePoolHint));
    if (!palette) return nullptr;
    // Pool memory may come from a freed record, so old colours are wiped.
    std::memset(palette->entries, 0, sizeof palette->entries);
    // The last number freed goes out first: after 3 and then 5 are freed, the next palettes get 5,
    // 3 and then nextNumber.
    palette->number = p.freeCount > 0 ? p.freeNumbers[--p.freeCount] : p.nextNumber++;
    return palette;
}

void RwDxSurface_FreePalette(RwDxPalette* palette) {
    // A number that finds no room on the stack is simply never reused.
    pushFreeNumber(palette->number);
    // The record goes last, because its number is read just before.
    RwKernel_PoolFree(gPalettes.pool, palette);
}
