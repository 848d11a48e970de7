/*
 * Creates, advances and destroys 2D animation players, which come from a block pool that must be
 * open before the first one is made. An advance cuts the elapsed time at the frame boundaries of
 * one reference track and moves the visible tracks slice by slice. Actions of newly reached frames
 * go into the message queue, which is delivered after a slice that crosses a boundary, and tracks
 * at their end are then looped. Passes over the tracks keep currentTrack on the track in hand,
 * since relative message targets resolve against it, and leave it at -1.
 */
#include "engine/2d/player.h"

#include <cstring>
#include <utility>

#include "engine/2d/node.h"
#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kPlayerHint = RW_HINT_GLOBAL | RT2D_CHUNK_PLAYER;
// Steps this short or shorter are dropped, so a rounding remainder in the slicing loop does not
// cost another pass.
constexpr float kLeastSeconds = 0.0001f;

RwBlockPool* gPlayers = nullptr;

// The control lists go before the entry table that holds their pointers. The table is then reset
// to empty, with count 0.
void destroyTrack(Rt2dTrack* track) {
    Rt2dTimeline_Destroy(&track->timeline);
    for (int32_t i = 0; i < track->frames.count; ++i)
        RwKernel_Free(track->frames.entries[i].controls);
    RwKernel_Free(track->frames.entries);
    track->frames = Rt2dFrameTable{};
    Rt2dTargets_Destroy(&track->targets);
    track->parent = track->child = -1;
    track->flags = 0;
}

// Takes the pointer by reference to clear it, and accepts null because a half-made player may lack
// some arrays.
void destroyArray(RwGrowArray*& array) {
    if (array) RwGrowArray_Destroy(array);
    array = nullptr;
}

Rt2dTrack* tracks(Rt2dPlayer* p) { return static_cast<Rt2dTrack*>(RwGrowArray_GetData(p->tracks)); }

// A track whose group cannot be found counts as hidden.
bool groupVisible(Rt2dPlayer* p, int32_t i) {
    Rt2dNode* group = Rt2dPlayer_GetTrackGroup(p, i);
    return group && Rt2dNode_IsVisible(group);
}

// Posts the frame's list but does not deliver it; that waits for a Dispatch. An action of -1 means
// the frame has none.
void runAction(Rt2dPlayer* p, Rt2dTrack* track) {
    const Rt2dFrameEntry* entry = Rt2dTrack_CurrentEntry(track);
    if (entry && entry->action >= 0) Rt2dPlayer_RunMessageList(p, entry->action);
}

struct Slice {
    float seconds;
};

Rt2dPlayer* advanceTrack(Rt2dPlayer* p, Rt2dTrack* track, void* data) {
    const float slice = static_cast<Slice*>(data)->seconds;
    // A pending action comes from loading, looping or a jump. It is delivered before time moves,
    // so that a stop or jump it asks for already holds for this slice.
    if (track->flags & RT2D_TRACK_ACTION_PENDING) {
        track->flags &= ~RT2D_TRACK_ACTION_PENDING;
        runAction(p, track);
        Rt2dPlayer_Dispatch(p);
        Rt2dPlayer_UpdateHover(p, &p->pointer);
    }
    // Visibility is tested again because the messages just delivered may have changed it since the
    // pass chose this track.
    if (!groupVisible(p, p->currentTrack) || (track->flags & RT2D_TRACK_STOPPED)) return p;
    // The index is compared across the whole slice: going from frame 2 to frame 4 runs the action
    // of 4, not that of 3.
    const int32_t before = Rt2dTimeline_GetCurrentIndex(&track->timeline);
    Rt2dTimeline_AdvanceBy(&track->timeline, &track->targets, slice);
    if (Rt2dTimeline_GetCurrentIndex(&track->timeline) != before) runAction(p, track);
    return p;
}

// Rewinds track i, and every later track under it, hidden.
void loopTrack(Rt2dPlayer* p, int32_t i) {
    Rt2dTrack* all = tracks(p);
    const int32_t count = Rt2dPlayer_GetTrackCount(p);
    Rt2dTimeline_GotoFrame(&all[i].timeline, &all[i].targets, 0);
    all[i].flags |= RT2D_TRACK_ACTION_PENDING;
    // A parent always precedes its children, so the scan can start after i and the recursion ends.
    // Track i itself keeps its visibility.
    for (int32_t j = i + 1; j < count; ++j) {
        if (all[j].parent != i) continue;
        loopTrack(p, j);
        if (Rt2dNode* group = Rt2dPlayer_GetTrackGroup(p, j)) Rt2dNode_SetVisible(group, 0);
    }
}

