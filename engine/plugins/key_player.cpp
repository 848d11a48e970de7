/*
 * Plays keyframes by keeping, for each node, a slot with the indices of two keyframes and the
 * value interpolated between them. SetAnim seats the slots on the nodes' first keyframes; AddTime
 * then walks nextKey through the keyframe array, handing each keyframe to the slot that holds its
 * predecessor. The walk relies on the array being ordered by the time a keyframe is needed, not by
 * node. Backward steps follow the previous links and void nextKey, so the next forward step seats
 * the slots again and walks from the start. Callbacks run after the slots hold the new pose.
 */
#include "engine/plugins/key_player.h"

#include <cmath>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kPlayerHint = RW_HINT_OBJECT | RT_OWNER_KEY_ANIM;

// Slots start right behind the header and lie slotSize apart, not maxSlotSize, so their addresses
// move when SetAnim changes slotSize. With maxSlotSize 48 and slotSize 32, slot 2 starts 64 bytes
// in, not 96. The index is not checked.
RtKeySlotHead* slotAt(const RtKeyPlayer* player, int32_t i, int32_t slotSize) {
    char* slots = reinterpret_cast<char*>(const_cast<RtKeyPlayer*>(player) + 1);
    return reinterpret_cast<RtKeySlotHead*>(slots + size_t(i) * size_t(slotSize));
}

RtKeySlotHead* slotAt(const RtKeyPlayer* player, int32_t i) {
    return slotAt(player, i, player->slotSize);
}

void interpolateSlot(RtKeyPlayer* player, RtKeySlotHead* slot) {
    const RtKeyAnim* anim = player->anim;
    RtKeyFrameHead* key1 = RtKeyAnim_GetKey(anim, slot->key1);
    RtKeyFrameHead* key2 = RtKeyAnim_GetKey(anim, slot->key2);
    // Slots copied from a player of another animation may name keyframes
    // this one lacks.
    if (key1 && key2) player->interpolate(slot, key1, key2, player->time, anim->custom);
}

void interpolateAll(RtKeyPlayer* player) {
    for (int32_t i = 0; i < player->nodeCount; ++i) interpolateSlot(player, slotAt(player, i));
}

// Every slot on its node's first two keyframes, at time 0.
void seat(RtKeyPlayer* player) {
    const uint32_t n = uint32_t(player->nodeCount);
    player->time = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        RtKeySlotHead* slot = slotAt(player, int32_t(i));
        // The array opens with one first keyframe per node, then one second keyframe per node.
        // With 3 nodes, slot 1 takes keyframes 1 and 4 and nextKey becomes 6; SetAnim has made
        // sure that many exist.
        slot->key1 = i;
        slot->key2 = n + i;
        interpolateSlot(player, slot);
    }
    player->nextKey = 2 * n;
}

// The slots hold the pose of time 0 afterwards, so the caller must still run takeKeys and
// interpolateAll to catch up with the kept time.
void reseatKeepingTime(RtKeyPlayer* player) {
    const float time = player->time;
    seat(player);
    player->time = time;
}

// Into (0, duration]; a duration of 0 or less holds the time at 0.
bool wrapForward(RtKeyPlayer* player, bool* event) {
    const float duration = player->anim->duration;
    // Written as a negation so that a NaN duration also ends here.
    if (!(duration > 0.0f)) {
        player->time = 0.0f;
        return false;
    }
    player->time -= duration;
    // Later reductions are smaller, so only the first can newly reach the mark.
    *event = *event || player->time >= player->callbackTime;
    if (player->time > duration) {
        // With a duration of 2, a time of 5 becomes 3 above and 1 here. A time of 6 becomes 4,
        // then 0, and is moved to 2, the end of the animation rather than its start.
        player->time = std::fmod(player->time, duration);
        if (player->time == 0.0f) player->time = duration;
    }
    return true;
}

// Into [0, duration); a duration of 0 or less holds the time at 0.
float wrapBackward(float time, float duration) {
    if (!(duration > 0.0f)) return 0.0f;
    time = std::fmod(time, duration);
    if (time < 0.0f) time += duration;
    // Adding the duration to a tiny negative remainder can round to the duration itself, which
    // lies outside the range, so that case becomes 0. With a duration of 2, -0.5 becomes 1.5.
    return time < duration ? time : 0.0f;
}

