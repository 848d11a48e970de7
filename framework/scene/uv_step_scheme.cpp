// Stepped texture-coordinate keyframes. Keyframes and slots share the
// engine's parameter-scheme records, so the turn about the texture centre
// and the blend are that scheme's own; only the interpolation holds.

#include "framework/scene/uv_step_scheme.h"

#include "engine/plugins/uv_scheme.h"

namespace {

void AddNothing(void*, void*, void*) {}
void SubtractNothing(void*, void*) {}

}  // namespace

void UVStepKeyFrameApply(void* slot, RwXformMatrix* out) { RtUVParam_Scheme()->convert(slot, out); }

void UVStepKeyFrameBlend(void* out, void* a, void* b, float alpha) {
    RtUVParam_Scheme()->blend(out, a, b, alpha);
}

void UVStepKeyFrameInterpolate(void* out, void* a, void*, float, void*) {
    const RtUVKey* from = static_cast<const RtUVKey*>(a);
    RtUVSlot* slot = static_cast<RtUVSlot*>(out);
    for (int32_t i = 0; i < 6; ++i) slot->values[i] = from->values[i];
}

int RegisterUVStepScheme() {
    const RtKeyScheme scheme{FW_ID_UV_STEP_SCHEME, sizeof(RtUVSlot),    sizeof(RtUVKey),
                             UVStepKeyFrameApply,  UVStepKeyFrameBlend, UVStepKeyFrameInterpolate,
                             AddNothing,           SubtractNothing,     RtUVKey_StreamRead,
                             RtUVKey_StreamWrite,  RtUVKey_StreamSize,  sizeof(RtUVAnimData)};
    return RtKeyScheme_Register(&scheme);
}
