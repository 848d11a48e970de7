// Delta-morph animations: one track of weight keys per target, read from a
// struct chunk, and the player that drives a drawable's weights with them.

#include <algorithm>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/delta_shape_store.h"

namespace {

// Sizes in the stream: four head words, then per key four floats and the index of the next key.
constexpr uint32_t kShapeAnimHint = RW_HINT_OBJECT | 0x1E;
constexpr uint32_t kAnimHeadBytes = 16;
constexpr uint32_t kKeyBytes = 20;

// Reads one track and lowers `left` by what it uses. On failure the track may be partly filled;
// its keys pointer is either null or a valid block, so RpDeltaShapeAnim_Destroy can clean up.
bool readTrack(RwByteStream* stream, uint32_t* left, RpDeltaShapeTrack* track) {
    if (*left < 4 || !RwByteStream_ReadI32(stream, &track->keyCount, 1)) return false;
    *left -= 4;
    // The product is taken in 64 bits: 214748365 keys of 20 bytes would wrap to 4 in 32 bits and
    // pass the test.
    if (track->keyCount < 0 || uint64_t(track->keyCount) * kKeyBytes > *left) {
        track->keyCount = 0;
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return false;
    }
    if (!RwByteStream_Holds(stream, uint64_t(track->keyCount), kKeyBytes,
                            "Delta keys beyond the stream")) {
        track->keyCount = 0;
        return false;
    }
    if (track->keyCount == 0) return true;
    track->keys = static_cast<RpDeltaShapeKey*>(
        RwKernel_Calloc(size_t(track->keyCount), sizeof(RpDeltaShapeKey), RP_DELTA_HINT));
    if (!track->keys) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return false;
    }
    *left -= uint32_t(track->keyCount) * kKeyBytes;
    for (int32_t k = 0; k < track->keyCount; ++k) {
        RpDeltaShapeKey& key = track->keys[k];
        // One read fills startWeight, endWeight, duration and recipDuration, so these four must
        // stay adjacent and in stream order.
        if (!RwByteStream_ReadF32(stream, &key.startWeight, 4) ||
            !RwByteStream_ReadI32(stream, &key.next, 1))
            return false;
        // advance indexes the track with this value unchecked. Both earlier and later keys are
        // allowed, which is how a track can loop.
        if (key.next < -1 || key.next >= track->keyCount) {
            RwFault_Report(0, RW_ERR_BAD_VALUE, "Delta key names a key outside its track");
            return false;
        }
    }
    return true;
}

RpDeltaShapePlayer* allocatePlayer(int32_t targets) {
    const size_t count = size_t(targets);
    // The pointers come before the floats so that both arrays are aligned. The size is fixed here,
    // and a player reused for another animation keeps it.
    auto* player = static_cast<RpDeltaShapePlayer*>(RwKernel_Calloc(
        1, sizeof(RpDeltaShapePlayer) + count * (sizeof(void*) + sizeof(float)), RP_DELTA_HINT));
    if (!player) return nullptr;
    player->targetCount = targets;
    player->currentKeys = reinterpret_cast<const RpDeltaShapeKey**>(player + 1);
    player->keyTimes = reinterpret_cast<float*>(player->currentKeys + count);
    return player;
}

// Steps along the track while the time is past the key; a cycle of keys
// that does not use up time stops at the key it reached.
const RpDeltaShapeKey* advance(const RpDeltaShapeTrack& track, const RpDeltaShapeKey* key,
                               float* time, bool* looped) {
    float passStart = *time;
    // The test is strict, so a time equal to the duration still belongs to this key and shows its
    // end weight. Two keys of duration 1 that follow each other, entered at the first with time
    // 5.5, take five steps and stop in the second at 0.5.
    for (int32_t steps = 1; *time > key->duration; ++steps) {
        *time -= key->duration;
        if (key->next < 0) return nullptr;
        const RpDeltaShapeKey* next = &track.keys[key->next];
        *looped = *looped || next < key;
        key = next;
        // After keyCount steps the chain must have revisited a key, so it is in a cycle. If the
        // time did not shrink over that pass, as with durations of zero, it never would, and the
        // loop has to be ended.
        if (steps % track.keyCount != 0) continue;
        if (!(*time < passStart)) {
            *time = 0.0f;
            return key;
        }
        passStart = *time;
    }
    return key;
}

}  // namespace

