/*
 * Keeps a shadow of the device's render and texture-stage states so that repeated or cancelled
 * changes cost no device call. A setter writes the shadow and queues the state once;
 * RwDxStates_Flush walks the queues and sends only values that differ from the device copies, so
 * it has to run before a draw that depends on them. Sampler states skip the queue and are sent
 * when set. Everything lives in one static record, which RwDxStates_ResetShadows must start before
 * the other functions are used and again after a device reset.
 */
#include "engine/d3d9/render_states.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_state_shadow.h"
#include "platform/d3d9/device_states.h"

using namespace d3d9;

namespace {

constexpr uint32_t kRenderStates = kRenderStateCount;
constexpr uint32_t kStageTypes = kTextureStageStateCount;
constexpr uint32_t kSamplers = RW_DX_STAGES;
constexpr uint32_t kSamplerTypes = kSamplerStateCount;
// All bits set, so that filling an array with 0xFF bytes marks every entry in it.
constexpr uint32_t kUntracked = 0xFFFFFFFFu;

// Names a queued stage state without its value; the flush reads the value from the shadow.
struct StageKey {
    uint8_t stage;
    D3DTEXTURESTAGESTATETYPE type;
};

// Shadow values are what the device will have after the next flush; the
// device copies are what it last received. A state not set since the reset
// holds the untracked mark: the getters answer the device's default for it,
// so that a caller putting back what it read never sends the mark.
struct Shadow {
    DeviceStates defaults;
    uint32_t render[kRenderStates];
    uint8_t renderSet[kRenderStates];
    uint8_t renderQueued[kRenderStates];
    uint32_t renderDevice[kRenderStates];
    // Each state can wait here only once, thanks to renderQueued, so one slot per state is enough
    // and the queue cannot overflow.
    D3DRENDERSTATETYPE renderQueue[kRenderStates];
    uint32_t renderCount;

    uint32_t stage[RW_DX_STAGES][kStageTypes];
    uint8_t stageSet[RW_DX_STAGES][kStageTypes];
    uint8_t stageQueued[RW_DX_STAGES][kStageTypes];
    uint32_t stageDevice[RW_DX_STAGES][kStageTypes];
    StageKey stageQueue[RW_DX_STAGES * kStageTypes];
    uint32_t stageCount;

    // Samplers have no shadow or queue because they are sent at once; the device copy alone shows
    // whether a value is new.
    uint32_t samplerDevice[kSamplers][kSamplerTypes];
};

Shadow gShadow;

}  // namespace

void RwDxStates_ResetShadows() {
    Shadow& s = gShadow;
    s.defaults.SetDefaults(true);
    std::fill(std::begin(s.renderDevice), std::end(s.renderDevice), kUntracked);
    std::memset(s.renderSet, 0, sizeof s.renderSet);
    // For these four a caller may need to set 0xFFFFFFFF, which equals the untracked mark and
    // would be dropped as no change. RwDxStates_Init does so for both stencil masks and AMBIENT.
    // Starting them at 0 lets that value through.
    for (D3DRENDERSTATETYPE state :
         {D3DRS_FOGCOLOR, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_AMBIENT}) {
        s.renderDevice[state] = 0;
        s.renderSet[state] = 1;
    }
    // Shadow and device copy start out equal, marks included, so nothing is pending after a reset.
    std::memcpy(s.render, s.renderDevice, sizeof s.render);
    std::memset(s.renderQueued, 0, sizeof s.renderQueued);
    // Changes queued before the reset are dropped, not sent.
    s.renderCount = 0;

    std::memset(s.stageDevice, 0xFF, sizeof s.stageDevice);
    std::memset(s.stage, 0xFF, sizeof s.stage);
    std::memset(s.stageSet, 0, sizeof s.stageSet);
    std::memset(s.stageQueued, 0, sizeof s.stageQueued);
    s.stageCount = 0;

    std::memset(s.samplerDevice, 0xFF, sizeof s.samplerDevice);
}

uint32_t RwDxStates_RecordedRender(D3DRENDERSTATETYPE state) {
    // Gives the raw record, mark included, where RwDxStates_GetRender would put in the default.
    return state < kRenderStates ? gShadow.render[state] : kUntracked;
}

