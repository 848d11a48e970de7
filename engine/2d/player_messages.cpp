// Messages and controls: posting into the queue with targets resolved,
// dispatching to the handler, the default handler and the pointer-driven
// transitions of controls.

#include <bit>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/grow_array.h"
#include "engine/core/image/surface.h"

namespace {

// Lists may run each other without end (a list that runs itself keeps the
// queue from ever emptying); one dispatch delivers at most this many
// messages and leaves the rest for the next one.
constexpr int32_t kDispatchBudget = 16 * RT2D_QUEUE_CAPACITY;

// {bits, show up, show down, show over} by old over, old button, new over, new button.
constexpr int32_t kTransitions[16][4] = {
    {0, 1, 0, 0},     {0, 1, 0, 0},      {0x10, 0, 0, 1}, {0, 0, 1, 0},
    {0x400, 1, 0, 0}, {0, 1, 0, 0},      {0, 0, 0, 1},    {0xA00, 0, 1, 0},
    {0x20, 1, 0, 0},  {0, 0, 0, 1},      {0, 0, 0, 1},    {0x40, 0, 1, 0},
    {0, 1, 0, 0},     {0x1100, 1, 0, 0}, {0x80, 0, 0, 1}, {0, 0, 1, 0},
};

int32_t tagCount(const Rt2dPlayer* p) { return int32_t(RwGrowArray_GetCount(p->tags)); }
int32_t listCount(const Rt2dPlayer* p) { return int32_t(RwGrowArray_GetCount(p->listStarts)); }
int32_t trackCount(const Rt2dPlayer* p) { return Rt2dPlayer_GetTrackCount(p); }

// A message naming a tag or list the player does not have.
bool dangling(const Rt2dPlayer* p, const Rt2dMessage& m) {
    // A negative target passes, as it stands for the track selected while posting; otherwise the
    // target is a tag index.
    if (Rt2dMessage_UsesTarget(m.type) && m.target >= tagCount(p)) return true;
    // In a type-12 message, second is a tag index when target is 0 or more and a plain offset
    // otherwise, so it is checked just in the first case.
    if (m.type == RT2D_MSG_TARGET && m.target >= 0 && (m.second < 0 || m.second >= tagCount(p)))
        return true;
    return m.type == RT2D_MSG_RUN_LIST && (m.first < 0 || m.first >= listCount(p));
}

// The index must exist, as the tag is not tested for null; PostMessages checks a whole batch
// before it resolves targets.
int32_t tagValue(Rt2dPlayer* p, int32_t index) { return Rt2dPlayer_GetTag(p, index)->value; }

// The track a type-12 message selects.
int32_t relativeTarget(Rt2dPlayer* p, const Rt2dMessage& m) {
    const int32_t offset = m.target >= 0 ? tagValue(p, m.second) : m.second;
    const int32_t c = p->currentTrack;
    // A negative first makes the offset an absolute track index, and 0 counts from the current
    // track. A positive one climbs that many parents: from track 5 with parent 2, first 1 and
    // offset 1 give track 3.
    if (m.first < 0) return offset;
    if (m.first == 0) return c + offset;
    // Without a current track the climb starts at the root, and it stops there however large first
    // is. The result may lie outside the tracks; the default handler then drops the track messages
    // that carry it.
    int32_t track = c < 0 ? 0 : c;
    for (int32_t n = m.first; n > 0 && track > 0; --n)
        track = Rt2dPlayer_GetTrack(p, track)->parent;
    return track + offset;
}

// Slot of the list a transition runs: the control's mask bits from bit 4 up
// to the transition's highest bit, less one.
int32_t slotFor(uint32_t flags, uint32_t bits) {
    // Lists are packed, one for each mask bit the control has. With flags 0x50 and transition
    // 0x40, the highest bit is 6 and upTo is 0x7F; two mask bits remain, so the slot is 1. The
    // bits must not be 0, which runSlot sees to.
    const int32_t highest = 31 - std::countl_zero(bits);
    const uint32_t upTo = highest >= 31 ? ~0u : (2u << highest) - 1;
    return std::popcount(flags & upTo & ~0xFu) - 1;
}

void runSlot(Rt2dPlayer* p, const Rt2dControl& control, uint32_t bits) {
    // The low four flag bits describe the control itself, so they never select a list. A control
    // without a bit for this transition has nothing to run.
    if (!(bits & control.flags & ~0xFu)) return;
    const int32_t slot = slotFor(control.flags, bits);
    if (slot >= 0 && slot < RT2D_CONTROL_LISTS && control.lists[slot] >= 0)
        Rt2dPlayer_RunMessageList(p, control.lists[slot]);
}

// Looks up the control's own group among the track group's children; null when the track has no
// group.
Rt2dNode* controlNode(Rt2dNode* trackGroup, const Rt2dControl& control) {
    return trackGroup ? Rt2dGroup_GetChild(trackGroup, control.object) : nullptr;
}

// Shows the graphics the entry names; absent ones move the later ones down.
void showGraphics(Rt2dNode* node, uint32_t flags, const int32_t* entry) {
    // Child 0 holds the hotspots, so graphics start at 1 in the order up, down, over. A control
    // with just up and over has its over graphic at child 2, not 3.
    int32_t child = 1;
    const uint32_t bits[3] = {RT2D_CONTROL_UP, RT2D_CONTROL_DOWN, RT2D_CONTROL_OVER};
    for (int32_t i = 0; i < 3; ++i) {
        if (!(flags & bits[i])) continue;
        if (child < Rt2dGroup_GetChildCount(node))
            Rt2dNode_SetVisible(Rt2dGroup_GetChild(node, child), entry[1 + i]);
        ++child;
    }
}

bool pointerOver(Rt2dNode* node, float x, float y) {
    // The region must be a group, and one hotspot containing the point is enough. A control
    // without a region is never under the pointer.
    if (Rt2dGroup_GetChildCount(node) == 0) return false;
    Rt2dNode* region = Rt2dGroup_GetChild(node, 0);
    if (!Rt2dNode_IsGroup(region)) return false;
    for (int32_t i = 0; i < Rt2dGroup_GetChildCount(region); ++i) {
        const Rt2dNode* child = Rt2dGroup_GetChild(region, i);
        if (child->type == RT2D_NODE_HOTSPOT && Rt2dHotspot_Contains(child, x, y)) return true;
    }
    return false;
}

// Calls fn(control, node) for every active control of every track's current frame.
template <typename Fn>
void forActiveControls(Rt2dPlayer* p, Fn fn) {
    // currentTrack moves along so that lists run by fn resolve their targets against the control's
    // track. The old value is put back because this can run inside a pass over the tracks. Lists
    // are merely queued here, so frames do not change under the loop.
    const int32_t saved = p->currentTrack;
    for (int32_t i = 0; i < trackCount(p); ++i) {
        p->currentTrack = i;
        Rt2dFrameEntry* entry = Rt2dTrack_CurrentEntry(Rt2dPlayer_GetTrack(p, i));
        if (!entry) continue;
        Rt2dNode* group = Rt2dPlayer_GetTrackGroup(p, i);
        for (int32_t c = 0; c < entry->controlCount; ++c) {
            Rt2dControl* control = Rt2dPlayer_GetControl(p, entry->controls[c]);
            Rt2dNode* node = controlNode(group, *control);
            if ((control->flags & RT2D_CONTROL_ACTIVE) && node) fn(*control, node);
        }
    }
    p->currentTrack = saved;
}

void pressButton(Rt2dPlayer* p, int32_t button) {
    const int32_t old = p->pointer.button;
    forActiveControls(p, [&](Rt2dControl& control, Rt2dNode* node) {
        const int32_t over = (control.state & RT2D_CONTROL_STATE_OVER) ? 1 : 0;
        // The table index has old over, old button, new over and new button as its bits. Pressing
        // on a hovered control gives 8 + 0 + 2 + 1 = 11, which shows the down graphic and runs
        // transition 0x40; releasing gives 14.
        const int32_t* entry = p->transitions[over * 8 + old * 4 + over * 2 + button];
        showGraphics(node, control.flags, entry);
        runSlot(p, control, uint32_t(entry[0]));
        control.state = (control.state & ~RT2D_CONTROL_STATE_PRESSED) |
                        (button ? uint32_t{RT2D_CONTROL_STATE_PRESSED} : 0u);
    });
    // Stored as 0 or 1, which the table index depends on when this becomes the old button.
    p->pointer.button = button;
}

void controlTransition(Rt2dPlayer* p, int32_t track, const Rt2dMessage& m) {
    Rt2dFrameEntry* entry = Rt2dTrack_CurrentEntry(Rt2dPlayer_GetTrack(p, track));
    if (!entry) return;
    for (int32_t c = 0; c < entry->controlCount; ++c) {
        const Rt2dControl& control = *Rt2dPlayer_GetControl(p, entry->controls[c]);
        // Ids are matched within the track's current frame, and just the first match runs. Neither
        // the graphics nor the control's state change.
        if (control.id != m.first) continue;
        const int32_t saved = p->currentTrack;
        // The list's relative targets must resolve against the addressed track, not the one being
        // processed.
        p->currentTrack = track;
        runSlot(p, control, uint32_t(m.second));
        p->currentTrack = saved;
        return;
    }
}

// The frame's action is left pending, so it runs on the next advance in which the track's group is
// visible.
void gotoFrame(Rt2dTrack* track, int32_t frame) {
    Rt2dTimeline_GotoFrame(&track->timeline, &track->targets, frame);
    track->flags |= RT2D_TRACK_ACTION_PENDING;
}

// Null when the handler stops the dispatch or the budget runs out; the
// undelivered messages stay queued.
Rt2dPlayer* deliverQueued(Rt2dPlayer* p) {
    Rt2dMessageQueue& q = p->queue;
    // Both indices return to 0 as soon as the last message is taken, so a fill above 0 means
    // something is waiting. The budget is 16 * 64 = 1024 messages.
    for (int32_t delivered = 0; q.fill > 0; ++delivered) {
        if (delivered == kDispatchBudget) {
            RwFault_Report(0, RW_ERR_BAD_STATE, "message lists run each other without end");
            return nullptr;
        }
        // A copy: the handler's posts may reuse the slot.
        Rt2dMessage message = q.items[q.read++];
        // Reset before the handler runs, so what it posts starts at slot 0 with the whole queue
        // free.
        if (q.read == q.fill) q.read = q.fill = 0;
        // Returning the same pointer means go on. When the handler stops, its message has already
        // left the queue.
        if (p->handler(p, &message) != &message) return nullptr;
    }
    return p;
}

}  // namespace

