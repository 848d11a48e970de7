#pragma once
// Keyframe animation toolkit: a registry of keyframe schemes (each fixes the
// size and arithmetic of its keyframes) and RtKeyAnim, a block of keyframes
// of one scheme with a duration, stored as chunk 0x1B. Players (key_player.h)
// play animations. Keyframe and slot links are 32-bit indices into the
// animation's keyframe array, so records keep their stored sizes.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RtKeyAnim;
struct RwByteStream;

inline constexpr uint32_t RT_CHUNK_KEY_ANIM = 0x1B;
inline constexpr uint32_t RT_KEY_ANIM_FORMAT = 0x100;
inline constexpr int32_t RT_KEY_SCHEME_MAX = 16;
inline constexpr uint32_t RT_KEY_NONE = 0xFFFFFFFFu;  // no keyframe

// Keyframe-animation codes (owner 0x1B7).
enum : uint32_t {
    RT_KEY_ERR_DUPLICATE = 0,
    RT_KEY_ERR_FULL = 1,
    RT_KEY_ERR_NO_SCHEME = 2,
};

// Every keyframe of every scheme begins with these two fields.
struct RtKeyFrameHead {
    uint32_t previous;  // index of the node's previous keyframe, or RT_KEY_NONE
    float time;
};

// Every player slot begins with the indices of its bracketing keyframes.
struct RtKeySlotHead {
    uint32_t key1;  // at or before the current time
    uint32_t key2;  // after it
};

struct RwXformMatrix;

using RtKeyConvertFn = void (*)(void* slot, RwXformMatrix* out);
using RtKeyBlendFn = void (*)(void* out, void* a, void* b, float alpha);
using RtKeyInterpolateFn = void (*)(void* out, void* key1, void* key2, float time, void* custom);
using RtKeyAddFn = void (*)(void* out, void* a, void* b);
using RtKeySubtractFn = void (*)(void* out, void* slot);
using RtKeyStreamReadFn = RtKeyAnim* (*)(RwByteStream* stream, RtKeyAnim* anim);
using RtKeyStreamWriteFn = int (*)(const RtKeyAnim* anim, RwByteStream* stream);
using RtKeyStreamSizeFn = int32_t (*)(const RtKeyAnim* anim);

struct RtKeyScheme {
    uint32_t id;
    int32_t slotSize;  // bytes of a player slot (interpolated keyframe)
    int32_t keySize;   // stride of an animation's keyframe array
    RtKeyConvertFn convert;
    RtKeyBlendFn blend;
    RtKeyInterpolateFn interpolate;
    RtKeyAddFn add;
    RtKeySubtractFn subtract;
    RtKeyStreamReadFn streamRead;
    RtKeyStreamWriteFn streamWrite;
    RtKeyStreamSizeFn streamSize;
    int32_t customSize;  // 0 or less: none
};

// One block: this header, count keyframes, then the custom data.
struct RtKeyAnim {
    RtKeyScheme* scheme;
    int32_t keyCount;
    uint32_t flags;  // carried, not interpreted
    float duration;
    void* keys;
    void* custom;  // null without custom data
};

// Registers plug-in 0x1B7; closing the engine empties the registry.
bool RtKeyAnim_PluginAttach();

// 1, or 0 with {0x1B7, 1} when full or {0x1B7, 0} for a known id.
int RtKeyScheme_Register(const RtKeyScheme* scheme);
// Null with {0x1B7, 2} for an unknown id.
RtKeyScheme* RtKeyScheme_Find(uint32_t id);

// Keyframes are left for the caller to fill.
RtKeyAnim* RtKeyAnim_Create(uint32_t schemeId, int32_t keyCount, uint32_t flags, float duration);
int RtKeyAnim_Destroy(RtKeyAnim* anim);
// Keyframe i, or null outside the array (RT_KEY_NONE included).
RtKeyFrameHead* RtKeyAnim_GetKey(const RtKeyAnim* anim, uint32_t i);

// The stream stands after the chunk header. A version word other than 0x100
// answers null without a fault.
RtKeyAnim* RtKeyAnim_StreamRead(RwByteStream* stream);
// Header and body.
int RtKeyAnim_StreamWrite(const RtKeyAnim* anim, RwByteStream* stream);
// Body length: the scheme's stream size + 20.
int32_t RtKeyAnim_StreamSize(const RtKeyAnim* anim);
// Nodes: the index of the first keyframe whose previous keyframe is
// keyframe 0; 0 when keyframe 0 links to itself or nothing links to it.
int32_t RtKeyAnim_CountNodes(const RtKeyAnim* anim);

// Links as schemes stream them: the byte offset of the previous keyframe
// from the first, stride bytes per stored keyframe, 0xFFFFFFFF for none. A
// stored link that does not name an earlier keyframe reads as none.
uint32_t RtKeyAnim_LinkFromOffset(uint32_t index, uint32_t offset, uint32_t stride);
uint32_t RtKeyAnim_OffsetOfLink(uint32_t previous, uint32_t stride);
