#pragma once
// The two texture-coordinate keyframe schemes of UV animation: 0x1C0 holds a
// 2 x 2 matrix and an offset per keyframe, 0x1C1 an angle, scales, a skew and
// an offset, turning about the centre of the texture. Keyframes and player
// slots are 32 bytes; animations carry a 68-byte custom-data record with
// their name, node map and reference count.

#include <cstdint>

#include "engine/plugins/key_anim.h"

inline constexpr uint32_t RT_UV_MATRIX_SCHEME = 0x1C0;
inline constexpr uint32_t RT_UV_PARAM_SCHEME = 0x1C1;
inline constexpr int32_t RT_UV_NAME_BYTES = 32;
inline constexpr int32_t RT_UV_NODE_MAP = 8;

// 0x1C0: a, b, c, d, tx, ty. 0x1C1: angle, scale u, scale v, skew, offset u, offset v.
struct RtUVKey {
    RtKeyFrameHead head;
    float values[6];
};

struct RtUVSlot {
    RtKeySlotHead head;
    float values[6];
};

struct RtUVAnimData {
    char name[RT_UV_NAME_BYTES];       // not terminated when all 32 are used
    uint32_t nodeMap[RT_UV_NODE_MAP];  // node j drives matrix nodeMap[j] (0 or 1)
    int32_t refCount;
};

static_assert(sizeof(RtUVKey) == 32 && sizeof(RtUVSlot) == 32 && sizeof(RtUVAnimData) == 68,
              "records keep their stored sizes");

const RtKeyScheme* RtUVMatrix_Scheme();
const RtKeyScheme* RtUVParam_Scheme();

inline RtUVAnimData* RtUVAnim_Data(const RtKeyAnim* anim) {
    return static_cast<RtUVAnimData*>(anim->custom);
}

// The stream form both schemes (and any scheme of the same keyframes) use:
// a zero word, the name and node map, then per keyframe its time, six values
// and the index of its previous keyframe. The reader starts the count at 1.
RtKeyAnim* RtUVKey_StreamRead(RwByteStream* stream, RtKeyAnim* anim);
int RtUVKey_StreamWrite(const RtKeyAnim* anim, RwByteStream* stream);
int32_t RtUVKey_StreamSize(const RtKeyAnim* anim);