bool Rt2dMessage_UsesTarget(int32_t type) {
    return (type >= RT2D_MSG_PLAY && type <= RT2D_MSG_USER) || type == RT2D_MSG_TARGET ||
           type == RT2D_MSG_CONTROL;
}

void Rt2dPlayer_InitTransitions(Rt2dPlayer* p) {
    // Each player has its own copy, which the press and hover code reads.
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 4; ++j) p->transitions[i][j] = kTransitions[i][j];
}

Rt2dPlayer* Rt2dPlayer_PostMessages(Rt2dPlayer* p, const Rt2dMessage* messages, int32_t count) {
    Rt2dMessageQueue& q = p->queue;
    // The whole batch is checked before anything is queued, so a refused batch leaves no part
    // behind. Target selections count towards the room although they take no slot: 62 filled plus
    // 3 is refused even if one of the 3 is a selection.
    if (count < 0 || q.fill + count > RT2D_QUEUE_CAPACITY) return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (dangling(p, messages[i])) return nullptr;
    int32_t target = p->currentTrack;
    for (int32_t i = 0; i < count; ++i) {
        const Rt2dMessage& m = messages[i];
        // Selects the track for the messages after it in this batch and is not queued itself. Each
        // selection starts from currentTrack, not from the one before.
        if (m.type == RT2D_MSG_TARGET) {
            target = relativeTarget(p, m);
            continue;
        }
        Rt2dMessage& queued = q.items[q.fill++];
        queued = m;
        // A tag's value is the track index here. Other types keep their target as posted.
        if (Rt2dMessage_UsesTarget(m.type))
            queued.target = m.target < 0 ? target : tagValue(p, m.target);
    }
    return p;
}

