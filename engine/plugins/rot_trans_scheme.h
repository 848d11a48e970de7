#pragma once
// Keyframe scheme 1: a rotation quaternion and a translation per keyframe,
// the scheme of every skeleton animation. Keyframes and slots are 36 bytes;
// a stored keyframe is its time, rotation and translation (eight f32) and the
// byte offset of its previous keyframe from the first.

#include <cstdint>

#include "engine/core/vector.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_quat.h"

inline constexpr uint32_t RT_ROT_TRANS_SCHEME = 1;
inline constexpr uint32_t RT_ROT_TRANS_STORED_KEY_BYTES = 36;

struct RtRotTransKey {
    RtKeyFrameHead head;
    RtRotQuat rotation;
    RwVec3 translation;
};

struct RtRotTransSlot {
    RtKeySlotHead head;
    RtRotQuat rotation;
    RwVec3 translation;
};

static_assert(sizeof(RtRotTransKey) == 36 && sizeof(RtRotTransSlot) == 36,
              "scheme records keep their stored sizes");

// The scheme's record, as registered by the hierarchical-animation plug-in.
const RtKeyScheme* RtRotTrans_Scheme();

// The scheme's callbacks.
void RtRotTrans_Convert(void* slot, RwXformMatrix* out);
void RtRotTrans_Blend(void* out, void* a, void* b, float alpha);
void RtRotTrans_Interpolate(void* out, void* key1, void* key2, float time, void* custom);
void RtRotTrans_Add(void* out, void* a, void* b);
void RtRotTrans_Subtract(void* out, void* slot);
