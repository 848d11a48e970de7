#pragma once
// The engine instance: life cycle (init, open, start, stop, close, term), the
// request dispatcher to the driver's system handler, and the fixed head that
// every module's engine-instance block follows.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/link.h"
#include "engine/core/memory.h"
#include "engine/core/owner_ids.h"
#include "engine/core/render_state.h"
#include "engine/core/string_funcs.h"

struct RwCamera;
struct RpWorld;
struct RwXform;
struct RwBlockPool;
struct RwDxIm2DVertex;

// int handler(request code, void* out, void* in, int number): non-zero when handled.
using RwSystemHandlerFn = int (*)(int32_t code, void* out, void* in, int32_t number);
// Standard device function: non-zero on success.
using RwStandardFn = int (*)(void* a, void* b, int32_t c);
using RwRenderStateSetFn = int (*)(RwRenderState state, void* value);
using RwRenderStateGetFn = int (*)(RwRenderState state, void* out);
using RwIm2DLineFn = int (*)(const RwDxIm2DVertex* vertices, int32_t count, int32_t a, int32_t b);
using RwIm2DTriangleFn = int (*)(const RwDxIm2DVertex* vertices, int32_t count, int32_t a,
                                 int32_t b, int32_t c);
using RwIm2DPrimitiveFn = int (*)(int32_t type, const RwDxIm2DVertex* vertices, int32_t count);
using RwIm2DIndexedFn = int (*)(int32_t type, const RwDxIm2DVertex* vertices, int32_t count,
                                const uint16_t* indices, int32_t indexCount);

struct RwDriver {
    float gamma;
    RwSystemHandlerFn systemHandler;
    float depthNear;
    float depthFar;
    RwRenderStateSetFn setRenderState;
    RwRenderStateGetFn getRenderState;
    RwIm2DLineFn im2dLine;
    RwIm2DTriangleFn im2dTriangle;
    RwIm2DPrimitiveFn im2dPrimitive;
    RwIm2DIndexedFn im2dIndexedPrimitive;
    void* reserved[4];  // never called
};

enum : int32_t {
    RW_STANDARD_FN_COUNT = 29,
    RW_SUBSYSTEM_NAME_SIZE = 80,  // the name buffer of request 14; longer names are cut
};

// Standard function slots.
enum : int32_t {
    RW_STD_BEGIN_CAMERA_UPDATE = 1,
    RW_STD_COLOUR_TO_PIXEL = 2,
    RW_STD_PIXEL_TO_COLOUR = 3,
    RW_STD_CREATE_SURFACE = 4,
    RW_STD_DESTROY_SURFACE = 5,
    RW_STD_BITMAP_FROM_SURFACE = 6,
    RW_STD_SURFACE_FROM_BITMAP = 7,
    RW_STD_SET_TEXTURE_SURFACE = 8,
    RW_STD_CHOOSE_SURFACE_FORMAT = 9,
    RW_STD_END_CAMERA_UPDATE = 10,
    RW_STD_SET_CONTEXT = 11,
    RW_STD_MAKE_SUB_SURFACE = 12,
    RW_STD_CLEAR_RECT = 13,
    RW_STD_CLEAR = 14,
    RW_STD_LOCK = 15,
    RW_STD_UNLOCK = 16,
    RW_STD_RENDER = 17,
    RW_STD_RENDER_SCALED = 18,
    RW_STD_RENDER_MASKED = 19,
    RW_STD_SHOW_SURFACE = 20,
    RW_STD_CLEAR_CAMERA = 21,
    RW_STD_LOCK_PALETTE = 23,
    RW_STD_UNLOCK_PALETTE = 24,
    RW_STD_NATIVE_SIZE = 25,
    RW_STD_NATIVE_READ = 26,
    RW_STD_NATIVE_WRITE = 27,
    RW_STD_MIP_COUNT = 28,
};

// Requests of the system handler.
enum : int32_t {
    RW_REQ_OPEN = 0,
    RW_REQ_CLOSE = 1,
    RW_REQ_START = 2,
    RW_REQ_STOP = 3,
    RW_REQ_DRIVER_BLOCK = 4,
    RW_REQ_MODE_COUNT = 5,
    RW_REQ_MODE_INFO = 6,
    RW_REQ_SET_MODE = 7,
    RW_REQ_SHOW_WINDOW = 8,
    RW_REQ_CURRENT_MODE = 10,
    RW_REQ_STANDARD_FNS = 11,
    RW_REQ_TEXTURE_MEMORY = 12,
    RW_REQ_SUBSYSTEM_COUNT = 13,
    RW_REQ_SUBSYSTEM_NAME = 14,
    RW_REQ_CURRENT_SUBSYSTEM = 15,
    RW_REQ_SET_SUBSYSTEM = 16,
    RW_REQ_AFTER_START = 17,
    RW_REQ_BEFORE_STOP = 18,
    RW_REQ_DEVICE_ID = 22,
};

