/*
 * Builds 2D paths point by point as chains of pooled records, storing at each point the normal and
 * running length that stroking needs. Move, line, curve and close calls take the chain's first
 * record, whose current field names the one receiving points; line and curve points go through one
 * join step that also reworks the previous point's normal. Segments sit in a fixed array or a grow
 * array, told apart by the sign of count, and appending switches to the growable form first. The
 * module must be opened before the first outline is created, since that sets up the pool and the
 * scratch outline.
 */
#include "engine/2d/outline.h"

#include <cmath>
#include <cstring>

#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

// The miter of the summed normals over their denominator; false when the
// edges are opposed (a zero denominator) or the miter is not finite.
bool miterOf(float sx, float sy, float denominator, float* mx, float* my) {
    if (denominator == 0.0f) return false;
    *mx = sx / denominator;
    *my = sy / denominator;
    return std::isfinite(*mx) && std::isfinite(*my);
}

constexpr uint32_t kOutlinePoolHint = RW_HINT_GLOBAL | RT2D_CHUNK_OUTLINE;
constexpr uint32_t kSegmentHint = RW_HINT_OBJECT | RT2D_CHUNK_OUTLINE;

RwBlockPool* gOutlinePool = nullptr;
// One outline reused through Rt2dOutline_ResetScratch; it lives from opening the module to closing
// it.
Rt2dOutline* gScratch = nullptr;

Rt2dOutline* newRecord() {
    auto* outline = static_cast<Rt2dOutline*>(RwKernel_PoolAlloc(gOutlinePool, kOutlinePoolHint));
    if (!outline) return nullptr;
    *outline = Rt2dOutline{};
    outline->flat = 1;
    // A lone record receives its own segments until a later move adds another to the chain.
    outline->current = outline;
    return outline;
}

// Count's sign decides which of the two storages is released. The record itself survives in the
// empty fixed state (count 0, both pointers null), ready for reuse or for going back to the pool.
void freeSegments(Rt2dOutline* outline) {
    if (outline->count < 0)
        RwGrowArray_Destroy(outline->growable);
    else
        RwKernel_Free(outline->segments);
    outline->growable = nullptr;
    outline->segments = nullptr;
    outline->count = 0;
}

void destroyChain(Rt2dOutline* outline) {
    while (outline) {
        // Read before the record returns to the pool, after which its fields may no longer be
        // touched.
        Rt2dOutline* next = outline->next;
        freeSegments(outline);
        RwKernel_PoolFree(gOutlinePool, outline);
        outline = next;
    }
}

// Moves the segments into a new grow array. The old array is freed only after the copy is
// complete, so a failed allocation leaves the outline as it was.
bool makeGrowable(Rt2dOutline* outline) {
    if (outline->count < 0) return true;
    RwGrowArray* array = RwGrowArray_Create(sizeof(Rt2dSegment), kSegmentHint);
    if (!array) return false;
    if (outline->count > 0) {
        void* room = RwGrowArray_AppendMany(array, uint32_t(outline->count), kSegmentHint);
        if (!room) {
            RwGrowArray_Destroy(array);
            return false;
        }
        std::memcpy(room, outline->segments, size_t(outline->count) * sizeof(Rt2dSegment));
    }
    RwKernel_Free(outline->segments);
    outline->segments = nullptr;
    outline->growable = array;
    // From here on -1 is only a marker; the real number of segments is held by the grow array.
    outline->count = -1;
    return true;
}

// The reverse of makeGrowable, with the same guarantee on failure. An empty grow array becomes a
// null pointer with count 0, without an allocation.
bool makeFixed(Rt2dOutline* outline) {
    if (outline->count >= 0) return true;
    const uint32_t n = RwGrowArray_GetCount(outline->growable);
    Rt2dSegment* fixed = nullptr;
    if (n > 0) {
        fixed = static_cast<Rt2dSegment*>(RwKernel_Malloc(n * sizeof(Rt2dSegment), kSegmentHint));
        if (!fixed) return false;
        std::memcpy(fixed, RwGrowArray_GetData(outline->growable), n * sizeof(Rt2dSegment));
    }
    RwGrowArray_Destroy(outline->growable);
    outline->growable = nullptr;
    outline->segments = fixed;
    outline->count = int32_t(n);
    return true;
}

