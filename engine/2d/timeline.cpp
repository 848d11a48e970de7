/*
 * Plays a track of timed change lists forwards and backwards over a group's target states. The
 * position is a time and two neighbouring frames, current (the last one reached) and next, either
 * of which is null at its end of the track. Moves to a time or a frame come down to
 * Rt2dTimeline_Step, which applies lists to the targets frame by frame; Rt2dTimeline_ApplyPending
 * then commits or blends the result. After a read, Rt2dTimeline_Rewind must set the next frame
 * before a step can move.
 */
#include "engine/2d/timeline.h"

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kFramesHint = RW_HINT_OBJECT | 0x1A9;
// A frame's time and an empty change-list chunk.
constexpr uint64_t kLeastFrameBytes = 4 + 12 + 12;

Rt2dFrame* frameAfter(const Rt2dTimeline* t, Rt2dFrame* frame) {
    return frame + 1 < t->frames + t->frameCount ? frame + 1 : nullptr;
}

}  // namespace

Rt2dTimeline* Rt2dTimeline_Read(Rt2dTimeline* timeline, RwByteStream* stream,
                                const Rt2dTargets* targets) {
    *timeline = Rt2dTimeline{nullptr, 0, 1.0f, 0.0f, 1, nullptr, nullptr, nullptr};
    uint32_t count;
    if (!RwByteStream_ReadU32(stream, &count, 1)) return nullptr;
    // A track without frames is a valid read; its frame pointers stay null and steps do nothing.
    if (count == 0) return timeline;
    // Checked before the count sizes the allocation; 64 bits keep the product from wrapping.
    if (!RwByteStream_CanDeliver(stream, uint64_t{count} * kLeastFrameBytes)) return nullptr;
    timeline->frames =
        static_cast<Rt2dFrame*>(RwKernel_Calloc(count, sizeof(Rt2dFrame), kFramesHint));
    if (!timeline->frames) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        Rt2dFrame& frame = timeline->frames[i];
        if (!RwByteStream_ReadF32(stream, &frame.time, 1) ||
            !RwByteStream_FindChunk(stream, RT2D_CHUNK_CHANGE_LIST, nullptr, nullptr))
            return nullptr;
        frame.list = Rt2dChangeList_Read(stream);
        if (!frame.list) return nullptr;
        // Counted as soon as it holds a list and before the fit check, so that
        // Rt2dTimeline_Destroy frees this list too when the read fails here.
        ++timeline->frameCount;
        if (!Rt2dChangeList_Fits(frame.list, targets->count)) return nullptr;
        if (!timeline->last || frame.time > timeline->last->time) timeline->last = &frame;
    }
    return timeline;
}

void Rt2dTimeline_Destroy(Rt2dTimeline* timeline) {
    for (int32_t i = 0; i < timeline->frameCount; ++i)
        Rt2dChangeList_Destroy(timeline->frames[i].list);
    RwKernel_Free(timeline->frames);
    *timeline = Rt2dTimeline{};
}

void Rt2dTimeline_Rewind(Rt2dTimeline* t, Rt2dTargets* targets) {
    t->time = 0.0f;
    t->current = nullptr;
    t->next = t->frameCount > 0 ? t->frames : nullptr;
    t->last = t->frameCount > 0 ? t->frames + t->frameCount - 1 : nullptr;
    // The first frame's values are recorded already, though it is still next and not current; the
    // first step forward applies them again and makes it current.
    if (t->next) Rt2dChangeList_Apply(t->next->list, targets);
}

void Rt2dTimeline_Step(Rt2dTimeline* t, Rt2dTargets* targets, int32_t count) {
    for (; count > 0 && t->next; --count) {
        t->time = t->next->time;
        Rt2dChangeList_Apply(t->next->list, targets);
        t->current = t->next;
        t->next = frameAfter(t, t->current);
    }
    // Backwards, the frame left becomes next. Leaving frame 0 sets current to null, as after a
    // rewind, and ends the loop whatever count remains.
    for (; count < 0 && t->current; ++count) {
        t->time = t->current->time;
        Rt2dChangeList_Apply(t->current->list, targets);
        t->next = t->current;
        t->current = t->current > t->frames ? t->current - 1 : nullptr;
    }
}