Rt2dPlayer* Rt2dPlayer_RunMessageList(Rt2dPlayer* p, int32_t list) {
    if (list < 0 || list >= listCount(p)) return nullptr;
    const int32_t start = *static_cast<int32_t*>(RwGrowArray_GetAt(p->listStarts, uint32_t(list)));
    const auto* messages = static_cast<const Rt2dMessage*>(RwGrowArray_GetData(p->messages));
    // The scan has no bound of its own; loading makes sure that each list start reaches an end
    // message. An empty list succeeds without posting.
    int32_t n = 0;
    while (messages[start + n].type != RT2D_MSG_END) ++n;
    return n == 0 ? p : Rt2dPlayer_PostMessages(p, messages + start, n);
}

Rt2dPlayer* Rt2dPlayer_Dispatch(Rt2dPlayer* p) {
    // A call from inside a handler returns at once, and the outer loop delivers what was posted
    // meanwhile. Nested delivery would take messages out of order.
    if (p->flags & RT2D_PLAYER_DISPATCHING) return p;
    p->flags |= RT2D_PLAYER_DISPATCHING;
    const RwCamera* camera = Rt2dKit_GetCamera();
    // Worked out anew for each dispatch, as the camera or its frame size may change. Zero scales
    // put each pointer message at x 0, y 1.
    if (camera && camera->frameBuffer && camera->viewWindow.y != 0.0f) {
        p->pointerScale[0] = 1.0f / float(camera->frameBuffer->height);
        p->pointerScale[1] = 1.0f / float(camera->frameBuffer->width);
        p->pointerScale[2] = camera->viewWindow.x / camera->viewWindow.y;
    } else {
        p->pointerScale[0] = p->pointerScale[1] = p->pointerScale[2] = 0.0f;
    }
    Rt2dPlayer* result = deliverQueued(p);
    p->flags &= ~RT2D_PLAYER_DISPATCHING;
    return result;
}

