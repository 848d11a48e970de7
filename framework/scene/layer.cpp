// The layer base: depth bias around the biased layers, and the one path by
// which every layer sends engine render states.

#include "framework/scene/layer.h"

#include "engine/core/kernel.h"
#include "engine/d3d9/render_states.h"

void SendRenderState(RwRenderState state, intptr_t value) {
    if (const RwRenderStateSetFn set = RwEngine->driver.setRenderState) {
        set(state, reinterpret_cast<void*>(value));
    }
}

// The raw integer word, not a float: the device reads it as a float bit
// pattern, so the bias is tiny, as it always was.
void Layer::PreRender() {
    if (!(flags & LAYER_FLAG_DEPTH_BIAS)) return;
    RwDxStates_SetRender(d3d9::D3DRS_DEPTHBIAS, LAYER_DEPTH_BIAS_WORD);
    RwDxStates_SetRender(d3d9::D3DRS_SLOPESCALEDEPTHBIAS, LAYER_DEPTH_BIAS_WORD);
}

void Layer::PostRender() {
    if (!(flags & LAYER_FLAG_DEPTH_BIAS)) return;
    RwDxStates_SetRender(d3d9::D3DRS_DEPTHBIAS, 0);
    RwDxStates_SetRender(d3d9::D3DRS_SLOPESCALEDEPTHBIAS, 0);
}
