// The player chunk: bounds, tags and their names, the scene, controls,
// message lists and tracks with their frame tables and timelines. Every
// index the parts give one another is checked before anything runs.

#include <cstring>

#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/chunk.h"
#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kPlayerDataHint = RW_HINT_OBJECT | 0x1A9;

bool readU32(RwByteStream* s, uint32_t* v) { return RwByteStream_ReadU32(s, v, 1) != nullptr; }
bool readI32(RwByteStream* s, int32_t* v, uint32_t n = 1) {
    return RwByteStream_ReadI32(s, v, n) != nullptr;
}

// Adds one element and returns it for filling, or null when the array cannot grow.
template <typename T>
T* append(RwGrowArray* array) {
    return static_cast<T*>(RwGrowArray_Append(array, kPlayerDataHint));
}

int32_t count(const RwGrowArray* array) { return int32_t(RwGrowArray_GetCount(array)); }

// Reads a count, then for each tag a name length, the name bytes, the type and the value. Names
// lie end to end in the string table, and a length of 0 leaves the name at -1.
bool readTags(Rt2dPlayer* p, RwByteStream* s) {
    uint32_t n;
    if (!readU32(s, &n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t length;
        // A length the stream cannot supply fails here, before the string table grows by it.
        if (!readU32(s, &length) || !RwByteStream_CanDeliver(s, length)) return false;
        Rt2dTag tag{0, -1, 0, 0};
        if (length > 0) {
            // The offset is taken before the bytes are appended, so it points at the name's first
            // byte.
            tag.name = count(p->strings);
            // A name without its terminator gets one.
            auto* bytes = static_cast<uint8_t*>(
                RwGrowArray_AppendMany(p->strings, length + 1, kPlayerDataHint));
            if (!bytes || RwByteStream_Read(s, bytes, length) != length) return false;
            // One spare byte was reserved for a terminator. A 2-byte name without one fills 3
            // bytes, while a 3-byte name that ends in 0 gives the spare back and also fills 3.
            if (bytes[length - 1] == 0)
                RwGrowArray_Shrink(p->strings, 1);
            else
                bytes[length] = 0;
        }
        int32_t words[2];
        if (!readI32(s, words, 2)) return false;
        tag.type = words[0];
        tag.value = words[1];
        Rt2dTag* slot = append<Rt2dTag>(p->tags);
        if (!slot) return false;
        *slot = tag;
    }
    return true;
}

// A count, then per control its id, object, flags and list count, then
// that many list indices; the state starts at 0 and the other slots at -1.
bool readControls(Rt2dPlayer* p, RwByteStream* s) {
    uint32_t n;
    if (!readU32(s, &n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t head[4];
        // The cast turns a negative list count into a huge one, so a single comparison rejects
        // both ends and the read below stays within the slots.
        if (!readI32(s, head, 4) || uint32_t(head[3]) > RT2D_CONTROL_LISTS) return false;
        Rt2dControl* control = append<Rt2dControl>(p->controls);
        if (!control) return false;
        *control = Rt2dControl{head[0], head[1], uint32_t(head[2]), 0, {}};
        // -1 marks a slot without a list, which runSlot passes over. The indices read here are
        // checked later in messagesOk, as the list starts come after the controls in the stream.
        for (int32_t& list : control->lists) list = -1;
        if (head[3] > 0 && !readI32(s, control->lists, uint32_t(head[3]))) return false;
    }
    return true;
}

// Reads a count and that many elements of the given number of 32-bit words, which must match the
// array's element size: 1 for list starts, 4 for messages.
bool readWords(RwGrowArray* array, RwByteStream* s, uint32_t words) {
    uint32_t n;
    if (!readU32(s, &n)) return false;
    if (n == 0) return true;
    // The product is taken in 64 bits. A count of 0x40000000 with 4 words would wrap to 0 in 32
    // bits and pass the check.
    if (!RwByteStream_CanDeliver(s, uint64_t{n} * words * 4)) return false;
    auto* items = static_cast<int32_t*>(RwGrowArray_AppendMany(array, n, kPlayerDataHint));
    return items && readI32(s, items, n * words);
}

bool readFrameTable(Rt2dFrameTable* table, RwByteStream* s) {
    uint32_t n;
    // Two words, a count and an action at the least.
    if (!readU32(s, &n) || !RwByteStream_CanDeliver(s, uint64_t{n} * 16)) return false;
    if (n == 0) return true;
    // Zeroed memory gives entries not yet read a null control list and a count of 0.
    table->entries =
        static_cast<Rt2dFrameEntry*>(RwKernel_Calloc(n, sizeof(Rt2dFrameEntry), kPlayerDataHint));
    if (!table->entries) return false;
    for (uint32_t i = 0; i < n; ++i) {
        Rt2dFrameEntry& e = table->entries[i];
        // Counted before its parts are read, so that destroying the track after a failure also
        // frees the control list of a half-read entry.
        ++table->count;
        uint32_t controls;
        // What must still follow is 4 bytes for each control and 4 for the action.
        if (!readI32(s, e.words, 2) || !readU32(s, &controls) ||
            !RwByteStream_CanDeliver(s, uint64_t{controls} * 4 + 4))
            return false;
        if (controls > 0) {
            e.controls =
                static_cast<int32_t*>(RwKernel_Malloc(controls * sizeof(int32_t), kPlayerDataHint));
            if (!e.controls || !readI32(s, e.controls, controls)) return false;
            // Set once the list has been read in full, so controlCount never covers unread
            // indices.
            e.controlCount = int32_t(controls);
        }
        if (!readI32(s, &e.action)) return false;
    }
    return true;
}

// -1 stands for no list and is valid.
bool listIndexOk(const Rt2dPlayer* p, int32_t list) {
    return list == -1 || (list >= 0 && list < count(p->listStarts));
}

// The track's group: its parent must be an earlier track and the child a group.
bool trackPlaced(Rt2dPlayer* p, int32_t index, const Rt2dTrack& t) {
    // The root has no parent and uses the scene itself, which may be missing.
    if (index == 0) return t.parent == -1;
    // Requiring an earlier parent rules out cycles, which the recursion in GetTrackGroup and
    // loopTrack needs in order to end.
    if (t.parent < 0 || t.parent >= index) return false;
    Rt2dNode* parent = Rt2dPlayer_GetTrackGroup(p, t.parent);
    return parent && t.child >= 0 && t.child < Rt2dGroup_GetChildCount(parent) &&
           Rt2dNode_IsGroup(Rt2dGroup_GetChild(parent, t.child));
}

// Checks the actions and controls of all frames, not just the first, because playback uses them
// without further tests.
bool framesOk(Rt2dPlayer* p, const Rt2dTrack& t, Rt2dNode* group) {
    for (int32_t i = 0; i < t.frames.count; ++i) {
        const Rt2dFrameEntry& e = t.frames.entries[i];
        if (!listIndexOk(p, e.action)) return false;
        for (int32_t c = 0; c < e.controlCount; ++c) {
            if (e.controls[c] < 0 || e.controls[c] >= count(p->controls)) return false;
            const Rt2dControl* control = Rt2dPlayer_GetControl(p, e.controls[c]);
            // Each control must name a child of this track's group that is itself a group, since
            // its region and graphics are looked up as children. A track without a group may have
            // frames but no controls in them.
            if (!group || control->object < 0 ||
                control->object >= Rt2dGroup_GetChildCount(group) ||
                !Rt2dNode_IsGroup(Rt2dGroup_GetChild(group, control->object)))
                return false;
        }
    }
    return true;
}

bool readTrack(Rt2dPlayer* p, RwByteStream* s) {
    // Taken before the append, so it is the new track's own index, which trackPlaced compares with
    // the parent.
    const int32_t index = count(p->tracks);
    Rt2dTrack* t = append<Rt2dTrack>(p->tracks);
    // The track is filled with defaults straight after the append, so a failure further on leaves
    // something Destroy can release. The pending flag makes the first frame's action run on the
    // first advance that finds the track visible.
    if (!t) return false;
    *t = Rt2dTrack{RT2D_TRACK_ACTION_PENDING, {}, {}, {}, -1, -1};
    int32_t place[2];
    bool ok = readFrameTable(&t->frames, s) && readI32(s, place, 2);
    if (!ok) return false;
    t->parent = place[0];
    t->child = place[1];
    // Must precede the group lookup below, which follows parent and child without checking them.
    if (!trackPlaced(p, index, *t)) return false;
    Rt2dNode* group = Rt2dPlayer_GetTrackGroup(p, index);
    // The order matters: the targets are set up from the group first, because reading the timeline
    // takes them as input. The chunk head is read past and its fields are not kept.
    return RwChunkHead_ReadRaw(s, nullptr, nullptr, nullptr, nullptr) &&
           Rt2dTargets_Init(&t->targets, group) && framesOk(p, *t, group) &&
           Rt2dTimeline_Read(&t->timeline, s, &t->targets);
}

// Lists start inside the messages and end with a type-0 message; targets
// and parameters name tags and lists that exist.
bool messagesOk(const Rt2dPlayer* p) {
    // Runs once tags, controls, list starts and messages are loaded, since they refer to one
    // another.
    const auto* messages = static_cast<const Rt2dMessage*>(RwGrowArray_GetData(p->messages));
    const int32_t messageCount = count(p->messages);
    const auto* starts = static_cast<const int32_t*>(RwGrowArray_GetData(p->listStarts));
    for (int32_t i = 0; i < count(p->listStarts); ++i) {
        // Each start must reach an end message within the array, because RunMessageList scans for
        // it without a limit. Several lists may share one.
        int32_t m = starts[i];
        if (m < 0 || m >= messageCount) return false;
        while (m < messageCount && messages[m].type != RT2D_MSG_END) ++m;
        if (m == messageCount) return false;
    }
    const int32_t tags = count(p->tags);
    // Covers all messages, including those no list leads to. Negative targets are allowed, as they
    // are resolved when posted.
    for (int32_t i = 0; i < messageCount; ++i) {
        const Rt2dMessage& m = messages[i];
        if (Rt2dMessage_UsesTarget(m.type) && m.target >= tags) return false;
        if (m.type == RT2D_MSG_TARGET && m.target >= 0 && (m.second < 0 || m.second >= tags))
            return false;
        if (m.type == RT2D_MSG_RUN_LIST && (m.first < 0 || m.first >= count(p->listStarts)))
            return false;
    }
    // Unused slots hold -1 and pass.
    for (int32_t i = 0; i < count(p->controls); ++i)
        for (int32_t list : Rt2dPlayer_GetControl(const_cast<Rt2dPlayer*>(p), i)->lists)
            if (!listIndexOk(p, list)) return false;
    return true;
}

void startTracks(Rt2dPlayer* p) {
    for (int32_t i = 0; i < Rt2dPlayer_GetTrackCount(p); ++i) {
        p->currentTrack = i;
        Rt2dTrack* t = Rt2dPlayer_GetTrack(p, i);
        Rt2dNode* group = Rt2dPlayer_GetTrackGroup(p, i);
        // Tracks below the root start hidden. Their group is known to exist, as trackPlaced
        // accepted it.
        if (i > 0) Rt2dNode_SetVisible(group, 0);
        // Goes through the controls of all frames, so one that first appears in a later frame also
        // starts with just its up graphic showing.
        for (int32_t f = 0; f < t->frames.count; ++f) {
            const Rt2dFrameEntry& e = t->frames.entries[f];
            for (int32_t c = 0; c < e.controlCount; ++c)
                Rt2dPlayer_ResetControl(Rt2dPlayer_GetControl(p, e.controls[c]), group);
        }
        // Each timeline is rewound before the step, so the tracks start from the same point.
        Rt2dTimeline_Rewind(&t->timeline, &t->targets);
        Rt2dTimeline_Step(&t->timeline, &t->targets, 1);
    }
    p->currentTrack = -1;
}

// The order follows the stream, and later parts need earlier ones: messages are checked against
// tags, and tracks against the scene, controls and lists.
bool readBody(Rt2dPlayer* p, RwByteStream* s) {
    uint32_t unused, sceneFlag;
    if (!readU32(s, &unused) || !RwByteStream_ReadF32(s, p->bounds, 4) || !readTags(p, s) ||
        !readU32(s, &sceneFlag))
        return false;
    // A flag of 0 means there is no scene, and the scene pointer stays as it was.
    if (sceneFlag > 0) {
        if (!RwByteStream_FindChunk(s, RT2D_CHUNK_SCENE, nullptr, nullptr)) return false;
        // Stored in the player at once, so that destroying the player after a later failure
        // releases the scene too.
        if (!(p->scene = Rt2dGroup_Read(s))) return false;
    }
    if (!readControls(p, s) || !readWords(p->listStarts, s, 1) || !readWords(p->messages, s, 4) ||
        !messagesOk(p))
        return false;
    uint32_t tracks;
    if (!readU32(s, &tracks)) return false;
    for (uint32_t i = 0; i < tracks; ++i)
        if (!readTrack(p, s)) return false;
    // Left until all tracks have been read and checked, because it already changes visibility and
    // moves the timelines.
    startTracks(p);
    return true;
}

}  // namespace

Rt2dPlayer* Rt2dPlayer_StreamRead(Rt2dPlayer* player, RwByteStream* stream) {
    Rt2dPlayer* p = player ? player : Rt2dPlayer_Create();
    if (!p) return nullptr;
    if (readBody(p, stream)) return p;
    // A player passed in remains the caller's on failure and keeps whatever was read up to that
    // point.
    if (!player) Rt2dPlayer_Destroy(p);
    return nullptr;
}
