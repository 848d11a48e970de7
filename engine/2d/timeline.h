#pragma once
// Timelines and change lists: a track's frames, each a time and a packed
// list of changes (matrix, colour offset and multiplier, visibility and
// depth) to the children of the track's group. Applying a list records its
// values in per-object target states; a commit writes them into the nodes
// once per pass, optionally after blending toward the next frame.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"

struct RwByteStream;
struct RwBlockPool;
struct Rt2dNode;

inline constexpr uint32_t RT2D_CHUNK_CHANGE_LIST = 0x1B0;

enum : uint32_t {
    RT2D_CHANGE_MATRIX = 0x1,
    RT2D_CHANGE_OFFSET = 0x2,
    RT2D_CHANGE_MULTIPLIER = 0x4,
    RT2D_CHANGE_SHOW = 0x8,   // visibility and depth
    RT2D_CHANGE_LINK = 0x10,  // two objects and two words, carried only
    RT2D_CHANGE_KINDS = 0x1F,
    RT2D_CHANGE_END = 0x20,
};

enum : uint32_t { RT2D_TIMELINE_INTERPOLATE = 0x2 };

struct Rt2dChangeList {
    float value;       // kept with the list
    uint32_t* packed;  // records of kind, object and blocks, ended by RT2D_CHANGE_END
};

struct Rt2dTargetState {
    int32_t dirty;
    uint32_t pending;  // change kinds waiting for the commit
    Rt2dNode* node;
    RwXformMatrix matrix;
    RwColourF offset;  // 0..1 units
    RwColourF multiplier;
    int32_t visible;
    int32_t depth;
    Rt2dNode* linked[2];
    int32_t linkWords[2];
};

struct Rt2dTargets {
    Rt2dNode* group;
    Rt2dTargetState* states;  // one per child of the group, in storage order
    int32_t count;
};

struct Rt2dFrame {
    float time;
    Rt2dChangeList* list;
};

struct Rt2dTimeline {
    Rt2dFrame* frames;
    int32_t frameCount;
    float speed;
    float time;
    uint32_t flags;
    Rt2dFrame* current;
    Rt2dFrame* next;
    Rt2dFrame* last;
};

int Rt2dChangeList_Open();
void Rt2dChangeList_Close();
RwBlockPool* Rt2dChangeList_Pool();

Rt2dChangeList* Rt2dChangeList_Read(RwByteStream* stream);
void Rt2dChangeList_Destroy(Rt2dChangeList* list);
// True when every object the list names (links included) is below count.
bool Rt2dChangeList_Fits(const Rt2dChangeList* list, int32_t count);
void Rt2dChangeList_Apply(const Rt2dChangeList* list, Rt2dTargets* targets);
void Rt2dChangeList_Blend(const Rt2dChangeList* list, Rt2dTargets* targets, float fraction);

// States for the group's children; false when out of memory.
bool Rt2dTargets_Init(Rt2dTargets* targets, Rt2dNode* group);
void Rt2dTargets_Destroy(Rt2dTargets* targets);
void Rt2dTargets_Commit(Rt2dTargets* targets);

// Frames whose lists name objects outside the targets fail the read; what
// was read then stays for Rt2dTimeline_Destroy.
Rt2dTimeline* Rt2dTimeline_Read(Rt2dTimeline* timeline, RwByteStream* stream,
                                const Rt2dTargets* targets);
void Rt2dTimeline_Destroy(Rt2dTimeline* timeline);
void Rt2dTimeline_Rewind(Rt2dTimeline* timeline, Rt2dTargets* targets);
void Rt2dTimeline_Step(Rt2dTimeline* timeline, Rt2dTargets* targets, int32_t count);
void Rt2dTimeline_GotoFrame(Rt2dTimeline* timeline, Rt2dTargets* targets, int32_t index);
void Rt2dTimeline_AdvanceTo(Rt2dTimeline* timeline, Rt2dTargets* targets, float time);
void Rt2dTimeline_AdvanceBy(Rt2dTimeline* timeline, Rt2dTargets* targets, float seconds);
Rt2dTimeline* Rt2dTimeline_ApplyPending(Rt2dTimeline* timeline, Rt2dTargets* targets);
void Rt2dTimeline_SetInterpolate(Rt2dTimeline* timeline, const void* on);
float Rt2dTimeline_GetTime(const Rt2dTimeline* timeline);

int32_t Rt2dTimeline_GetFrameCount(const Rt2dTimeline* timeline);
Rt2dChangeList* Rt2dTimeline_GetChangeList(const Rt2dTimeline* timeline, int32_t index);
float Rt2dTimeline_GetEndTime(const Rt2dTimeline* timeline);
// -1 when there is no current frame.
int32_t Rt2dTimeline_GetCurrentIndex(const Rt2dTimeline* timeline);
float Rt2dTimeline_GetCurrentTime(const Rt2dTimeline* timeline);
// The frame count when there is no next frame.
int32_t Rt2dTimeline_GetNextIndex(const Rt2dTimeline* timeline);
float Rt2dTimeline_GetNextTime(const Rt2dTimeline* timeline);