RpDeltaShapeAnim* RpDeltaShapeAnim_StreamRead(RwByteStream* stream) {
    uint32_t left = 0;
    uint32_t head[4];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &left, nullptr) || left < kAnimHeadBytes ||
        !RwByteStream_ReadU32(stream, head, 4))
        return nullptr;
    left -= kAnimHeadBytes;
    const int32_t trackCount = int32_t(head[2]);
    if (head[0] > RP_DELTA_ANIM_FORMAT) {
        RwFault_Report(0, RW_ERR_BAD_VERSION);
        return nullptr;
    }
    // Each track takes at least the 4 bytes of its key count, which bounds the allocation below:
    // 10 tracks need 40 bytes left.
    if (trackCount < 0 || uint64_t(trackCount) * 4 > left) {
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return nullptr;
    }
    // The chunk's length is only a claim: size by what the stream holds.
    if (!RwByteStream_Holds(stream, uint64_t(trackCount), 4, "Delta tracks beyond the stream"))
        return nullptr;
    auto* anim = static_cast<RpDeltaShapeAnim*>(RwKernel_Calloc(
        1, sizeof(RpDeltaShapeAnim) + size_t(trackCount) * sizeof(RpDeltaShapeTrack),
        kShapeAnimHint));
    if (!anim) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    anim->trackCount = trackCount;
    anim->tracks = reinterpret_cast<RpDeltaShapeTrack*>(anim + 1);
    // trackCount is already set and the tracks are zeroed, so destroying after a failure at any
    // track frees just the keys read so far.
    for (int32_t t = 0; t < trackCount; ++t) {
        if (!readTrack(stream, &left, &anim->tracks[t])) {
            RpDeltaShapeAnim_Destroy(anim);
            return nullptr;
        }
    }
    return anim;
}

// Players keep plain pointers to the animation and its keys. Detach it from each drawable with
// RpDeltaShape_SetAnimation and null before calling this.
void RpDeltaShapeAnim_Destroy(RpDeltaShapeAnim* anim) {
    for (int32_t t = 0; t < anim->trackCount; ++t)
        if (anim->tracks[t].keys) RwKernel_Free(anim->tracks[t].keys);
    RwKernel_Free(anim);
}

RpDrawable* RpDeltaShape_SetAnimation(RpDrawable* drawable, RpDeltaShapeAnim* anim) {
    RpDeltaShapeState* state = RpDeltaShape_GetState(drawable);
    RpDeltaShapePlayer* player = state->player;
    if (!anim) {
        if (player) {
            // The player is kept for the next animation, and the weights stay where the old one
            // left them.
            std::fill(player->currentKeys, player->currentKeys + player->targetCount, nullptr);
            player->anim = nullptr;
        }
        return drawable;
    }
    const int32_t targets = drawable->geometry ? RpDeltaShape_CountTargets(drawable->geometry) : 0;
    if (!player && !(player = state->player = allocatePlayer(targets))) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return nullptr;
    }
    // Fetched before the player is changed, so a failure leaves the previous animation running. A
    // drawable without geometry or weights also ends here.
    float* weights = RpDeltaShape_GetWeights(drawable);
    if (!weights) return nullptr;
    player->anim = anim;
    player->elapsed = 0.0f;
    // The player and the weights may have been sized for an earlier geometry, so the smallest
    // count is used.
    const int32_t count = std::min({player->targetCount, state->weightCount, targets});
    for (int32_t i = 0; i < count; ++i) {
        const bool animated = i < anim->trackCount && anim->tracks[i].keyCount > 0;
        player->currentKeys[i] = animated ? &anim->tracks[i].keys[0] : nullptr;
        player->keyTimes[i] = 0.0f;
        weights[i] = animated ? anim->tracks[i].keys[0].startWeight : 0.0f;
    }
    return drawable;
}

RpDrawable* RpDeltaShape_AddTime(RpDrawable* drawable, float seconds) {
    RpDeltaShapeState* state = RpDeltaShape_GetState(drawable);
    RpDeltaShapePlayer* player = state->player;
    if (!player || !player->anim || !state->weights) return drawable;
    player->elapsed += seconds;
    bool looped = false;
    const int32_t count = std::min(player->targetCount, state->weightCount);
    for (int32_t i = 0; i < count; ++i) {
        const RpDeltaShapeKey* key = player->currentKeys[i];
        // Null marks a target with no track or one whose track has ended; its weight is left alone
        // and can be set by hand.
        if (!key) continue;
        float time = player->keyTimes[i] + seconds;
        key = advance(player->anim->tracks[i], key, &time, &looped);
        player->currentKeys[i] = key;
        player->keyTimes[i] = time;
        // A key from 0 to 1 with duration 2 and reciprocal 0.5 gives 0.25 at time 0.5. When a
        // track ends, its weight keeps the value last written.
        if (key)
            state->weights[i] =
                key->startWeight + time * (key->endWeight - key->startWeight) * key->recipDuration;
    }
    // Called at most once per update, however many tracks looped, and after the weights are
    // written, so the callback sees the new ones.
    if (looped && player->loopCallback) player->loopCallback(drawable, player->userData);
    return drawable;
}
