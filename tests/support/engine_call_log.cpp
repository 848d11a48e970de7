/*
 * Wraps three entries of the engine's driver block with functions that record each call and then
 * forward it. The constructor saves the current entries in file-level pointers and installs the
 * wrappers; the destructor restores them, so the engine must still be there at that point. Only
 * one log may exist at a time: a second would save the wrappers as the entries to forward to, and
 * they would call themselves without end.
 */
#include "tests/support/engine_call_log.h"

#include "engine/core/kernel.h"

namespace test {

namespace {

EngineCallLog* gActive = nullptr;
RwRenderStateSetFn gSetState = nullptr;
RwIm2DPrimitiveFn gPrimitive = nullptr;
RwIm2DIndexedFn gIndexed = nullptr;

}  // namespace

// Static functions, because the driver block holds plain function pointers with no room for an
// object; they find the log through gActive.
struct EngineCallLogEntries {
    static void Add(EngineCall call) {
        if (gActive && gActive->recording_) gActive->calls_.push_back(std::move(call));
    }

    static int SetState(RwRenderState code, void* value) {
        Add({EngineCall::State, code, reinterpret_cast<intptr_t>(value), 0, {}, {}});
        return gSetState ? gSetState(code, value) : 1;
    }

    static int Primitive(int32_t type, const RwDxIm2DVertex* vertices, int32_t count) {
        // The vertices are copied, so the record stays valid when the caller reuses its buffer.
        Add({EngineCall::Draw2D, type, count, 0, {vertices, vertices + count}, {}});
        return gPrimitive ? gPrimitive(type, vertices, count) : 1;
    }

    static int Indexed(int32_t type, const RwDxIm2DVertex* vertices, int32_t count,
                       const uint16_t* indices, int32_t indexCount) {
        Add({EngineCall::DrawIndexed2D,
             type,
             count,
             indexCount,
             {vertices, vertices + count},
             {indices, indices + indexCount}});
        // With no wrapped entry to call, the answer is 1.
        return gIndexed ? gIndexed(type, vertices, count, indices, indexCount) : 1;
    }
};

EngineCallLog::EngineCallLog() {
    gActive = this;
    RwDriver& driver = RwEngine->driver;
    gSetState = driver.setRenderState;
    gPrimitive = driver.im2dPrimitive;
    gIndexed = driver.im2dIndexedPrimitive;
    driver.setRenderState = EngineCallLogEntries::SetState;
    driver.im2dPrimitive = EngineCallLogEntries::Primitive;
    driver.im2dIndexedPrimitive = EngineCallLogEntries::Indexed;
}

EngineCallLog::~EngineCallLog() {
    RwDriver& driver = RwEngine->driver;
    driver.setRenderState = gSetState;
    driver.im2dPrimitive = gPrimitive;
    driver.im2dIndexedPrimitive = gIndexed;
    gActive = nullptr;
}

std::vector<RwRenderStateValue> EngineCallLog::States() const {
    std::vector<RwRenderStateValue> states;
    for (const EngineCall& call : calls_) {
        if (call.kind == EngineCall::State)
            states.emplace_back(static_cast<RwRenderState>(call.state), call.value);
    }
    return states;
}

// The pointers lead into calls_, so they hold only until the log is cleared, destroyed or records
// another call.
std::vector<const EngineCall*> EngineCallLog::Draws() const {
    std::vector<const EngineCall*> draws;
    for (const EngineCall& call : calls_) {
        if (call.kind != EngineCall::State) draws.push_back(&call);
    }
    return draws;
}

}  // namespace test
