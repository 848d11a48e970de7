#include "engine/core/fault.h"

#include "engine/core/kernel.h"

namespace {

int32_t gSlotOffset = -1;
bool gSlotLive = false;  // the slot exists from the module's open to its close

RwFault* slot() { return static_cast<RwFault*>(RwKernel_Block(gSlotOffset)); }

void* openSlot(void* instance, int32_t, int32_t) {
    gSlotLive = true;
    *slot() = RwFault{0, RW_FAULT_EMPTY};
    return instance;
}

void* closeSlot(void* instance, int32_t, int32_t) {
    gSlotLive = false;
    return instance;
}

}  // namespace

bool RwFault_AttachModule() {
    gSlotOffset = RwKernel_RegisterExtension(sizeof(RwFault), 0x40F, openSlot, closeSlot);
    return gSlotOffset >= 0;
}

const RwFault* RwFault_Raise(const RwFault* fault) {
    if (!gSlotLive) return fault;
    RwFault* pending = slot();
    if (pending->owner == 0 && pending->code == RW_FAULT_EMPTY) {
        pending->owner = (fault->code & 0x80000000u) ? 0 : fault->owner;
        pending->code = fault->code;
    }
    return fault;
}

RwFault* RwFault_Take(RwFault* out) {
    if (!gSlotLive) {
        *out = RwFault{0, RW_FAULT_EMPTY};
        return out;
    }
    *out = *slot();
    *slot() = RwFault{0, RW_FAULT_EMPTY};
    return out;
}

uint32_t RwFault_PassCode(uint32_t code, const char*, ...) { return code; }

void RwFault_Report(uint32_t owner, uint32_t code, const char* message) {
    const RwFault fault{owner, RwFault_PassCode(code, message)};
    RwFault_Raise(&fault);
}
