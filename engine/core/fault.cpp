/*
 * Keeps one pending error in a block of the kernel instance, found by the offset that registration
 * answers, and tells an optional listener of raises. The block's constructor and destructor
 * callbacks set and clear gSlotLive, which raise and RwFault_Take test before touching the slot.
 * RwFault_Report and RwFault_Raise both end in raise, differing in whether a message goes along.
 */
#include "engine/core/fault.h"

#include "engine/core/kernel.h"

namespace {

int32_t gSlotOffset = -1;
bool gSlotLive = false;  // the slot exists from the module's open to its close
RwFaultListener gListener{};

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
    gSlotOffset = RwKernel_RegisterExtension(sizeof(RwFault), RW_OWNER_FAULT, openSlot, closeSlot);
    return gSlotOffset >= 0;
}

void RwFault_SetListener(const RwFaultListener* listener) {
    gListener = listener ? *listener : RwFaultListener{};
}

namespace {

// The high bit decides, whatever owner was passed: {1, 0x8000001A} is stored with owner 0, while
// {1, 5} keeps owner 1.
uint32_t storedOwner(const RwFault* fault) {
    return (fault->code & 0x80000000u) ? 0 : fault->owner;
}

void raise(const RwFault* fault, const char* message, const std::source_location& where) {
    if (gListener.heard) {
        // The report lives on the stack, so a listener must copy what it wants to keep.
        const RwFaultReport report{storedOwner(fault), fault->code, message, where};
        gListener.heard(&report, gListener.data);
    }
    if (!gSlotLive) return;
    RwFault* pending = slot();
    if (pending->owner == 0 && pending->code == RW_FAULT_EMPTY)
        *pending = RwFault{storedOwner(fault), fault->code};
}

}  // namespace

const RwFault* RwFault_Raise(const RwFault* fault, std::source_location where) {
    raise(fault, nullptr, where);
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

void RwFault_Report(uint32_t owner, uint32_t code, const char* message,
                    std::source_location where) {
    const RwFault fault{owner, RwFault_PassCode(code, message)};
    raise(&fault, message, where);
}