void Rt2dPlayer_SetHandler(Rt2dPlayer* p, Rt2dMessageHandler handler) { p->handler = handler; }

Rt2dMessage* Rt2dPlayer_HandleMessage(Rt2dPlayer* p, Rt2dMessage* m) {
    // -1 left on a message posted outside track processing: the root track.
    const int32_t target = m->target == -1 ? 0 : m->target;
    // Returning null stops the dispatch, while returning m goes on to the next message.
    if (m->type == RT2D_MSG_CONTROL && m->first < 0) return nullptr;
    const bool trackMessage =
        (m->type >= RT2D_MSG_PLAY && m->type <= RT2D_MSG_GOTO_TAG) || m->type == RT2D_MSG_CONTROL;
    // A track that does not exist makes the message do nothing, and the dispatch goes on.
    if (trackMessage && (target < 0 || target >= trackCount(p))) return m;
    switch (m->type) {
        case RT2D_MSG_PLAY:
            Rt2dPlayer_GetTrack(p, target)->flags &= ~RT2D_TRACK_STOPPED;
            return m;
        case RT2D_MSG_STOP:
            Rt2dPlayer_GetTrack(p, target)->flags |= RT2D_TRACK_STOPPED;
            return m;
        case RT2D_MSG_NEXT_FRAME: {
            Rt2dTrack* track = Rt2dPlayer_GetTrack(p, target);
            // On the last frame there is no next one, so the track stays put.
            if (track->timeline.next) gotoFrame(track, Rt2dTimeline_GetNextIndex(&track->timeline));
            return m;
        }
        case RT2D_MSG_PREVIOUS_FRAME: {
            Rt2dTrack* track = Rt2dPlayer_GetTrack(p, target);
            const int32_t previous = Rt2dTimeline_GetCurrentIndex(&track->timeline) - 1;
            if (previous >= 0) gotoFrame(track, previous);
            return m;
        }
        case RT2D_MSG_GOTO_FRAME:
            gotoFrame(Rt2dPlayer_GetTrack(p, target), m->first);
            return m;
        // The tag in first supplies a frame number through its value; a missing tag is ignored.
        case RT2D_MSG_GOTO_TAG:
            if (const Rt2dTag* tag = Rt2dPlayer_GetTag(p, m->first))
                gotoFrame(Rt2dPlayer_GetTrack(p, target), tag->value);
            return m;
        case RT2D_MSG_USER:
        case RT2D_MSG_NOTHING:
        case RT2D_MSG_TARGET:
            return m;
        case RT2D_MSG_RUN_LIST:
            // The list joins the queue being drained, so it runs after the messages already
            // waiting.
            Rt2dPlayer_RunMessageList(p, m->first);
            return m;
        case RT2D_MSG_POINTER: {
            const float* s = p->pointerScale;
            // Pixels become view units with y pointing up. In a 640 by 480 frame with a view ratio
            // of 4/3, pixel (320, 120) becomes x 0.667, y 0.75.
            p->pointer.x = float(m->first) * s[1] * s[2];
            p->pointer.y = 1.0f - float(m->second) * s[0];
            Rt2dPlayer_UpdateHover(p, &p->pointer);
            return m;
        }
        case RT2D_MSG_BUTTON:
            pressButton(p, m->first ? 1 : 0);
            return m;
        case RT2D_MSG_CONTROL:
            controlTransition(p, target, *m);
            return m;
        // Types not listed above stop the dispatch.
        default:
            return nullptr;
    }
}

