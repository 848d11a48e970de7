// The driver flag word of geometry and world sectors: 0 at construction and
// destruction, copied with its object.

#include "engine/d3d9/geom_flags.h"

#include "engine/core/kernel.h"
#include "engine/world/geometry.h"
#include "engine/world/world_sector.h"

namespace {

// Both offsets stay negative until registration succeeds. The accessors test for that, so an early
// Set does nothing and an early Get answers 0.
int32_t gGeometryOffset = -1;
int32_t gSectorOffset = -1;
int32_t gOpenCount = 0;

// The offset counts bytes from the start of the object. A negative one would land before it, so
// callers check first.
uint32_t* wordOf(void* object, int32_t offset) {
    return reinterpret_cast<uint32_t*>(static_cast<char*>(object) + offset);
}

// Registered as both constructor and destructor of the word, which is why it hands the object
// back.
void* clearWord(void* object, int32_t offset, int32_t) {
    *wordOf(object, offset) = 0;
    return object;
}

void* copyWord(void* dst, const void* src, int32_t offset, int32_t) {
    *wordOf(dst, offset) =
        *reinterpret_cast<const uint32_t*>(static_cast<const char*>(src) + offset);
    return dst;
}

void* countOpen(void* instance, int32_t, int32_t) {
    ++gOpenCount;
    return instance;
}

void* countClose(void* instance, int32_t, int32_t) {
    --gOpenCount;
    return instance;
}

}  // namespace

int RwDxGeomFlags_Attach() {
    // Registration stops at the first failure, and what was registered before it stays. If only
    // the sector step fails, the geometry flags still work although the answer is 0.
    if (RwKernel_RegisterExtension(0, RW_DX_GEOM_FLAGS_OWNER, countOpen, countClose) < 0) return 0;
    gGeometryOffset = RpGeomData_RegisterExtension(sizeof(uint32_t), RW_DX_GEOM_FLAGS_OWNER,
                                                   clearWord, clearWord, copyWord);
    if (gGeometryOffset < 0) return 0;
    gSectorOffset = RpWorldSector_RegisterExtension(sizeof(uint32_t), RW_DX_GEOM_FLAGS_OWNER,
                                                    clearWord, clearWord, copyWord);
    return gSectorOffset >= 0;
}

int32_t RwDxGeomFlags_OpenCount() { return gOpenCount; }

void RwDxGeomFlags_Set(RpGeomData* geometry, uint32_t flags) {
    if (gGeometryOffset >= 0) *wordOf(geometry, gGeometryOffset) = flags;
}

uint32_t RwDxGeomFlags_Get(const RpGeomData* geometry) {
    // The cast only lets wordOf serve a const object; nothing is written through it.
    return gGeometryOffset < 0 ? 0 : *wordOf(const_cast<RpGeomData*>(geometry), gGeometryOffset);
}

void RwDxGeomFlags_SetSector(RpWorldSector* sector, uint32_t flags) {
    if (gSectorOffset >= 0) *wordOf(sector, gSectorOffset) = flags;
}

uint32_t RwDxGeomFlags_GetSector(const RpWorldSector* sector) {
    return gSectorOffset < 0 ? 0 : *wordOf(const_cast<RpWorldSector*>(sector), gSectorOffset);
}
