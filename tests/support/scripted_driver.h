#pragma once
// A scripted engine driver for kernel-level tests: its system handler and its
// 29 standard functions log every call and answer what the test scripts.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace test {

struct DriverCall {
    bool request;  // true: system handler request; false: standard function
    int32_t code;  // request code or standard slot
    void* a;       // request: out; standard: a
    void* b;       // request: in; standard: b
    int32_t c;     // request: number; standard: c
};

using StandardOverride = std::function<int(void* a, void* b, int32_t c)>;
using RequestOverride = std::function<int(void* out, void* in, int32_t number)>;

class ScriptedDriver {
public:
    // Installs the driver as the engine's driver and clears the script.
    static ScriptedDriver& Install();
    static ScriptedDriver& Get();

    void Reset();

    // Requests not listed in `handled` answer 0 (unhandled); handled ones
    // answer their scripted result, 1 by default.
    std::set<int32_t> handled;
    std::map<int32_t, int> requestResults;
    std::map<int32_t, RequestOverride> requestOverrides;

    // Standard functions answer 1 unless scripted.
    std::map<int32_t, int> standardResults;
    std::map<int32_t, StandardOverride> standardOverrides;

    float gamma = 1.0f;
    bool attachResult = true;

    std::vector<DriverCall> calls;
    std::vector<int32_t> RequestCodes() const;
    std::vector<int32_t> StandardSlots() const;
    std::string Describe() const;  // one line per call, for failure messages

    int OnRequest(int32_t code, void* out, void* in, int32_t number);
    int OnStandard(int32_t slot, void* a, void* b, int32_t c);

    RwDriver block{};
};

// The standard lifecycle used by many tests: init with the scripted driver
// (and the memory functions, when given), the attach step (when given), open
// on a dummy window, start. Answers false when a step fails.
bool StartEngine(uint32_t initFlags = 0, const RwMemoryFuncs* memory = nullptr,
                 bool (*attach)() = nullptr);
// The window handle the tests open the engine on; the engine only keeps it.
void* DummyWindow();
// Stop, close and term, whatever state the engine is in.
void StopEngine();

// The pending fault, emptying the slot.
inline RwFault TakeFault() {
    RwFault fault{};
    return *RwFault_Take(&fault);
}

}  // namespace test