void Rt2dTimeline_GotoFrame(Rt2dTimeline* t, Rt2dTargets* targets, int32_t index) {
    if (t->frameCount == 0) return;
    if (index >= t->frameCount) index = t->frameCount - 1;
    if (index < 0) index = 0;
    const int32_t current = Rt2dTimeline_GetCurrentIndex(t);
    if (index == current) return;
    // Going back replays from the start: from frame 5 to 2, the rewind and one step reach frame 0,
    // and two more steps reach 2.
    if (index < current) {
        Rt2dTimeline_Rewind(t, targets);
        Rt2dTimeline_Step(t, targets, 1);
    }
    // From before the first frame, frame i is i + 1 steps away.
    Rt2dTimeline_Step(t, targets, index - Rt2dTimeline_GetCurrentIndex(t));
}

void Rt2dTimeline_AdvanceTo(Rt2dTimeline* t, Rt2dTargets* targets, float time) {
    if (time == t->time) return;
    if (time < 0.0f) time = 0.0f;
    if (t->last && time > t->last->time) time = t->last->time;
    // With rising frame times this ends on the last frame at or before the time: with frames at 0,
    // 1 and 2, going to 1.5 after a rewind steps twice, leaving frame 1 current and frame 2 next.
    if (time > t->time) {
        while (t->next && t->next->time <= time) Rt2dTimeline_Step(t, targets, 1);
    } else {
        while (t->current && time < t->current->time) Rt2dTimeline_Step(t, targets, -1);
    }
    // Each step set the time to a frame's own, so the requested time is stored last.
    t->time = time;
}

void Rt2dTimeline_AdvanceBy(Rt2dTimeline* t, Rt2dTargets* targets, float seconds) {
    Rt2dTimeline_AdvanceTo(t, targets, t->time + seconds * t->speed);
}

Rt2dTimeline* Rt2dTimeline_ApplyPending(Rt2dTimeline* t, Rt2dTargets* targets) {
    if (!t->next && !t->last) return nullptr;
    float f = 0.0f;
    // The fraction stays 0, which means a plain commit, without interpolation, before the first
    // frame, after the last, and between frames of equal time, which would divide by zero. At time
    // 1.5 between frames at 1 and 2 it is 0.5.
    if ((t->flags & RT2D_TIMELINE_INTERPOLATE) && t->current && t->next &&
        t->next->time != t->current->time)
        f = (t->time - t->current->time) / (t->next->time - t->current->time);
    const Rt2dChangeList* list = (t->next ? t->next : t->last)->list;
    if (f > 0.0f && f < 1.0f)
        Rt2dChangeList_Blend(list, targets, f);
    else
        Rt2dTargets_Commit(targets);
    return t;
}

// The pointer is only a switch, tested for null and not read through.
void Rt2dTimeline_SetInterpolate(Rt2dTimeline* t, const void* on) {
    if (on)
        t->flags |= RT2D_TIMELINE_INTERPOLATE;
    else
        t->flags &= ~RT2D_TIMELINE_INTERPOLATE;
}

float Rt2dTimeline_GetTime(const Rt2dTimeline* t) { return t->time; }
int32_t Rt2dTimeline_GetFrameCount(const Rt2dTimeline* t) { return t->frameCount; }

// The list remains the timeline's, which destroys it with its frames.
Rt2dChangeList* Rt2dTimeline_GetChangeList(const Rt2dTimeline* t, int32_t index) {
    return index >= 0 && index < t->frameCount ? t->frames[index].list : nullptr;
}

float Rt2dTimeline_GetEndTime(const Rt2dTimeline* t) { return t->last ? t->last->time : 0.0f; }

int32_t Rt2dTimeline_GetCurrentIndex(const Rt2dTimeline* t) {
    return t->current ? int32_t(t->current - t->frames) : -1;
}

float Rt2dTimeline_GetCurrentTime(const Rt2dTimeline* t) {
    return t->current ? t->current->time : 0.0f;
}

int32_t Rt2dTimeline_GetNextIndex(const Rt2dTimeline* t) {
    return t->next ? int32_t(t->next - t->frames) : t->frameCount;
}

float Rt2dTimeline_GetNextTime(const Rt2dTimeline* t) {
    return t->next ? t->next->time : Rt2dTimeline_GetEndTime(t);
}
