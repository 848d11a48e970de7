#pragma once
// Rt2dPlayer: an animated 2D scene. Tracks animate the children of one
// group each along a timeline; frames carry an action (a message list run
// when the frame is reached) and the controls active on them. Messages go
// through a fixed queue to a handler; the default handler plays, stops and
// moves tracks, feeds the pointer to the controls and passes user events on.

#include <cstdint>

#include "engine/2d/timeline.h"

struct RwByteStream;
struct RwGrowArray;
struct Rt2dNode;

inline constexpr uint32_t RT2D_CHUNK_PLAYER = 0x1B1;
inline constexpr int32_t RT2D_QUEUE_CAPACITY = 64;
inline constexpr int32_t RT2D_CONTROL_LISTS = 32;

enum : int32_t {
    RT2D_TAG_FRAME = 2,
    RT2D_TAG_CONTROL = 3,
    RT2D_TAG_MESSAGE = 6,
};

enum : int32_t {
    RT2D_MSG_END = 0,
    RT2D_MSG_PLAY = 1,
    RT2D_MSG_STOP = 2,
    RT2D_MSG_NEXT_FRAME = 3,
    RT2D_MSG_PREVIOUS_FRAME = 4,
    RT2D_MSG_GOTO_FRAME = 5,
    RT2D_MSG_GOTO_TAG = 6,
    RT2D_MSG_USER = 7,
    RT2D_MSG_RUN_LIST = 8,
    RT2D_MSG_NOTHING = 9,
    RT2D_MSG_POINTER = 10,
    RT2D_MSG_BUTTON = 11,
    RT2D_MSG_TARGET = 12,
    RT2D_MSG_CONTROL = 13,
};

enum : uint32_t {
    RT2D_PLAYER_DISPATCHING = 0x2,
    RT2D_TRACK_STOPPED = 0x1,
    RT2D_TRACK_ACTION_PENDING = 0x2,
    RT2D_TRACK_WAS_VISIBLE = 0x4,
    RT2D_CONTROL_ACTIVE = 0x1,
    RT2D_CONTROL_UP = 0x2,
    RT2D_CONTROL_DOWN = 0x4,
    RT2D_CONTROL_OVER = 0x8,
    RT2D_CONTROL_STATE_OVER = 0x1,
    RT2D_CONTROL_STATE_PRESSED = 0x2,
};

struct Rt2dMessage {
    int32_t type;
    int32_t target;
    int32_t first;
    int32_t second;
};

struct Rt2dTag {
    int32_t type;
    int32_t name;  // byte offset in the string table, -1 for none
    int32_t value;
    int32_t reserved;
};

struct Rt2dControl {
    int32_t id;
    int32_t object;
    uint32_t flags;  // bits 4 and up: the transitions that have lists
    uint32_t state;
    int32_t lists[RT2D_CONTROL_LISTS];
};

struct Rt2dFrameEntry {
    int32_t words[2];  // kept, not interpreted
    int32_t* controls;
    int32_t controlCount;
    int32_t action;
};

struct Rt2dFrameTable {
    Rt2dFrameEntry* entries;
    int32_t count;
};

struct Rt2dTrack {
    uint32_t flags;
    Rt2dTimeline timeline;
    Rt2dTargets targets;
    Rt2dFrameTable frames;
    int32_t parent;
    int32_t child;
};

struct Rt2dPointer {
    float x;
    float y;
    int32_t button;
};

struct Rt2dMessageQueue {
    Rt2dMessage items[RT2D_QUEUE_CAPACITY];
    int32_t read;
    int32_t fill;
};

struct Rt2dPlayer;
using Rt2dMessageHandler = Rt2dMessage* (*)(Rt2dPlayer* player, Rt2dMessage* message);

struct Rt2dPlayer {
    uint32_t flags;
    RwGrowArray* tracks;      // Rt2dTrack
    RwGrowArray* tags;        // Rt2dTag
    RwGrowArray* controls;    // Rt2dControl
    RwGrowArray* messages;    // Rt2dMessage, lists one after another
    RwGrowArray* listStarts;  // int32_t
    RwGrowArray* strings;     // tag names
    Rt2dMessageQueue queue;
    Rt2dNode* scene;
    Rt2dMessageHandler handler;
    Rt2dPointer pointer;
    float pointerScale[3];  // 1 / frame height, 1 / frame width, view x / view y
    int32_t currentTrack;
    float bounds[4];
    int32_t transitions[16][4];  // bits, show up, show down, show over
};

