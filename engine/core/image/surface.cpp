/*
 * Passes surface work to the driver through the engine's table of standard functions, and keeps
 * the records and the drawing-context stack on this side. Records come from a pool in a module
 * block that is found by its registered offset, and each carries the extension blocks registered
 * for surfaces. AttachModule and the extension registrations have to come before the module is
 * opened, which fixes the record size of the pool; surfaces and contexts can be used only between
 * open and close.
 */
#include "engine/core/image/surface.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/resource_arena.h"

namespace {

constexpr uint32_t kSurfaceHint = 0x30407;
constexpr uint32_t kSurfacePoolHint = 0x40407;
constexpr uint32_t kSurfacesPerBlock = 32;

struct SurfaceModule {
    RwSurface* stack[RW_SURFACE_CONTEXT_STACK];  // entry 0 is the null surface
    int32_t depth;                               // 0 when nothing is pushed
    RwSurface* nullSurface;
    RwBlockPool pool;
};

int32_t gSurfaceModuleOffset = -1;
RwExtensionTable gSurfaceExtensions = RwExtensionTable_For(sizeof(RwSurface));

SurfaceModule* surfaceModule() {
    return static_cast<SurfaceModule*>(RwKernel_Block(gSurfaceModuleOffset));
}

int callDriver(int32_t slot, void* a, void* b, int32_t c) {
    // The meaning of the three arguments depends on the slot; callers here that check the result
    // take 0 as failure.
    return RwEngine->standard[slot](a, b, c);
}

// A zeroed record (extension blocks included) that is its own parent.
RwSurface* newRecord(SurfaceModule* module) {
    auto* surface = static_cast<RwSurface*>(RwKernel_PoolAlloc(&module->pool, kSurfaceHint));
    if (!surface) return nullptr;
    // Clears the extended size, not just sizeof(RwSurface), so extension constructors start from
    // zeroed blocks.
    std::memset(surface, 0, gSurfaceExtensions.totalSize);
    surface->parent = surface;
    return surface;
}

}  // namespace

RwSurface* RwSurface_Create(int32_t width, int32_t height, int32_t depth, uint32_t flags) {
    SurfaceModule* module = surfaceModule();
    RwSurface* surface = newRecord(module);
    if (!surface) return nullptr;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    if (!callDriver(RW_STD_CREATE_SURFACE, nullptr, surface, int32_t(flags))) {
        RwKernel_PoolFree(&module->pool, surface);
        return nullptr;
    }
    // Constructors run once the driver has set up its side, so a failure here has to undo the
    // driver call before the record goes back.
    if (!RwExtensionTable_ConstructAll(&gSurfaceExtensions, surface)) {
        callDriver(RW_STD_DESTROY_SURFACE, nullptr, surface, 0);
        RwKernel_PoolFree(&module->pool, surface);
        return nullptr;
    }
    return surface;
}

int RwSurface_Destroy(RwSurface* surface) {
    // The reverse of creation: extensions are torn down before the driver's side, and the record
    // goes back last. The driver's answer does not change the result.
    RwExtensionTable_DestructAll(&gSurfaceExtensions, surface);
    callDriver(RW_STD_DESTROY_SURFACE, nullptr, surface, 0);
    RwKernel_PoolFree(&surfaceModule()->pool, surface);
    return 1;
}

uint8_t* RwSurface_Lock(RwSurface* surface, int32_t level, int32_t mode) {
    uint8_t* pixels = nullptr;
    // Level and mode share one integer, the mode in the low eight bits: level 2 with mode 1 is
    // passed as 513.
    if (!callDriver(RW_STD_LOCK, &pixels, surface, level * 256 + mode)) return nullptr;
    return pixels;
}

RwSurface* RwSurface_Unlock(RwSurface* surface) {
    callDriver(RW_STD_UNLOCK, nullptr, surface, 0);
    return surface;
}

uint8_t* RwSurface_LockPalette(RwSurface* surface, int32_t mode) {
    uint8_t* palette = nullptr;
    if (!callDriver(RW_STD_LOCK_PALETTE, &palette, surface, mode)) return nullptr;
    return palette;
}

RwSurface* RwSurface_UnlockPalette(RwSurface* surface) {
    callDriver(RW_STD_UNLOCK_PALETTE, nullptr, surface, 0);
    surface->privateFlags &=
        uint8_t(~(RW_SURFACE_PALETTE_LOCKED | RW_SURFACE_PALETTE_LOCKED_WRITE));
    return surface;
}

int32_t RwSurface_GetLevelCount(RwSurface* surface) {
    if (!(surface->format & RW_SURFACE_FORMAT_MIPMAP)) return 1;
    int32_t count = 0;
    return callDriver(RW_STD_MIP_COUNT, &count, surface, 0) ? count : -1;
}

