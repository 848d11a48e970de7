/*
 * Takes one engine instance through init, open, start, stop, close and term, and passes device
 * questions to the driver's system handler. RwEngine points at gStatic except from open to close,
 * when it points at a heap block holding a copy of the same head followed by the module blocks.
 * The memory and pool forwarders read through RwEngine, so they follow that switch by themselves.
 * Modules register their blocks before open, because open allocates the size the extension table
 * has reached.
 */
#include "engine/core/kernel.h"

#include <cfenv>
#include <cstring>

#include "engine/core/core_modules.h"
#include "engine/core/fault.h"
#include "engine/core/string_funcs.h"

namespace {

constexpr uint32_t kVersion = 0x37002;
constexpr uint32_t kOpenInstanceHint = 0x40000;
constexpr char kSubSystemName[] = "Only rendering sub system";

RwKernel gStatic;  // head-only instance, current outside open..close
RwExtensionTable gKernelTable = RwExtensionTable_For(sizeof(RwKernel));
int32_t gOpenCount = 0;
bool gModulesOpen = false;  // guards against closing the modules twice

RwKernelDriverHooks gDriver{};

fenv_t gSavedFpu;
bool gFpuSaved = false;

// Fills the standard slots at init: a device call made before a driver supplies its table answers
// 0 instead of jumping through null.
int standardFail(void*, void*, int32_t) { return 0; }

// Answers for a driver with a single subsystem, index 0. A zero return means unanswered and sends
// RwKernel_Request on to its fault report.
int defaultRequest(int32_t code, void* out, int32_t number) {
    switch (code) {
        case RW_REQ_SUBSYSTEM_COUNT:
            *static_cast<int32_t*>(out) = 1;
            return 1;
        case RW_REQ_SUBSYSTEM_NAME:
            if (number != 0) return 0;
            std::memcpy(out, kSubSystemName, sizeof kSubSystemName);  // fits RW_SUBSYSTEM_NAME_SIZE
            return 1;
        case RW_REQ_CURRENT_SUBSYSTEM:
            *static_cast<int32_t*>(out) = 0;
            return 1;
        case RW_REQ_SET_SUBSYSTEM:
            return number == 0;
        case RW_REQ_AFTER_START:
        case RW_REQ_BEFORE_STOP:
            return 1;
        default:
            return 0;
    }
}

// Goes through the driver block inside the current instance, which open has filled by
// RW_REQ_DRIVER_BLOCK. Before the first open its systemHandler is null, so just the subsystem
// defaults can answer.
int request(int32_t code, void* out, void* in, int32_t number) {
    return RwKernel_Request(&RwEngine->driver, code, out, in, number);
}

// Copies the head without the module blocks. The dirtyFrames links still point into the source
// afterwards, so the callers reset that ring right after the copy.
void copyHead(RwKernel* to, const RwKernel* from) { std::memcpy(to, from, sizeof(RwKernel)); }

}  // namespace

RwKernel* RwEngine = &gStatic;

void RwKernel_SetDriver(const RwKernelDriverHooks* hooks) {
    gDriver = hooks ? *hooks : RwKernelDriverHooks{};
}

int RwKernel_Init(const RwMemoryFuncs* memory, uint32_t flags, uint32_t arenaSize) {
    // A live engine is refused before anything is touched.
    if (RwEngine->state != RW_STATE_NONE) return 0;
    if (!gDriver.entry) {
        RwFault_Report(0, RW_ERR_REGISTRATION, "No engine driver installed");
        return 0;
    }
    RwEngine = &gStatic;

    // Bit 0 of flags makes pool entries individual heap blocks. The alloc and free functions are
    // chosen as a pair, since an entry has to go back the way it came.
    const bool direct = flags & 1u;
    gStatic.poolAlloc = direct ? RwKernel_AllocEntryDirect : RwBlockPool_Alloc;
    gStatic.poolFree = direct ? RwKernel_FreeEntryDirect : RwBlockPool_Free;
    RwBlockPool_SetPreallocate(!direct);
    gStatic.arenaSize = arenaSize;
    for (RwStandardFn& fn : gStatic.standard) fn = standardFail;
    gStatic.dirtyFrames.next = gStatic.dirtyFrames.prev = &gStatic.dirtyFrames;

    if (!RwString_FillFuncs(&gStatic.strings)) return 0;
    if (!RwMemory_Open(memory)) return 0;
    if (!RwExtensionTable_OpenRegistry()) {
        RwMemory_Close();
        return 0;
    }
    const bool modules = RwCoreModules_Attach();
    const bool attached = modules && (!gDriver.attach || gDriver.attach());
    // Undone in the reverse of the order above; the state is still RW_STATE_NONE, so init can be
    // tried again.
    if (!attached) {
        RwExtensionTable_CloseRegistry();
        RwMemory_Close();
        return 0;
    }
    gStatic.state = RW_STATE_INITIALISED;
    return 1;
}