void endOfTracks(Rt2dPlayer* p) {
    Rt2dTrack* all = tracks(p);
    const int32_t count = Rt2dPlayer_GetTrackCount(p);
    for (int32_t i = 0; i < count; ++i) {
        p->currentTrack = i;
        const Rt2dTimeline& t = all[i].timeline;
        // Stopped tracks stay where they are; the others loop even when hidden.
        if (!(all[i].flags & RT2D_TRACK_STOPPED) && t.time >= Rt2dTimeline_GetEndTime(&t))
            loopTrack(p, i);
    }
    p->currentTrack = -1;
}

// The first running track's frame interval, its next boundary and where
// its time stands against it; false when no track sets the pace.
bool referenceInterval(Rt2dPlayer* p, float* interval, float* boundary, float* position) {
    Rt2dTrack* all = tracks(p);
    for (int32_t i = 0; i < Rt2dPlayer_GetTrackCount(p); ++i) {
        const Rt2dTimeline& t = all[i].timeline;
        if (all[i].flags & RT2D_TRACK_STOPPED) continue;
        const int32_t current = Rt2dTimeline_GetCurrentIndex(&t);
        // While a next frame exists, its time is the boundary. With it at 0.5 and the track at
        // 0.3, the first slice is 0.2.
        if (t.next) {
            *interval = t.next->time - Rt2dTimeline_GetCurrentTime(&t);
            *boundary = t.next->time;
            *position = t.time;
            return true;
        }
        // On the last frame the previous interval is repeated. With the last frames at 1.0 and 1.5
        // and time 1.7, the interval is 0.5, the boundary 1.5 and the position 1.2, so the first
        // slice of 0.3 ends at 2.0.
        if (current > 0) {
            *interval = t.current->time - t.current[-1].time;
            *boundary = t.current->time;
            *position = t.time - *interval;
            return true;
        }
    }
    return false;
}

// Unpacks the callback and its data from the pair that ForVisibleTimelines keeps on its stack
// during the pass.
Rt2dPlayer* visibleTimeline(Rt2dPlayer* p, Rt2dTrack* track, void* data) {
    auto* pass = static_cast<std::pair<Rt2dAnimCallback, void*>*>(data);
    return pass->first(p, &track->timeline, &track->targets, pass->second);
}

Rt2dPlayer* applyTrack(Rt2dPlayer* p, Rt2dTrack* track, void*) {
    Rt2dTimeline_ApplyPending(&track->timeline, &track->targets);
    return p;
}

}  // namespace

int Rt2dPlayer_OpenModule() {
    gPlayers = RwBlockPool_Create(sizeof(Rt2dPlayer), 20, alignof(Rt2dPlayer), kPlayerHint);
    if (!gPlayers) return 0;
    // If the change list fails to open, the pool is given back, so a failed open leaves gPlayers
    // null.
    if (!Rt2dChangeList_Open()) {
        RwBlockPool_Destroy(gPlayers);
        gPlayers = nullptr;
        return 0;
    }
    return 1;
}

int Rt2dPlayer_CloseModule() {
    Rt2dChangeList_Close();
    RwBlockPool_Destroy(gPlayers);
    gPlayers = nullptr;
    return 1;
}

RwBlockPool* Rt2dPlayer_Pool() { return gPlayers; }