// Returns room for one segment, which the caller must fill. Segment pointers fetched earlier must
// not be used afterwards: the switch to a grow array frees the fixed array, and growth can move
// the data.
Rt2dSegment* appendSegment(Rt2dOutline* outline) {
    if (!makeGrowable(outline)) return nullptr;
    return static_cast<Rt2dSegment*>(RwGrowArray_Append(outline->growable, kSegmentHint));
}

// Appends a point joined to the previous one, with its normal and length;
// a join turns the previous normal into the miter of both.
Rt2dOutline* appendJoined(Rt2dOutline* sub, uint32_t type, float x, float y, bool join) {
    int32_t before;
    Rt2dSegment* segments = Rt2dOutline_Segments(sub, &before);
    if (before == 0) {
        // Nothing to join to: the point opens the sub-outline.
        Rt2dSegment* first = appendSegment(sub);
        if (!first) return nullptr;
        *first = Rt2dSegment{type, x, y, 0.0f, 0.0f, 0.0f};
        return sub;
    }
    // Taken by value because the append below may free or move the array it comes from.
    const Rt2dSegment last = segments[before - 1];
    Rt2dSegment* point = appendSegment(sub);
    if (!point) return nullptr;
    Rt2dSegment* previous = point - 1;
    // The normal is the step turned by a right angle, (dy, -dx) over its length. From (0,0) to
    // (10,0) it is (0,-1); from there to (10,10) it is (1,0).
    const float dx = x - last.x, dy = y - last.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A zero-length step has no direction of its own: it keeps the previous normal.
    const float nx = len > 0.0f ? dy / len : last.normalX;
    const float ny = len > 0.0f ? -dx / len : last.normalY;
    *point = Rt2dSegment{type, x, y, nx, ny, last.length + len};
    // A repeated point leaves the previous normal alone, as there is no new direction to join.
    if (len <= 0.0f) return sub;
    // The opening point was stored with a zero normal, so it takes that of the first edge instead
    // of a miter.
    if (before <= 1) {
        previous->normalX = nx;
        previous->normalY = ny;
    } else if (join) {
        // The summed normals are scaled so that their projection on the old normal is 1, which
        // keeps a stroke's width through the corner. For normals (0,-1) and (1,0) the sum is
        // (1,-1), the denominator 1 and the miter (1,-1), longer than a unit normal.
        const float sx = previous->normalX + nx, sy = previous->normalY + ny;
        const float denominator = sx * previous->normalX + sy * previous->normalY;
        float mx = 0.0f, my = 0.0f;
        // A reversal has no miter: the new direction's normal stands in.
        const bool usable = miterOf(sx, sy, denominator, &mx, &my);
        previous->normalX = usable ? mx : nx;
        previous->normalY = usable ? my : ny;
    }
    return sub;
}

}  // namespace

// The pointer leads into the outline's own storage and is good only until the next append or
// conversion. Use this instead of reading count directly, which is -1 for a growable outline.
Rt2dSegment* Rt2dOutline_Segments(const Rt2dOutline* outline, int32_t* count) {
    if (outline->count >= 0) {
        *count = outline->count;
        return outline->segments;
    }
    *count = int32_t(RwGrowArray_GetCount(outline->growable));
    return static_cast<Rt2dSegment*>(RwGrowArray_GetData(outline->growable));
}

int Rt2dOutline_OpenModule() {
    gOutlinePool =
        RwBlockPool_Create(sizeof(Rt2dOutline), 32, alignof(Rt2dOutline), kOutlinePoolHint);
    if (!gOutlinePool) return 0;
    // Needs the pool created just above, as the scratch record is drawn from it.
    gScratch = Rt2dOutline_Create();
    if (!gScratch) {
        RwBlockPool_Destroy(gOutlinePool);
        gOutlinePool = nullptr;
        return 0;
    }
    return 1;
}

void Rt2dOutline_CloseModule() {
    // The scratch has to go back before its pool is destroyed; the same holds for outlines that
    // callers still own.
    destroyChain(gScratch);
    gScratch = nullptr;
    RwBlockPool_Destroy(gOutlinePool);
    gOutlinePool = nullptr;
}

