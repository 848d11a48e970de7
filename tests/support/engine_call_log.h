#pragma once
// Records what the framework sends through the engine's driver block: render
// states as engine-numbered (state, value) pairs and immediate 2D draws, in
// call order, then passes each call on to the entries it wrapped (the real
// driver stays below). Install while the engine is started; the destructor
// puts the wrapped entries back.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/render_state.h"
#include "engine/d3d9/im2d.h"

namespace test {

struct EngineCall {
    enum Kind : uint8_t { State, Draw2D, DrawIndexed2D } kind;
    int32_t state;   // the state, or the primitive type of a draw
    intptr_t value;  // the value, or the vertex count of a draw
    int32_t indexCount;
    std::vector<RwDxIm2DVertex> vertices;  // a draw's vertices
    std::vector<uint16_t> indices;         // an indexed draw's indices

    bool IsState(RwRenderState s, intptr_t v) const {
        return kind == State && state == s && value == v;
    }
};

class EngineCallLog {
public:
    EngineCallLog();
    ~EngineCallLog();
    EngineCallLog(const EngineCallLog&) = delete;
    EngineCallLog& operator=(const EngineCallLog&) = delete;

    const std::vector<EngineCall>& Calls() const { return calls_; }
    // The state pairs alone, in order.
    std::vector<RwRenderStateValue> States() const;
    // The draws alone, in order.
    std::vector<const EngineCall*> Draws() const;
    void Clear() { calls_.clear(); }
    // Recording stops (and allocates nothing); the calls still pass on.
    void SetRecording(bool on) { recording_ = on; }

private:
    friend struct EngineCallLogEntries;
    std::vector<EngineCall> calls_;
    bool recording_ = true;
};

}  // namespace test