Rt2dPlayer* Rt2dPlayer_Create() {
    auto* p = static_cast<Rt2dPlayer*>(RwKernel_PoolAlloc(gPlayers, kPlayerHint));
    if (!p) return nullptr;
    // Zeroing first gives null arrays and a null scene, which Destroy relies on when creation
    // fails part way.
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    const uint32_t hint = RW_HINT_OBJECT | 0x1A9;
    p->tracks = RwGrowArray_Create(sizeof(Rt2dTrack), hint);
    p->tags = RwGrowArray_Create(sizeof(Rt2dTag), hint);
    p->controls = RwGrowArray_Create(sizeof(Rt2dControl), hint);
    p->messages = RwGrowArray_Create(sizeof(Rt2dMessage), hint);
    p->listStarts = RwGrowArray_Create(sizeof(int32_t), hint);
    p->strings = RwGrowArray_Create(1, hint);
    p->handler = Rt2dPlayer_HandleMessage;
    p->currentTrack = -1;
    // Both coordinates are 2^32, far from the positions a pointer within the frame produces, until
    // the first pointer message arrives.
    p->pointer = Rt2dPointer{4294967296.0f, 4294967296.0f, 0};
    Rt2dPlayer_InitTransitions(p);
    if (!p->tracks || !p->tags || !p->controls || !p->messages || !p->listStarts || !p->strings) {
        Rt2dPlayer_Destroy(p);
        return nullptr;
    }
    return p;
}

// Tracks release their own memory before the array that stores them goes; the scene follows, and
// the player returns to the pool last.
int Rt2dPlayer_Destroy(Rt2dPlayer* p) {
    for (int32_t i = 0; i < Rt2dPlayer_GetTrackCount(p); ++i) {
        p->currentTrack = i;
        destroyTrack(&tracks(p)[i]);
    }
    p->currentTrack = -1;
    destroyArray(p->tracks);
    destroyArray(p->tags);
    destroyArray(p->controls);
    destroyArray(p->messages);
    destroyArray(p->listStarts);
    destroyArray(p->strings);
    if (p->scene) Rt2dGroup_Destroy(p->scene);
    p->scene = nullptr;
    RwKernel_PoolFree(gPlayers, p);
    return 1;
}

Rt2dNode* Rt2dPlayer_GetScene(const Rt2dPlayer* p) { return p->scene; }
float* Rt2dPlayer_GetBounds(Rt2dPlayer* p) { return p->bounds; }

int32_t Rt2dPlayer_GetTrackCount(const Rt2dPlayer* p) {
    return p->tracks ? int32_t(RwGrowArray_GetCount(p->tracks)) : 0;
}

Rt2dTrack* Rt2dPlayer_GetTrack(Rt2dPlayer* p, int32_t index) { return &tracks(p)[index]; }

// Climbs to the scene through the parents, then takes the child at each level on the way back.
// Index 0 and below give the scene, and a missing level gives null. It ends because parents have
// lower indices.
Rt2dNode* Rt2dPlayer_GetTrackGroup(Rt2dPlayer* p, int32_t index) {
    if (index <= 0) return p->scene;
    const Rt2dTrack& track = tracks(p)[index];
    Rt2dNode* parent = Rt2dPlayer_GetTrackGroup(p, track.parent);
    return parent ? Rt2dGroup_GetChild(parent, track.child) : nullptr;
}

// Type and name must both match, and the first match wins. Unnamed tags are skipped, and *index is
// left untouched when nothing is found.
Rt2dTag* Rt2dPlayer_FindTag(Rt2dPlayer* p, int32_t type, const char* name, int32_t* index) {
    const auto* tags = static_cast<Rt2dTag*>(RwGrowArray_GetData(p->tags));
    const int32_t count = int32_t(RwGrowArray_GetCount(p->tags));
    for (int32_t i = 0; i < count; ++i) {
        const char* tagName = Rt2dPlayer_GetTagName(p, &tags[i]);
        if (tags[i].type == type && tagName && std::strcmp(tagName, name) == 0) {
            if (index) *index = i;
            return Rt2dPlayer_GetTag(p, i);
        }
    }
    return nullptr;
}

Rt2dTag* Rt2dPlayer_GetTag(Rt2dPlayer* p, int32_t index) {
    if (index < 0 || uint32_t(index) >= RwGrowArray_GetCount(p->tags)) return nullptr;
    return static_cast<Rt2dTag*>(RwGrowArray_GetAt(p->tags, uint32_t(index)));
}

const char* Rt2dPlayer_GetTagName(const Rt2dPlayer* p, const Rt2dTag* tag) {
    if (tag->name < 0) return nullptr;
    return static_cast<const char*>(RwGrowArray_GetData(p->strings)) + tag->name;
}