// The slot at or after `from` (circularly) whose keyframe 2 is `key`, or -1.
int32_t findSlot(const RtKeyPlayer* player, int32_t from, uint32_t key) {
    // With no nodes the loop body is not entered, so the modulo cannot divide by zero.
    for (int32_t tries = 0; tries < player->nodeCount; ++tries) {
        const int32_t i = (from + tries) % player->nodeCount;
        if (slotAt(player, i)->key2 == key) return i;
    }
    return -1;
}

// Takes every keyframe whose predecessor's time has been reached. Keyframes
// out of order stop the walk instead of being searched for forever.
void takeKeys(RtKeyPlayer* player) {
    const RtKeyAnim* anim = player->anim;
    int32_t searchFrom = 0;
    while (player->nextKey < uint32_t(anim->keyCount)) {
        const uint32_t previous = RtKeyAnim_GetKey(anim, player->nextKey)->previous;
        const RtKeyFrameHead* before = RtKeyAnim_GetKey(anim, previous);
        if (!before || before->time > player->time) return;
        // With two slots ending on keyframes 2 and 3, and keyframe 4 naming 3 as its predecessor,
        // slot 1 moves to the pair 3 and 4 once the time reaches keyframe 3. The next search
        // starts behind the slot just served.
        const int32_t found = findSlot(player, searchFrom, previous);
        if (found < 0) return;
        RtKeySlotHead* slot = slotAt(player, found);
        slot->key1 = slot->key2;
        slot->key2 = player->nextKey++;
        searchFrom = (found + 1) % player->nodeCount;
    }
}

// Steps keyframe 1 back until it is at or before the time; links only ever
// lead to earlier keyframes.
void stepBack(RtKeyPlayer* player, RtKeySlotHead* slot) {
    const RtKeyAnim* anim = player->anim;
    for (;;) {
        const RtKeyFrameHead* key1 = RtKeyAnim_GetKey(anim, slot->key1);
        if (!key1 || !(player->time < key1->time) || key1->previous >= slot->key1) return;
        // The old first keyframe becomes the second, so the pair stays adjacent: a slot on 5 and 8
        // whose keyframe 5 follows 2 goes to 2 and 5.
        slot->key2 = slot->key1;
        slot->key1 = key1->previous;
    }
}

void runCallbacks(RtKeyPlayer* player, bool event, bool looped) {
    if (event && player->timeCallback && !player->timeCallback(player, player->timeData))
        player->timeCallback = nullptr;
    if (looped && player->loopCallback && !player->loopCallback(player, player->loopData))
        player->loopCallback = nullptr;
}

bool fits(const RtKeyPlayer* out, const RtKeyPlayer* in) {
    return in->nodeCount >= out->nodeCount && in->slotSize == out->slotSize;
}

}  // namespace

RtKeyPlayer* RtKeyPlayer_Create(int32_t nodeCount, int32_t maxSlotSize) {
    if (nodeCount < 0 || maxSlotSize < int32_t(sizeof(RtKeySlotHead))) return nullptr;
    // Worked out in 64 bits, where two 31-bit factors cannot overflow, then held to 32 bits.
    const uint64_t bytes = sizeof(RtKeyPlayer) + uint64_t(nodeCount) * uint64_t(maxSlotSize);
    auto* player = bytes <= UINT32_MAX
                       ? static_cast<RtKeyPlayer*>(RwKernel_Calloc(1, bytes, kPlayerHint))
                       : nullptr;
    if (!player) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    player->nextKey = RT_KEY_NONE;
    player->callbackTime = -1.0f;
    player->maxSlotSize = maxSlotSize;
    player->slotSize = maxSlotSize;
    player->keySize = -1;
    player->nodeCount = nodeCount;
    return player;
}

void* RtKeyPlayer_GetSlot(const RtKeyPlayer* player, int32_t i) { return slotAt(player, i); }