struct RwVideoMode {
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t flags;
    int32_t refreshRate;
    int32_t format;
};

enum : uint32_t {
    RW_STATE_NONE = 0,
    RW_STATE_INITIALISED = 1,
    RW_STATE_OPENED = 2,
    RW_STATE_STARTED = 3,
};

struct RwKernel {
    RwCamera* currentCamera;
    RpWorld* currentWorld;
    uint16_t renderFrameCounter;
    uint16_t lightingCounter;
    RwDriver driver;
    RwStandardFn standard[RW_STANDARD_FN_COUNT];
    RwLink dirtyFrames;
    RwStringFuncs strings;
    RwMemoryFuncs memory;
    void* (*poolAlloc)(RwBlockPool* pool, uint32_t hint);
    RwBlockPool* (*poolFree)(RwBlockPool* pool, void* entry);
    uint32_t state;
    uint32_t arenaSize;
    // module blocks follow at their registered offsets
};

// Module open/close: the engine-instance extension's constructor and destructor.
using RwModuleFn = void* (*)(void* instance, int32_t offset, int32_t size);

// The current instance (static until open, the open instance until close).
extern RwKernel* RwEngine;

// A module's block in the current instance (debug builds check that the
// module registered one).
inline void* RwKernel_Block(int32_t offset) { return RwExtension_Block<void>(RwEngine, offset); }

int RwKernel_Init(const RwMemoryFuncs* memory, uint32_t flags, uint32_t arenaSize);
int RwKernel_Open(void* displayParameter);
int RwKernel_Start();
int RwKernel_Stop();
int RwKernel_Close();
int RwKernel_Term();

int RwKernel_Request(RwDriver* driver, int32_t code, void* out, void* in, int32_t number);
char* RwKernel_GetSubSystemInfo(char* name, int32_t index);
int32_t RwKernel_GetCurrentSubSystem();
int RwKernel_SetSubSystem(int32_t index);
int32_t RwKernel_GetVideoModeCount();
RwVideoMode* RwKernel_GetVideoModeInfo(RwVideoMode* mode, int32_t index);
int32_t RwKernel_GetVideoMode();
int RwKernel_SetVideoMode(int32_t index);

uint32_t RwKernel_GetVersion();
int32_t RwKernel_GetOpenCount();

int32_t RwKernel_RegisterExtension(int32_t size, uint32_t ownerId, RwModuleFn open,
                                   RwModuleFn close);
int32_t RwKernel_GetExtensionOffset(uint32_t ownerId);

void* RwKernel_AllocEntryDirect(RwBlockPool* pool, uint32_t hint);
RwBlockPool* RwKernel_FreeEntryDirect(RwBlockPool* pool, void* entry);

// Through the current instance's memory functions and pool entries.
void* RwKernel_Malloc(size_t size, uint32_t hint);
void* RwKernel_Calloc(size_t count, size_t size, uint32_t hint);
void* RwKernel_Realloc(void* block, size_t size, uint32_t hint);
void RwKernel_Free(void* block);
void* RwKernel_PoolAlloc(RwBlockPool* pool, uint32_t hint);
void RwKernel_PoolFree(RwBlockPool* pool, void* entry);
int RwKernel_AlwaysTrue();

// The driver behind the engine, installed before init: its entry point (its
// static block) and its attach step, which init runs after the core modules.
// The program installs the device driver; tests install a scripted one.
struct RwKernelDriverHooks {
    RwDriver* (*entry)();  // required: init refuses without it
    bool (*attach)();      // null: nothing to attach
    void (*detach)();      // run by a successful term; null: nothing to put back
};
// Copied; null restores the default, no driver.
void RwKernel_SetDriver(const RwKernelDriverHooks* hooks);

// Floating-point environment: on x86-64 all arithmetic is SSE, so these save,
// restore and set the environment the driver expects around its work.
void RwFpu_SaveAndSetSingle();
void RwFpu_Restore();
void RwFpu_SetSingle();