RwSurface* RwSurface_MakeSubSurface(RwSurface* surface, RwSurface* parent, const RwRect* rect) {
    if (!(surface->flags & RW_SURFACE_DONT_ALLOCATE)) return nullptr;
    // The new size and offset are already in the record when the driver is called, so a refusal
    // has to be undone from this copy.
    const RwSurface before = *surface;
    surface->width = rect->width;
    surface->height = rect->height;
    // Offsets add up through nested sub-surfaces: x 10 in the parent and 5 in the rectangle give
    // 15.
    surface->x = int16_t(parent->x + rect->x);
    surface->y = int16_t(parent->y + rect->y);
    if (!callDriver(RW_STD_MAKE_SUB_SURFACE, surface, parent, 0)) {
        *surface = before;
        return nullptr;
    }
    // Takes the parent's own parent link, so a sub-surface of a sub-surface points past it to the
    // surface that one belongs to. A surface with no other parent links to itself, which makes
    // this right for it too.
    surface->parent = parent->parent;
    return surface;
}

RwSurface* RwSurface_PushContext(RwSurface* surface) {
    SurfaceModule* module = surfaceModule();
    // Entry 0 belongs to the null surface, so one fewer than the array size can be pushed.
    if (module->depth >= RW_SURFACE_CONTEXT_STACK - 1) {
        RwFault_Report(0, RW_ERR_BAD_STATE, "Drawing-context stack is full");
        return nullptr;
    }
    // The driver switches first; if it refuses, the stack still names the old context.
    if (!callDriver(RW_STD_SET_CONTEXT, nullptr, surface, 0)) return nullptr;
    module->stack[++module->depth] = surface;
    return surface;
}

RwSurface* RwSurface_PopContext() {
    SurfaceModule* module = surfaceModule();
    if (module->depth == 0) {
        RwFault_Report(0, RW_ERR_BAD_STATE, "No drawing context to pop");
        return nullptr;
    }
    RwSurface* popped = module->stack[module->depth--];
    // After A and B are pushed, a pop returns B and makes A current; popping the last one hands
    // the driver the null surface.
    callDriver(RW_STD_SET_CONTEXT, nullptr, module->stack[module->depth], 0);
    return popped;
}

RwSurface* RwSurface_GetContext() {
    const SurfaceModule* module = surfaceModule();
    // With nothing pushed this is the null surface, not a null pointer.
    return module->stack[module->depth];
}

int RwSurface_Clear(uint32_t pixelValue) {
    if (surfaceModule()->depth == 0) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_NO_CONTEXT, "No drawing context to clear");
        return 0;
    }
    callDriver(RW_STD_CLEAR, nullptr, nullptr, int32_t(pixelValue));
    return 1;
}

int RwSurface_ClearRect(const RwRect* rect, uint32_t pixelValue) {
    callDriver(RW_STD_CLEAR_RECT, nullptr, const_cast<RwRect*>(rect), int32_t(pixelValue));
    return 1;
}

RwSurface* RwSurface_Show(RwSurface* surface, void* window, uint32_t flags) {
    RwResCache_EndFrame();
    return callDriver(RW_STD_SHOW_SURFACE, surface, window, int32_t(flags)) ? surface : nullptr;
}

uint32_t RwSurface_PackColour(const RwColour32* colour, uint32_t format) {
    uint32_t value = 0;
    callDriver(RW_STD_COLOUR_TO_PIXEL, &value, const_cast<RwColour32*>(colour), int32_t(format));
    return value;
}

RwColour32* RwSurface_UnpackPixel(RwColour32* colour, uint32_t pixelValue, uint32_t format) {
    // The slot takes pointers here, so the pixel value goes by address.
    callDriver(RW_STD_PIXEL_TO_COLOUR, colour, &pixelValue, int32_t(format));
    return colour;
}

int32_t RwSurface_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                    RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gSurfaceExtensions, size, ownerId, construct, destruct, copy);
}

bool RwSurface_AttachModule() {
    // Open and close find their block through this offset, so it must be stored before either
    // runs.
    gSurfaceModuleOffset = RwKernel_RegisterExtension(sizeof(SurfaceModule), RW_OWNER_SURFACE,
                                                      RwSurface_OpenModule, RwSurface_CloseModule);
    return gSurfaceModuleOffset >= 0;
}

void* RwSurface_OpenModule(void* instance, int32_t, int32_t) {
    SurfaceModule* module = surfaceModule();
    // Records get the extended size known now; an extension added later would have no room in
    // them.
    if (!RwBlockPool_CreateIn(gSurfaceExtensions.totalSize, kSurfacesPerBlock, 0, 1, &module->pool,
                              kSurfacePoolHint))
        return nullptr;
    // The null surface carries every extension block, like any surface the
    // driver may be handed as a context.
    RwSurface* nullSurface = newRecord(module);
    if (!nullSurface || !RwExtensionTable_ConstructAll(&gSurfaceExtensions, nullSurface)) {
        if (nullSurface) RwKernel_PoolFree(&module->pool, nullSurface);
        RwBlockPool_Destroy(&module->pool);
        return nullptr;
    }
    // The null surface does not go through the driver's create call, and CloseModule accordingly
    // makes no destroy call for it.
    nullSurface->flags = RW_SURFACE_DONT_ALLOCATE;
    module->nullSurface = nullSurface;
    module->stack[0] = nullSurface;
    module->depth = 0;
    return instance;
}

void* RwSurface_CloseModule(void* instance, int32_t, int32_t) {
    SurfaceModule* module = surfaceModule();
    RwExtensionTable_DestructAll(&gSurfaceExtensions, module->nullSurface);
    RwKernel_PoolFree(&module->pool, module->nullSurface);
    RwBlockPool_Destroy(&module->pool);
    return instance;
}
