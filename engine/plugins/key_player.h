#pragma once
// RtKeyPlayer: plays a keyframe animation over a fixed number of nodes. For
// every node a slot keeps the pair of keyframes that brackets the current
// time and the scheme's interpolated keyframe between them. A player is one
// block: free it with RwKernel_Free.

#include <cstdint>

#include "engine/plugins/key_anim.h"

struct RtKeyPlayer;

// Non-zero keeps the callback installed.
using RtKeyPlayerCallback = int (*)(RtKeyPlayer* player, void* userData);

struct RtKeyPlayer {
    RtKeyAnim* anim;  // null until set
    float time;
    uint32_t nextKey;  // first keyframe not yet in a slot; RT_KEY_NONE: re-seat first
    // Written directly by clients.
    RtKeyPlayerCallback timeCallback;
    void* timeData;
    float callbackTime;  // -1 at creation
    RtKeyPlayerCallback loopCallback;
    void* loopData;
    int32_t maxSlotSize;
    int32_t slotSize;
    int32_t keySize;  // -1 until an animation is set
    int32_t nodeCount;
    RtKeyConvertFn convert;
    RtKeyBlendFn blend;
    RtKeyInterpolateFn interpolate;
    RtKeyAddFn add;
    // nodeCount slots of maxSlotSize bytes follow
};

// Null when the slot size cannot hold the keyframe links or memory runs out.
RtKeyPlayer* RtKeyPlayer_Create(int32_t nodeCount, int32_t maxSlotSize);
// Slot i, at the player's current slot size.
void* RtKeyPlayer_GetSlot(const RtKeyPlayer* player, int32_t i);
// Time 0 with every slot on its node's first two keyframes. 0 and the player
// unchanged without an animation, or when it has fewer than two keyframes per node or a
// slot larger than the player's.
int RtKeyPlayer_SetAnim(RtKeyPlayer* player, RtKeyAnim* anim);
// 0 when the source has fewer nodes or another slot size.
int RtKeyPlayer_CopyFrames(RtKeyPlayer* to, const RtKeyPlayer* from);
int RtKeyPlayer_AddTime(RtKeyPlayer* player, float seconds);
int RtKeyPlayer_SubTime(RtKeyPlayer* player, float seconds);
int RtKeyPlayer_SetTime(RtKeyPlayer* player, float time);
// Out may be a. 0 when a or b has fewer nodes or another slot size than out.
int RtKeyPlayer_Blend(RtKeyPlayer* out, const RtKeyPlayer* a, const RtKeyPlayer* b, float alpha);