using Rt2dTrackCallback = Rt2dPlayer* (*)(Rt2dPlayer* player, Rt2dTrack* track, void* data);
using Rt2dAnimCallback = Rt2dPlayer* (*)(Rt2dPlayer* player, Rt2dTimeline* timeline,
                                         Rt2dTargets* targets, void* data);

int Rt2dPlayer_OpenModule();
int Rt2dPlayer_CloseModule();
RwBlockPool* Rt2dPlayer_Pool();

Rt2dPlayer* Rt2dPlayer_Create();
// The body of a player chunk into the given player or a new one; null on
// failure, a player made here then destroyed.
Rt2dPlayer* Rt2dPlayer_StreamRead(Rt2dPlayer* player, RwByteStream* stream);
int Rt2dPlayer_Destroy(Rt2dPlayer* player);

Rt2dNode* Rt2dPlayer_GetScene(const Rt2dPlayer* player);
float* Rt2dPlayer_GetBounds(Rt2dPlayer* player);
int32_t Rt2dPlayer_GetTrackCount(const Rt2dPlayer* player);
Rt2dTrack* Rt2dPlayer_GetTrack(Rt2dPlayer* player, int32_t index);
Rt2dNode* Rt2dPlayer_GetTrackGroup(Rt2dPlayer* player, int32_t index);
Rt2dTag* Rt2dPlayer_FindTag(Rt2dPlayer* player, int32_t type, const char* name, int32_t* index);
Rt2dTag* Rt2dPlayer_GetTag(Rt2dPlayer* player, int32_t index);
const char* Rt2dPlayer_GetTagName(const Rt2dPlayer* player, const Rt2dTag* tag);
Rt2dControl* Rt2dPlayer_GetControl(Rt2dPlayer* player, int32_t index);

Rt2dPlayer* Rt2dPlayer_ForAllAnims(Rt2dPlayer* player, Rt2dAnimCallback callback, void* data);
Rt2dPlayer* Rt2dPlayer_ForVisibleTracks(Rt2dPlayer* player, Rt2dTrackCallback callback, void* data);
Rt2dPlayer* Rt2dPlayer_ForVisibleTimelines(Rt2dPlayer* player, Rt2dAnimCallback callback,
                                           void* value);
Rt2dPlayer* Rt2dPlayer_Advance(Rt2dPlayer* player, float seconds);
Rt2dPlayer* Rt2dPlayer_Apply(Rt2dPlayer* player);
Rt2dPlayer* Rt2dPlayer_Render(Rt2dPlayer* player);

// Messages and controls.
Rt2dPlayer* Rt2dPlayer_PostMessages(Rt2dPlayer* player, const Rt2dMessage* messages, int32_t count);
Rt2dPlayer* Rt2dPlayer_RunMessageList(Rt2dPlayer* player, int32_t list);
// Delivers queued messages, at most a fixed number per call; null when the
// handler stopped it or that number ran out (the rest stay queued).
Rt2dPlayer* Rt2dPlayer_Dispatch(Rt2dPlayer* player);
void Rt2dPlayer_SetHandler(Rt2dPlayer* player, Rt2dMessageHandler handler);
Rt2dMessage* Rt2dPlayer_HandleMessage(Rt2dPlayer* player, Rt2dMessage* message);
Rt2dPlayer* Rt2dPlayer_UpdateHover(Rt2dPlayer* player, const Rt2dPointer* pointer);
void Rt2dPlayer_ResetControl(Rt2dControl* control, Rt2dNode* trackGroup);
// Types addressed to a track (through a tag when the target is 0 or more);
// the others carry a target nobody reads, the game's pointer messages 0.
bool Rt2dMessage_UsesTarget(int32_t type);
// Fills the control transition table.
void Rt2dPlayer_InitTransitions(Rt2dPlayer* player);
// The frame entry of the track's current frame, or null.
Rt2dFrameEntry* Rt2dTrack_CurrentEntry(Rt2dTrack* track);