Rt2dPlayer* Rt2dPlayer_UpdateHover(Rt2dPlayer* p, const Rt2dPointer* pointer) {
    const int32_t button = pointer->button ? 1 : 0;
    forActiveControls(p, [&](Rt2dControl& control, Rt2dNode* node) {
        const int32_t over = pointerOver(node, pointer->x, pointer->y) ? 1 : 0;
        const int32_t was = (control.state & RT2D_CONTROL_STATE_OVER) ? 1 : 0;
        // The button is the same before and after, so just the over part can change. Entering with
        // the button up gives index 2, transition 0x10 and the over graphic; leaving gives 8,
        // transition 0x20 and the up graphic. Staying inside gives 10, which runs no list.
        const int32_t* entry = p->transitions[was * 8 + button * 4 + over * 2 + button];
        showGraphics(node, control.flags, entry);
        runSlot(p, control, uint32_t(entry[0]));
        // The over flag is bit 0, so the 0 or 1 can be merged in directly.
        control.state = (control.state & ~RT2D_CONTROL_STATE_OVER) | uint32_t(over);
    });
    return p;
}

void Rt2dPlayer_ResetControl(Rt2dControl* control, Rt2dNode* trackGroup) {
    Rt2dNode* node = controlNode(trackGroup, *control);
    if (!(control->flags & RT2D_CONTROL_ACTIVE) || !node) return;
    // Laid out like a transition row: no list, up shown, down and over hidden. The control's state
    // is left alone.
    static constexpr int32_t kUpOnly[4] = {0, 1, 0, 0};
    showGraphics(node, control->flags, kUpOnly);
}