int RwKernel_Open(void* displayParameter) {
    if (RwEngine->state != RW_STATE_INITIALISED) {
        RwFault_Report(0, RW_ERR_BAD_STATE, "Engine not initialised");
        return 0;
    }
    if (!displayParameter) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "No display parameter");
        return 0;
    }
    RwDriver* driver = gDriver.entry ? gDriver.entry() : nullptr;
    if (!driver) return 0;

    auto* instance =
        static_cast<RwKernel*>(RwKernel_Malloc(gKernelTable.totalSize, kOpenInstanceHint));
    if (!instance) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate the engine instance");
        return 0;
    }
    std::memset(instance, 0, gKernelTable.totalSize);
    copyHead(instance, &gStatic);
    instance->dirtyFrames.next = instance->dirtyFrames.prev = &instance->dirtyFrames;
    // Made current before the driver is called, so that driver code reading RwEngine during the
    // requests below sees the new instance.
    RwEngine = instance;

    // Sent straight to the driver's own block, because instance->driver is the copy being filled.
    RwKernel_Request(driver, RW_REQ_DRIVER_BLOCK, &instance->driver, &instance->memory, 0);
    if (!RwKernel_Request(driver, RW_REQ_OPEN, nullptr, displayParameter, 0)) {
        // A refused open returns to gStatic before the block is freed, so RwEngine does not
        // dangle. The copied state is still RW_STATE_INITIALISED, which lets open be retried.
        copyHead(&gStatic, instance);
        gStatic.dirtyFrames.next = gStatic.dirtyFrames.prev = &gStatic.dirtyFrames;
        RwEngine = &gStatic;
        RwKernel_Free(instance);
        return 0;
    }
    request(RW_REQ_STANDARD_FNS, instance->standard, nullptr, RW_STANDARD_FN_COUNT);
    ++gOpenCount;
    instance->state = RW_STATE_OPENED;
    return 1;
}

int RwKernel_Start() {
    if (!request(RW_REQ_START, nullptr, nullptr, 0)) return 0;
    // Module constructors run with the device started; if one fails, the device is stopped again
    // and the state stays as it was.
    if (!RwExtensionTable_ConstructAll(&gKernelTable, RwEngine)) {
        request(RW_REQ_STOP, nullptr, nullptr, 0);
        return 0;
    }
    gModulesOpen = true;
    request(RW_REQ_AFTER_START, nullptr, nullptr, 0);
    RwEngine->state = RW_STATE_STARTED;
    return 1;
}

// Modules close before the device is asked to stop. If the driver then refuses, the state stays
// put and a second call skips the modules, as gModulesOpen is already false.
int RwKernel_Stop() {
    request(RW_REQ_BEFORE_STOP, nullptr, nullptr, 0);
    if (gModulesOpen) {
        RwExtensionTable_DestructAll(&gKernelTable, RwEngine);
        gModulesOpen = false;
    }
    const int result = request(RW_REQ_STOP, nullptr, nullptr, 0);
    if (result) RwEngine->state = RW_STATE_OPENED;
    return result;
}

int RwKernel_Close() {
    if (RwEngine == &gStatic) return 0;
    const int result = request(RW_REQ_CLOSE, nullptr, nullptr, 0);
    if (!result) return 0;
    // Kept in a local because RwEngine is redirected before the block is freed: RwKernel_Free
    // takes its function from the current instance.
    RwKernel* instance = RwEngine;
    copyHead(&gStatic, instance);
    gStatic.dirtyFrames.next = gStatic.dirtyFrames.prev = &gStatic.dirtyFrames;
    RwEngine = &gStatic;
    RwKernel_Free(instance);
    --gOpenCount;
    gStatic.state = RW_STATE_INITIALISED;
    return result;
}

int RwKernel_Term() {
    if (gOpenCount != 0) return 0;
    RwExtensionTable_CloseRegistry();
    RwMemory_Close();
    gStatic.state = RW_STATE_NONE;
    // The driver puts back the seams it installed, so the next engine in this
    // process starts from none of them (it may clear these hooks too).
    if (void (*detach)() = gDriver.detach) detach();
    return 1;
}