Rt2dOutline* Rt2dOutline_Create() {
    Rt2dOutline* outline = newRecord();
    if (!outline) return nullptr;
    if (!makeGrowable(outline)) {
        // No segments exist yet at this point, so returning the record is enough.
        RwKernel_PoolFree(gOutlinePool, outline);
        return nullptr;
    }
    return outline;
}

// Frees the given record and those after it, so it is meant for the head of a chain: a record
// before the given one would keep a dangling next. Returns 0 for null, else 1.
int Rt2dOutline_Destroy(Rt2dOutline* outline) {
    if (!outline) return 0;
    destroyChain(outline);
    return 1;
}

// Keeps the head record but drops its segments and its followers. The closed and flat marks and
// the stroke offset stay as they were.
Rt2dOutline* Rt2dOutline_Empty(Rt2dOutline* outline) {
    freeSegments(outline);
    destroyChain(outline->next);
    outline->next = nullptr;
    outline->current = outline;
    return outline;
}

Rt2dOutline* Rt2dOutline_MoveTo(Rt2dOutline* outline, float x, float y) {
    Rt2dOutline* sub = outline->current;
    int32_t count;
    Rt2dOutline_Segments(sub, &count);
    // A sub-outline that already has points is left as it is and a new one is started; an empty
    // one takes the move in place, so a fresh outline does not gain a second record.
    if (count > 0) {
        Rt2dOutline* added = Rt2dOutline_Create();
        Rt2dSegment* move = added ? appendSegment(added) : nullptr;
        if (!move) {
            Rt2dOutline_Destroy(added);
            return nullptr;
        }
        *move = Rt2dSegment{RT2D_SEGMENT_MOVE, x, y, 0.0f, 0.0f, 0.0f};
        // Linked only once its move is stored, so a failure above leaves the chain unchanged.
        // Taking over sub->next keeps any records that already follow.
        added->next = sub->next;
        sub->next = added;
        outline->current = added;
        return outline;
    }
    Rt2dSegment* move = appendSegment(sub);
    if (!move) return nullptr;
    *move = Rt2dSegment{RT2D_SEGMENT_MOVE, x, y, 0.0f, 0.0f, 0.0f};
    return outline;
}

Rt2dOutline* Rt2dOutline_LineTo(Rt2dOutline* outline, float x, float y) {
    return appendJoined(outline->current, RT2D_SEGMENT_LINE, x, y, true) ? outline : nullptr;
}

// Only the first control point is joined, which gives the curve's start a miter between the
// incoming edge and the starting tangent. Lengths here run along the control points, not the
// curve; flattening works them out again from its lines.
Rt2dOutline* Rt2dOutline_CurveTo(Rt2dOutline* outline, float x1, float y1, float x2, float y2,
                                 float x3, float y3) {
    Rt2dOutline* sub = outline->current;
    if (!appendJoined(sub, RT2D_SEGMENT_CURVE, x1, y1, true) ||
        !appendJoined(sub, RT2D_SEGMENT_CURVE, x2, y2, false) ||
        !appendJoined(sub, RT2D_SEGMENT_CURVE, x3, y3, false))
        return nullptr;
    // Marks the sub-outline as holding curves that still need flattening.
    sub->flat = 0;
    return outline;
}