D3DRENDERSTATETYPE RwDxStates_SetRender(D3DRENDERSTATETYPE state, uint32_t value) {
    Shadow& s = gShadow;
    // Compares with the shadow and not the device copy, since an earlier change may still be
    // queued.
    if (state >= kRenderStates || s.render[state] == value) return state;
    s.render[state] = value;
    s.renderSet[state] = 1;
    // A state already waiting needs no second entry: the flush reads the newest value from the
    // shadow.
    if (!s.renderQueued[state]) {
        s.renderQueued[state] = 1;
        s.renderQueue[s.renderCount++] = state;
    }
    return state;
}

void RwDxStates_GetRender(D3DRENDERSTATETYPE state, uint32_t* value) {
    const Shadow& s = gShadow;
    // For a state out of range the caller's variable is left as it was.
    if (state < kRenderStates && value)
        *value = s.renderSet[state] ? s.render[state] : s.defaults.render[state];
}

void RwDxStates_SetStage(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    Shadow& s = gShadow;
    if (stage >= RW_DX_STAGES || type >= kStageTypes || s.stage[stage][type] == value) return;
    s.stage[stage][type] = value;
    s.stageSet[stage][type] = 1;
    // As for render states, the flag keeps each stage and type pair in the queue at most once.
    if (!s.stageQueued[stage][type]) {
        s.stageQueued[stage][type] = 1;
        s.stageQueue[s.stageCount++] = {static_cast<uint8_t>(stage), type};
    }
}

void RwDxStates_SetStageColour(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
    RwDxStates_SetStage(stage, D3DTSS_COLOROP, op);
    RwDxStates_SetStage(stage, D3DTSS_COLORARG1, arg1);
    RwDxStates_SetStage(stage, D3DTSS_COLORARG2, arg2);
}

void RwDxStates_SetStageAlpha(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
    RwDxStates_SetStage(stage, D3DTSS_ALPHAOP, op);
    RwDxStates_SetStage(stage, D3DTSS_ALPHAARG1, arg1);
    RwDxStates_SetStage(stage, D3DTSS_ALPHAARG2, arg2);
}

void RwDxStates_SetStageOp(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2) {
    RwDxStates_SetStageColour(stage, op, arg1, arg2);
    RwDxStates_SetStageAlpha(stage, op, arg1, arg2);
}

void RwDxStates_GetStage(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) {
    const Shadow& s = gShadow;
    if (stage < RW_DX_STAGES && type < kStageTypes && value)
        *value = s.stageSet[stage][type] ? s.stage[stage][type] : s.defaults.stage[stage][type];
}

void RwDxStates_SetSampler(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler >= kSamplers || type >= kSamplerTypes) return;
    // A reference into the record, so the assignment below updates the device copy itself.
    uint32_t& device = gShadow.samplerDevice[sampler][type];
    if (device == value) return;
    device = value;
    RwDx.device->SetSamplerState(sampler, type, value);
}

void RwDxStates_Flush() {
    Shadow& s = gShadow;
    for (uint32_t i = 0; i < s.renderCount; ++i) {
        const D3DRENDERSTATETYPE state = s.renderQueue[i];
        // Cleared even when nothing is sent, or the state could never be queued again.
        s.renderQueued[state] = 0;
        // A value may have changed and changed back since the last flush. If the device has 1 and
        // the state was set to 0 and then to 1, it is still queued but no call is made.
        if (s.render[state] != s.renderDevice[state]) {
            s.renderDevice[state] = s.render[state];
            RwDx.device->SetRenderState(state, s.render[state]);
        }
    }
    s.renderCount = 0;
    for (uint32_t i = 0; i < s.stageCount; ++i) {
        const StageKey key = s.stageQueue[i];
        s.stageQueued[key.stage][key.type] = 0;
        // Read at flush time, so of several values set since the last flush only the last one is
        // sent.
        const uint32_t value = s.stage[key.stage][key.type];
        if (value != s.stageDevice[key.stage][key.type]) {
            s.stageDevice[key.stage][key.type] = value;
            RwDx.device->SetTextureStageState(key.stage, key.type, value);
        }
    }
    s.stageCount = 0;
}