// Does no range check of its own, unlike GetTag; frame entries hold indices that were checked on
// loading.
Rt2dControl* Rt2dPlayer_GetControl(Rt2dPlayer* p, int32_t index) {
    return static_cast<Rt2dControl*>(RwGrowArray_GetAt(p->controls, uint32_t(index)));
}

// Frame entries run parallel to the timeline's frames, so one index serves both; an index outside
// the table gives null.
Rt2dFrameEntry* Rt2dTrack_CurrentEntry(Rt2dTrack* track) {
    const int32_t index = Rt2dTimeline_GetCurrentIndex(&track->timeline);
    return index >= 0 && index < track->frames.count ? &track->frames.entries[index] : nullptr;
}

Rt2dPlayer* Rt2dPlayer_ForAllAnims(Rt2dPlayer* p, Rt2dAnimCallback callback, void* data) {
    Rt2dPlayer* result = p;
    for (int32_t i = 0; result && i < Rt2dPlayer_GetTrackCount(p); ++i) {
        p->currentTrack = i;
        Rt2dTrack& track = tracks(p)[i];
        // A callback returns the player to go on; another value ends the pass and makes the result
        // null.
        if (callback(p, &track.timeline, &track.targets, data) != p) result = nullptr;
    }
    p->currentTrack = -1;
    return result;
}

Rt2dPlayer* Rt2dPlayer_ForVisibleTracks(Rt2dPlayer* p, Rt2dTrackCallback callback, void* data) {
    Rt2dPlayer* result = p;
    for (int32_t i = 0; result && i < Rt2dPlayer_GetTrackCount(p); ++i) {
        p->currentTrack = i;
        Rt2dTrack& track = tracks(p)[i];
        // Tested as each track's turn comes, so a group shown or hidden by an earlier callback
        // counts within the same pass.
        if (!groupVisible(p, i)) {
            track.flags &= ~RT2D_TRACK_WAS_VISIBLE;
            continue;
        }
        track.flags |= RT2D_TRACK_WAS_VISIBLE;
        if (callback(p, &track, data) != p) result = nullptr;
    }
    p->currentTrack = -1;
    return result;
}

Rt2dPlayer* Rt2dPlayer_ForVisibleTimelines(Rt2dPlayer* p, Rt2dAnimCallback callback, void* value) {
    std::pair<Rt2dAnimCallback, void*> pass{callback, value};
    return Rt2dPlayer_ForVisibleTracks(p, visibleTimeline, &pass);
}

Rt2dPlayer* Rt2dPlayer_Advance(Rt2dPlayer* p, float d) {
    float interval, boundary, position;
    if (d <= kLeastSeconds || !referenceInterval(p, &interval, &boundary, &position)) return p;
    // Falling frame times give no pace to keep.
    if (interval <= 0.0f) return p;
    // With d 1.0, position 0.3, boundary 0.5 and interval 0.5, the slices are 0.2, 0.5 and 0.3.
    // The first two cross a boundary. The pace is fixed for the whole call, even if the reference
    // track loops or stops meanwhile.
    while (d > kLeastSeconds) {
        Slice slice{boundary - position};
        // An interval too small to move the boundary would never end the loop.
        const bool crossed = d > slice.seconds && boundary + interval > boundary;
        if (crossed) {
            position += slice.seconds;
            boundary += interval;
            d -= slice.seconds;
        } else {
            // The remainder ends at or before the boundary, so it is used whole and ends the loop.
            slice.seconds = d;
            d = 0.0f;
        }
        Rt2dPlayer_ForVisibleTracks(p, advanceTrack, &slice);
        // Delivery waits until the visible tracks have all moved by the slice. Hover follows,
        // since new frames may put other controls under a pointer that has not moved.
        if (crossed) {
            Rt2dPlayer_Dispatch(p);
            Rt2dPlayer_UpdateHover(p, &p->pointer);
        }
        endOfTracks(p);
    }
    p->currentTrack = -1;
    return p;
}

Rt2dPlayer* Rt2dPlayer_Apply(Rt2dPlayer* p) {
    return Rt2dPlayer_ForVisibleTracks(p, applyTrack, nullptr);
}

Rt2dPlayer* Rt2dPlayer_Render(Rt2dPlayer* p) {
    // Having no scene counts as success; null means that rendering failed.
    if (!p->scene) return p;
    return Rt2dGroup_RenderRoot(p->scene) ? p : nullptr;
}