Rt2dOutline* Rt2dOutline_ClosePath(Rt2dOutline* outline) {
    Rt2dOutline* sub = outline->current;
    int32_t count;
    Rt2dSegment* segments = Rt2dOutline_Segments(sub, &count);
    if (count > 0) {
        const Rt2dSegment& first = segments[0];
        const Rt2dSegment& last = segments[count - 1];
        // Coordinates are compared exactly, so a path that already ends on its first point gets no
        // extra line.
        if ((last.x != first.x || last.y != first.y) &&
            !appendJoined(sub, RT2D_SEGMENT_LINE, first.x, first.y, true))
            return nullptr;
        // Fetched again, since the closing line may have moved the segments.
        segments = Rt2dOutline_Segments(sub, &count);
        Rt2dSegment& f = segments[0];
        Rt2dSegment& l = segments[count - 1];
        // First and last point coincide, so both get one shared miter and the stroke's ends meet.
        // In the square (0,0), (10,0), (10,10), (0,10) the closing edge has normal (-1,0) and the
        // first (0,-1), giving (-1,-1) at both.
        const float sx = l.normalX + f.normalX, sy = l.normalY + f.normalY;
        const float denominator = sx * f.normalX + sy * f.normalY;
        float mx = 0.0f, my = 0.0f;
        // Without a usable miter both ends take the first edge's normal.
        const bool usable = miterOf(sx, sy, denominator, &mx, &my);
        f.normalX = l.normalX = usable ? mx : f.normalX;
        f.normalY = l.normalY = usable ? my : f.normalY;
    }
    sub->closed = 1;
    return outline;
}

// Converts record by record and stops at the first failure. Records converted before that stay
// converted, and each one remains usable, so the call can be repeated.
Rt2dOutline* Rt2dOutline_ToGrowable(Rt2dOutline* outline) {
    for (Rt2dOutline* sub = outline; sub; sub = sub->next)
        if (!makeGrowable(sub)) return nullptr;
    return outline;
}

Rt2dOutline* Rt2dOutline_ToFixed(Rt2dOutline* outline) {
    for (Rt2dOutline* sub = outline; sub; sub = sub->next)
        if (!makeFixed(sub)) return nullptr;
    return outline;
}

// Drops sub-outlines of exactly one point, which have no edge to draw; empty ones stay. The head
// itself may be freed, so callers must go on with the returned pointer, which is null when nothing
// is left.
Rt2dOutline* Rt2dOutline_PruneSinglePoints(Rt2dOutline* outline) {
    Rt2dOutline* head = nullptr;
    // Points at the field that the next kept record goes into, first head and then the last kept
    // record's next, so dropping the first record needs no special case.
    Rt2dOutline** link = &head;
    while (outline) {
        Rt2dOutline* next = outline->next;
        int32_t count;
        Rt2dOutline_Segments(outline, &count);
        if (count == 1) {
            freeSegments(outline);
            RwKernel_PoolFree(gOutlinePool, outline);
        } else {
            *link = outline;
            link = &outline->next;
        }
        outline = next;
    }
    *link = nullptr;
    // The old current pointers may name a record just freed, so they are all set anew.
    for (Rt2dOutline* sub = head; sub; sub = sub->next) sub->current = head;
    // The first sub-outline receives new segments at the chain's end.
    if (head) {
        Rt2dOutline* last = head;
        while (last->next) last = last->next;
        head->current = last;
    }
    return head;
}

// Hands out the shared scratch, so what an earlier caller built in it is gone. The module keeps
// ownership, and callers must not destroy it.
Rt2dOutline* Rt2dOutline_ResetScratch() {
    // The scratch keeps its grow array: flattening while drawing allocates
    // only when a curve needs more room than any before it.
    destroyChain(gScratch->next);
    gScratch->next = nullptr;
    gScratch->current = gScratch;
    if (gScratch->count < 0)
        RwGrowArray_Clear(gScratch->growable);
    else
        freeSegments(gScratch);
    gScratch->closed = 0;
    gScratch->flat = 1;
    gScratch->strokeOffset = 0.0f;
    return gScratch;
}

// Covers this one sub-outline, not its followers. Control points count too, so with curves the box
// can be larger than the drawn shape.
void Rt2dOutline_ExtendBounds(const Rt2dOutline* outline, float box[4]) {
    int32_t count;
    const Rt2dSegment* segments = Rt2dOutline_Segments(outline, &count);
    for (int32_t i = 0; i < count; ++i) {
        const float x = segments[i].x, y = segments[i].y;
        // A point moves either the minimum or the maximum of an axis, not both, so the box must
        // start with each minimum no greater than its maximum. The point (5,-2) turns a box of
        // four zeros into 0, -2, 5, 0.
        if (x < box[0])
            box[0] = x;
        else if (x > box[2])
            box[2] = x;
        if (y < box[1])
            box[1] = y;
        else if (y > box[3])
            box[3] = y;
    }
}