int RtKeyPlayer_SetAnim(RtKeyPlayer* player, RtKeyAnim* anim) {
    if (!anim) return 0;
    const RtKeyScheme* scheme = anim->scheme;
    // Doubling in 64 bits keeps a large node count from overflowing. The checks come before the
    // first assignment, so a refusal leaves nothing half set.
    if (int64_t(anim->keyCount) < 2 * int64_t(player->nodeCount) ||
        scheme->slotSize > player->maxSlotSize ||
        scheme->slotSize < int32_t(sizeof(RtKeySlotHead)) ||
        scheme->keySize < int32_t(sizeof(RtKeyFrameHead)))
        return 0;
    player->anim = anim;
    player->slotSize = scheme->slotSize;
    player->keySize = scheme->keySize;
    player->convert = scheme->convert;
    player->blend = scheme->blend;
    player->interpolate = scheme->interpolate;
    player->add = scheme->add;
    seat(player);
    return 1;
}

int RtKeyPlayer_CopyFrames(RtKeyPlayer* to, const RtKeyPlayer* from) {
    if (!fits(to, from)) return 0;
    // Just the slots are copied: the target keeps its own time, nextKey and animation.
    std::memcpy(slotAt(to, 0), slotAt(from, 0), size_t(to->nodeCount) * size_t(to->slotSize));
    return 1;
}

int RtKeyPlayer_AddTime(RtKeyPlayer* player, float seconds) {
    // A step of zero, below zero or NaN changes nothing and runs no callback, yet still answers 1.
    if (!(seconds > 0.0f) || !player->anim) return 1;
    // The mark counts when the step ends on it, not when it starts there, so two steps meeting at
    // the mark report it once.
    bool event =
        player->time < player->callbackTime && player->time + seconds >= player->callbackTime;
    bool looped = false;
    player->time += seconds;
    if (player->time > player->anim->duration) {
        looped = wrapForward(player, &event);
        reseatKeepingTime(player);
    }
    if (player->nextKey == RT_KEY_NONE) reseatKeepingTime(player);
    takeKeys(player);
    interpolateAll(player);
    runCallbacks(player, event, looped);
    return 1;
}

int RtKeyPlayer_SubTime(RtKeyPlayer* player, float seconds) {
    if (!player->anim) return 1;
    bool event =
        player->time > player->callbackTime && player->time - seconds <= player->callbackTime;
    bool looped = false;
    player->time -= seconds;
    if (player->time < 0.0f) {
        const float wrapped = wrapBackward(player->time, player->anim->duration);
        seat(player);
        // The slots are seated at time 0, so the wrapped time is itself the forward step to take.
        // A wrapped time of 0 makes AddTime return at once, leaving the pose that seat made.
        RtKeyPlayer_AddTime(player, wrapped);
        event = event || player->time < player->callbackTime;
        looped = true;
    } else {
        for (int32_t i = 0; i < player->nodeCount; ++i) {
            RtKeySlotHead* slot = slotAt(player, i);
            stepBack(player, slot);
            interpolateSlot(player, slot);
        }
        // The slots went back while nextKey did not, so the forward walk could no longer match
        // predecessors; this makes AddTime seat the slots first.
        player->nextKey = RT_KEY_NONE;
    }
    runCallbacks(player, event, looped);
    return 1;
}

int RtKeyPlayer_SetTime(RtKeyPlayer* player, float time) {
    // The time is reached as a step from the present one, so it wraps and runs callbacks like
    // ordinary playing.
    const float step = time - player->time;
    return step < 0.0f ? RtKeyPlayer_SubTime(player, -step) : RtKeyPlayer_AddTime(player, step);
}

int RtKeyPlayer_Blend(RtKeyPlayer* out, const RtKeyPlayer* a, const RtKeyPlayer* b, float alpha) {
    // The blend function is null until an animation has been set on the output player.
    if (!out->blend || !fits(out, a) || !fits(out, b)) return 0;
    for (int32_t i = 0; i < out->nodeCount; ++i)
        out->blend(slotAt(out, i), slotAt(a, i), slotAt(b, i), alpha);
    return 1;
}