int RwKernel_Request(RwDriver* driver, int32_t code, void* out, void* in, int32_t number) {
    if (driver->systemHandler) {
        if (int handled = driver->systemHandler(code, out, in, number)) return handled;
    }
    if (code >= RW_REQ_SUBSYSTEM_COUNT && code <= RW_REQ_BEFORE_STOP) {
        // Codes 13 to 18 have defaults. With no handler, asking for subsystem name 1 gets 0 here,
        // falls through to the fault, and RwKernel_GetSubSystemInfo answers null.
        if (int answer = defaultRequest(code, out, number)) return answer;
    }
    RwFault_Report(RW_OWNER_CORE, RW_CORE_UNHANDLED_REQUEST, "Request not handled by the driver");
    return 0;
}

char* RwKernel_GetSubSystemInfo(char* name, int32_t index) {
    return request(RW_REQ_SUBSYSTEM_NAME, name, nullptr, index) ? name : nullptr;
}

int32_t RwKernel_GetCurrentSubSystem() {
    int32_t index = 0;
    return request(RW_REQ_CURRENT_SUBSYSTEM, &index, nullptr, 0) ? index : -1;
}

int RwKernel_SetSubSystem(int32_t index) {
    return request(RW_REQ_SET_SUBSYSTEM, nullptr, nullptr, index) ? 1 : 0;
}

// Mode requests lie below the default range, so without a driver that handles them this raises the
// fault and answers -1, which is distinct from a count of 0.
int32_t RwKernel_GetVideoModeCount() {
    int32_t count = 0;
    return request(RW_REQ_MODE_COUNT, &count, nullptr, 0) ? count : -1;
}

RwVideoMode* RwKernel_GetVideoModeInfo(RwVideoMode* mode, int32_t index) {
    return request(RW_REQ_MODE_INFO, mode, nullptr, index) ? mode : nullptr;
}

int32_t RwKernel_GetVideoMode() {
    int32_t index = 0;
    return request(RW_REQ_CURRENT_MODE, &index, nullptr, 0) ? index : -1;
}

int RwKernel_SetVideoMode(int32_t index) {
    return request(RW_REQ_SET_MODE, nullptr, nullptr, index) ? 1 : 0;
}

uint32_t RwKernel_GetVersion() { return kVersion; }

int32_t RwKernel_GetOpenCount() { return gOpenCount; }

int32_t RwKernel_RegisterExtension(int32_t size, uint32_t ownerId, RwModuleFn open,
                                   RwModuleFn close) {
    return RwExtensionTable_Register(&gKernelTable, size, ownerId, open, close, nullptr);
}

int32_t RwKernel_GetExtensionOffset(uint32_t ownerId) {
    return RwExtensionTable_GetOffset(&gKernelTable, ownerId);
}

// Reported here as a pool reports a block it cannot get, so that object
// creators raise the out-of-memory code in either mode.
void* RwKernel_AllocEntryDirect(RwBlockPool* pool, uint32_t hint) {
    void* entry = RwKernel_Malloc(pool->entrySize, hint);
    if (!entry) RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate a pool entry");
    return entry;
}

RwBlockPool* RwKernel_FreeEntryDirect(RwBlockPool* pool, void* entry) {
    RwKernel_Free(entry);
    return pool;
}

void* RwKernel_Malloc(size_t size, uint32_t hint) { return RwEngine->memory.malloc(size, hint); }

void* RwKernel_Calloc(size_t count, size_t size, uint32_t hint) {
    return RwEngine->memory.calloc(count, size, hint);
}

void* RwKernel_Realloc(void* block, size_t size, uint32_t hint) {
    return RwEngine->memory.realloc(block, size, hint);
}

void RwKernel_Free(void* block) { RwEngine->memory.free(block); }

void* RwKernel_PoolAlloc(RwBlockPool* pool, uint32_t hint) {
    return RwEngine->poolAlloc(pool, hint);
}

void RwKernel_PoolFree(RwBlockPool* pool, void* entry) { RwEngine->poolFree(pool, entry); }

int RwKernel_AlwaysTrue() { return 1; }

// There is one saved environment, so a nested save replaces the outer one. RwFpu_Restore leaves it
// in place and may be repeated.
void RwFpu_SaveAndSetSingle() {
    fegetenv(&gSavedFpu);
    gFpuSaved = true;
    RwFpu_SetSingle();
}

// Without a saved environment there is nothing to go back to.
void RwFpu_Restore() {
    if (gFpuSaved) fesetenv(&gSavedFpu);
}

// SSE arithmetic is single precision already; what remains of the change is
// masking every floating-point exception.
void RwFpu_SetSingle() { fedisableexcept(FE_ALL_EXCEPT); }
