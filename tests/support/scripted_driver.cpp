/*
 * Stands in for the engine's device driver: the kernel calls plain functions, which forward to the
 * single ScriptedDriver, and that one logs the call and picks the answer. Install resets the
 * script before handing the hooks to the kernel, so tests change results after it. The driver
 * block request hands out a copy of the block with the system handler in it; the standard
 * functions request fills a table with one function per slot. StartEngine and StopEngine wrap this
 * in the kernel's lifecycle.
 */
#include "tests/support/scripted_driver.h"

#include <sstream>
#include <utility>

namespace test {
namespace {

ScriptedDriver gDriver;
int gWindow = 0;

int systemHandler(int32_t code, void* out, void* in, int32_t number) {
    return gDriver.OnRequest(code, out, in, number);
}

RwDriver* entry() { return &gDriver.block; }
bool attach() { return gDriver.attachResult; }

// The table holds plain function pointers with no context argument, so the slot number is compiled
// into a separate function for each entry.
template <int32_t Slot>
int standard(void* a, void* b, int32_t c) {
    return gDriver.OnStandard(Slot, a, b, c);
}

template <int32_t... Slots>
void fillStandard(RwStandardFn* table, std::integer_sequence<int32_t, Slots...>) {
    ((table[Slots] = standard<Slots>), ...);
}

}  // namespace

ScriptedDriver& ScriptedDriver::Install() {
    gDriver.Reset();
    static const RwKernelDriverHooks kHooks = {entry, attach, nullptr};
    RwKernel_SetDriver(&kHooks);
    return gDriver;
}

ScriptedDriver& ScriptedDriver::Get() { return gDriver; }

void ScriptedDriver::Reset() {
    handled = {RW_REQ_OPEN,         RW_REQ_CLOSE,        RW_REQ_START,      RW_REQ_STOP,
               RW_REQ_DRIVER_BLOCK, RW_REQ_STANDARD_FNS, RW_REQ_MODE_COUNT, RW_REQ_MODE_INFO,
               RW_REQ_SET_MODE,     RW_REQ_CURRENT_MODE};
    requestResults.clear();
    requestOverrides.clear();
    standardResults.clear();
    standardOverrides.clear();
    gamma = 1.0f;
    attachResult = true;
    calls.clear();
    block = RwDriver{};
    block.systemHandler = systemHandler;
}

int ScriptedDriver::OnRequest(int32_t code, void* out, void* in, int32_t number) {
    calls.push_back({true, code, out, in, number});
    // The handled set is checked first: an override or result for a code missing from it has no
    // effect. An override also replaces the default filling of out, so one for the driver block
    // has to fill it itself.
    if (!handled.count(code)) return 0;
    if (auto it = requestOverrides.find(code); it != requestOverrides.end())
        return it->second(out, in, number);
    auto it = requestResults.find(code);
    const int result = it == requestResults.end() ? 1 : it->second;
    if (!result) return 0;
    if (code == RW_REQ_DRIVER_BLOCK) {
        auto* target = static_cast<RwDriver*>(out);
        *target = block;
        target->gamma = gamma;
        target->depthFar = 1.0f;
    } else if (code == RW_REQ_STANDARD_FNS) {
        fillStandard(static_cast<RwStandardFn*>(out),
                     std::make_integer_sequence<int32_t, RW_STANDARD_FN_COUNT>{});
    }
    return result;
}

int ScriptedDriver::OnStandard(int32_t slot, void* a, void* b, int32_t c) {
    calls.push_back({false, slot, a, b, c});
    if (auto it = standardOverrides.find(slot); it != standardOverrides.end())
        return it->second(a, b, c);
    auto it = standardResults.find(slot);
    return it == standardResults.end() ? 1 : it->second;
}

std::vector<int32_t> ScriptedDriver::RequestCodes() const {
    std::vector<int32_t> codes;
    for (const DriverCall& call : calls)
        if (call.request) codes.push_back(call.code);
    return codes;
}

std::vector<int32_t> ScriptedDriver::StandardSlots() const {
    std::vector<int32_t> slots;
    for (const DriverCall& call : calls)
        if (!call.request) slots.push_back(call.code);
    return slots;
}

std::string ScriptedDriver::Describe() const {
    std::ostringstream out;
    for (const DriverCall& call : calls)
        out << (call.request ? "request " : "standard ") << call.code << " c=" << call.c << "\n";
    return out.str();
}

bool StartEngine(uint32_t initFlags, const RwMemoryFuncs* memory, bool (*attach)()) {
    // Install clears the script, so results set before this call are lost; the attach step is a
    // place to script the later ones. The first step to fail skips the rest, and nothing is undone
    // here.
    ScriptedDriver::Install();
    return RwKernel_Init(memory, initFlags, 0x400000) && (!attach || attach()) &&
           RwKernel_Open(DummyWindow()) && RwKernel_Start();
}

void* DummyWindow() { return &gWindow; }

void StopEngine() {
    // The state is read afresh for the second check, so a stop that leaves the engine opened is
    // followed by the close.
    if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
    if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
    RwKernel_Term();
}

}  // namespace test
