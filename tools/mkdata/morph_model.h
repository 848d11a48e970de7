#pragma once
// Animated models for SceneModel tests and benchmarks: named delta-morph
// targets added to a geometry through its extension reader, the two-bone
// skinned box carrying them, and turning animations of its upper bone.
// Needs a running engine with the bone, skin and delta plug-ins; users link
// framework_scene.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/owner_ids.h"
#include "engine/core/stream.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "framework/scene/scene_clumps.h"
#include "tools/mkdata/byte_builder.h"
#include "tools/mkdata/skinned_box.h"

namespace mkdata::model {

// Each target pushes the bottom ring of the box along z.
inline bool AddDeltaTargets(RpGeomData* geometry, const std::vector<std::string>& names) {
    ByteBuilder body;
    body.i32(int32_t(names.size()));
    for (size_t t = 0; t < names.size(); ++t) {
        body.i32(int32_t(names[t].size() + 1)).text(names[t]).u8(0);
        body.i32(RP_DELTA_POSITIONS).i32(0).i32(1).i32(4).u8(0x84);
        for (int v = 0; v < 4; ++v) body.f32(0).f32(0).f32(0.1f * float(t + 1));
        body.f32(0).f32(0).f32(0).f32(0);
    }
    ByteBuilder sub;
    sub.chunk(RP_OWNER_DELTA_SHAPE, body);
    ByteBuilder extension;
    extension.chunk(RW_CHUNK_EXTENSION, sub);
    RwStreamMemory memory{extension.data(), uint32_t(extension.size())};
    RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    const bool read = in && RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), in, geometry);
    if (in) RwByteStream_Close(in, nullptr);
    return read && RpDeltaShape_CountTargets(geometry) == int32_t(names.size());
}

// The skinned box whose geometry carries the targets.
inline RpClump* MakeClump(const std::vector<std::string>& targets) {
    RpClump* clump = skinned_box::MakeClump();
    const std::vector<RpDrawable*> atomics =
        clump ? CollectClumpAtomics(clump) : std::vector<RpDrawable*>{};
    RpDrawable* atomic = atomics.empty() ? nullptr : atomics.front();
    if (!atomic || !AddDeltaTargets(atomic->geometry, targets)) {
        if (clump) RpClump_Destroy(clump);
        return nullptr;
    }
    return clump;
}

// Bone 0 rests; bone 1 stays one unit up and turns by `degrees` about z
// over the duration.
inline RtKeyAnim* MakeTurnAnim(float degrees, float duration) {
    RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, 4, 0, duration);
    if (!anim) return nullptr;
    auto* keys = static_cast<RtRotTransKey*>(anim->keys);
    const float half = degrees * kPi / 360.0f;
    const RtRotQuat none{0.0f, 0.0f, 0.0f, 1.0f};
    const RtRotQuat turned{0.0f, 0.0f, std::sin(half), std::cos(half)};
    keys[0] = {{RT_KEY_NONE, 0.0f}, none, {0.0f, 0.0f, 0.0f}};
    keys[1] = {{RT_KEY_NONE, 0.0f}, none, {0.0f, 1.0f, 0.0f}};
    keys[2] = {{0, duration}, none, {0.0f, 0.0f, 0.0f}};
    keys[3] = {{1, duration}, turned, {0.0f, 1.0f, 0.0f}};
    return anim;
}

// The angle in degrees about z of a matrix's right axis.
inline float TurnOf(const RwXformMatrix& m) {
    return std::atan2(m.right.y, m.right.x) * 180.0f / kPi;
}

}  // namespace mkdata::model
