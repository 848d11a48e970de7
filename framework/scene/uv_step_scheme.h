#pragma once
// The framework's texture-coordinate keyframe scheme: keyframes of the
// parameter form (angle, scales, skew, offsets) held until the next one's
// time instead of interpolated; two players still blend along the shorter arc.

#include <cstdint>

struct RwXformMatrix;

inline constexpr uint32_t FW_ID_UV_STEP_SCHEME = 0xFE3380;

// The engine's answer: 0 for a second registration or a full scheme table.
int RegisterUVStepScheme();

void UVStepKeyFrameApply(void* slot, RwXformMatrix* out);
void UVStepKeyFrameBlend(void* out, void* a, void* b, float alpha);
// Out takes a's values; b and the time play no part.
void UVStepKeyFrameInterpolate(void* out, void* a, void* b, float time, void* custom);
