/*
 * Walks a collision tree depth first without recursion. The Begin functions leave the stack empty
 * when the query misses the tree's box and otherwise push the root; each Next call then pops one
 * entry and descends to a range of leaf positions. At a split that both children may serve, the
 * one to visit later waits on the walker's own stack with its line parameters or face mask.
 * Entries may point at the walker's root, and top points into its stack, so a walker in use must
 * not be copied or moved, and the tree must outlive the walk.
 */
#include "engine/world/hit_walk.h"

#include <algorithm>

#include "engine/world/line_split_internal.h"
#include "engine/world/world_sector.h"

namespace {

// With the RP_HIT_HALF_LEFT bit masked off, the left half's type is the axis in the form
// RpSplitAxis_Of takes.
int32_t axisOf(const RpHitSplit& split) { return split.left.type & ~RP_HIT_HALF_LEFT; }

// Bits of the containment faces of a split axis.
int32_t minFace(int32_t axis) { return RP_HIT_FACE_MIN_X << (axis / 2); }
// Each axis owns two neighbouring face bits, hence the halved shift: an axis value of 4 shifts by
// 2 and turns 0x02 into 0x08, the Y maximum.
int32_t maxFace(int32_t axis) { return RP_HIT_FACE_MAX_X << (axis / 2); }

RpHitHalf rootHalf(const RpHitTree* tree) {
    // Without splits the root stands for the single leaf of every triangle,
    // whose count may not fit a half's kind byte: leafRange reads the tree.
    return tree->numSplits ? RpHitHalf{0, RP_HIT_CHILD_SPLIT, 0, 0.0f} : RpHitHalf{0, 0, 0, 0.0f};
}

bool isSplit(const RpHitHalf* half) { return half->kind == RP_HIT_CHILD_SPLIT; }

template <typename Walker>
void leafRange(const Walker* walker, const RpHitHalf* half, int32_t* first, int32_t* count) {
    // The root is recognised by its address, because its index and kind are both 0 here and would
    // read as an empty leaf.
    if (half == &walker->root && walker->tree->numSplits == 0) {
        *first = 0;
        *count = walker->tree->numTriangles;
        return;
    }
    *first = half->index;
    *count = half->kind;
}

// Leaves are in leaf order (the reader checks it), so a subtree covers the
// positions from its leftmost leaf to the end of its rightmost one.
template <typename Walker>
void subtreeRange(const Walker* walker, const RpHitHalf* half, int32_t* first, int32_t* count) {
    if (!isSplit(half)) return leafRange(walker, half, first, count);
    const RpHitSplit* splits = walker->tree->splits;
    // For example, a leftmost leaf at position 10 and a rightmost leaf at 25 with 4 triangles give
    // first 10 and count 25 + 4 - 10 = 19.
    const RpHitHalf* leftmost = half;
    while (isSplit(leftmost)) leftmost = &splits[leftmost->index].left;
    const RpHitHalf* rightmost = half;
    while (isSplit(rightmost)) rightmost = &splits[rightmost->index].right;
    *first = leftmost->index;
    *count = rightmost->index + rightmost->kind - leftmost->index;
}

// Narrows [entry, exit] to the part of the line inside the fattened box, one pair of planes at a
// time. The walker's start, recipDelta and tolerance must be set before. With low 2, high 6, start
// 0 and delta 8, recip is 0.125 and the axis allows 0.25 to 0.75.
bool clipToBox(const RpHitLineWalk* walker, const RwBounds3& box, float* entry, float* exit) {
    for (int32_t axis : {RP_SPLIT_X, RP_SPLIT_Y, RP_SPLIT_Z}) {
        const float tolerance = RpSplitAxis_Of(walker->tolerance, axis);
        const float low = RpSplitAxis_Of(box.minimum, axis) - tolerance;
        const float high = RpSplitAxis_Of(box.maximum, axis) + tolerance;
        const float start = RpSplitAxis_Of(walker->start, axis);
        const float recip = RpSplitAxis_Of(walker->recipDelta, axis);
        // A reciprocal of 0 marks a line that does not move along this axis, so its start alone
        // decides and the range stays as it is.
        if (recip == 0.0f) {
            if (start < low || start > high) return false;
            continue;
        }
        // For a negative delta the high plane is met first; the min and max below put the two
        // parameters in order.
        const float a = (low - start) * recip;
        const float b = (high - start) * recip;
        *entry = std::max(*entry, std::min(a, b));
        *exit = std::min(*exit, std::max(a, b));
        // Equal values pass, so a line that only touches the box is still walked.
        if (*entry > *exit) return false;
    }
    return true;
}

// A descent pushes at most one entry per split on its path, so RP_HIT_MAX_DEPTH entries are enough
// for a tree within that depth.
template <typename Entry>
void push(Entry* stack, Entry** top, const Entry& entry) {
    if (*top < stack + RP_HIT_MAX_DEPTH) *(*top)++ = entry;  // trees are read no deeper
}

float recipOf(float d) { return d != 0.0f ? 1.0f / d : 0.0f; }

// Boxes that merely touch count as overlapping.
bool boxesOverlap(const RwBounds3& a, const RwBounds3& b) {
    return a.minimum.x <= b.maximum.x && a.maximum.x >= b.minimum.x && a.minimum.y <= b.maximum.y &&
           a.maximum.y >= b.minimum.y && a.minimum.z <= b.maximum.z && a.maximum.z >= b.minimum.z;
}

// The starting face mask of a box walk. A tree face level with the containment face does not
// protrude, so its bit stays clear.
int32_t protrudingFaces(const RwBounds3& tree, const RwBounds3& containment) {
    int32_t mask = 0;
    for (int32_t axis : {RP_SPLIT_X, RP_SPLIT_Y, RP_SPLIT_Z}) {
        if (RpSplitAxis_Of(tree.minimum, axis) < RpSplitAxis_Of(containment.minimum, axis))
            mask |= minFace(axis);
        if (RpSplitAxis_Of(tree.maximum, axis) > RpSplitAxis_Of(containment.maximum, axis))
            mask |= maxFace(axis);
    }
    return mask;
}

}  // namespace

RpHitLineWalk* RpHitTree_BeginLineWalk(RpHitLineWalk* walker, const RpHitTree* tree,
                                       const RwLine* line, const RwVec3* tolerance) {
    walker->tree = tree;
    walker->start = line->start;
    walker->delta = RwVec3_Sub(line->end, line->start);
    walker->recipDelta =
        RwVec3{recipOf(walker->delta.x), recipOf(walker->delta.y), recipOf(walker->delta.z)};
    walker->tolerance = tolerance ? *tolerance : RpLine_DefaultTolerance(line->start, line->end);
    walker->root = rootHalf(tree);
    walker->top = walker->stack;
    // Parameters 0 to 1 span the whole line; clipping to the tree's box first means the splits
    // divide only the part inside it.
    float entry = 0.0f, exit = 1.0f;
    if (clipToBox(walker, tree->box, &entry, &exit))
        push(walker->stack, &walker->top, RpHitLineEntry{&walker->root, entry, exit});
    return walker;
}

int RpHitTree_NextLineLeaf(RpHitLineWalk* walker, int32_t* first, int32_t* count) {
    // The stack is left untouched here, so further calls keep answering 0.
    if (walker->top == walker->stack) {
        *first = *count = 0;
        return 0;
    }
    RpHitLineEntry entry = *--walker->top;
    while (isSplit(entry.half)) {
        const RpHitSplit& split = walker->tree->splits[entry.half->index];
        const int32_t axis = axisOf(split);
        // The two parts may overlap, since the children's extents may. With start 0, delta 10, no
        // tolerance, range 0 to 1, left extent 6 and right extent 4, the left child gets 0 to 0.6
        // and the right one 0.4 to 1.
        const RpLineDivision parts = RpLine_DivideAtSplit(
            RpSplitAxis_Of(walker->start, axis), RpSplitAxis_Of(walker->delta, axis),
            RpSplitAxis_Of(walker->recipDelta, axis), RpSplitAxis_Of(walker->tolerance, axis),
            entry.entry, entry.exit, split.left.extent, split.right.extent);
        const RpHitHalf* nearHalf = parts.nearIsLeft ? &split.left : &split.right;
        const RpHitHalf* farHalf = parts.nearIsLeft ? &split.right : &split.left;
        // The near part is always to be visited, so only the far one is tested. It waits on the
        // stack while the loop goes down the near side.
        if (parts.far.visit)
            push(walker->stack, &walker->top,
                 RpHitLineEntry{farHalf, parts.far.entry, parts.far.exit});
        entry = RpHitLineEntry{nearHalf, parts.near.entry, parts.near.exit};
    }
    leafRange(walker, entry.half, first, count);
    return 1;
}

RpHitBoxWalk* RpHitTree_BeginBoxWalk(RpHitBoxWalk* walker, const RpHitTree* tree,
                                     const RwBounds3* box, const RwBounds3* containment) {
    walker->tree = tree;
    walker->box = *box;
    walker->containment = *containment;
    walker->root = rootHalf(tree);
    walker->top = walker->stack;
    if (boxesOverlap(*box, tree->box))
        push(walker->stack, &walker->top,
             RpHitBoxEntry{&walker->root, protrudingFaces(tree->box, *containment)});
    return walker;
}

int RpHitTree_NextBoxLeaf(RpHitBoxWalk* walker, int32_t* first, int32_t* count, int32_t* faceMask) {
    if (walker->top == walker->stack) {
        *first = *count = *faceMask = 0;
        return 0;
    }
    RpHitBoxEntry entry = *--walker->top;
    // A mask of 0 ends the descent early: nothing below sticks out of the containment box, so the
    // whole subtree goes out as one range.
    while (isSplit(entry.half) && entry.faceMask != 0) {
        const RpHitSplit& split = walker->tree->splits[entry.half->index];
        const int32_t axis = axisOf(split);
        // The query box ends below the right child's lowest extent, so only the left child can be
        // reached. The mask is passed on unchanged, which at worst leaves a bit set and costs the
        // caller some triangle tests.
        if (RpSplitAxis_Of(walker->box.maximum, axis) < split.right.extent) {
            entry.half = &split.left;
            continue;
        }
        if (RpSplitAxis_Of(walker->box.minimum, axis) > split.left.extent) {
            entry.half = &split.right;
            continue;
        }
        RpHitBoxEntry right{&split.right, entry.faceMask};
        // The split bounds the right child only from below, so only the minimum face can be
        // cleared: with the containment minimum at 3 and a right extent of 4, that bit goes. The
        // left child is treated likewise with the maximum face.
        if (split.right.extent >= RpSplitAxis_Of(walker->containment.minimum, axis))
            right.faceMask &= ~minFace(axis);
        push(walker->stack, &walker->top, right);
        if (split.left.extent <= RpSplitAxis_Of(walker->containment.maximum, axis))
            entry.faceMask &= ~maxFace(axis);
        entry.half = &split.left;
    }
    subtreeRange(walker, entry.half, first, count);
    *faceMask = entry.faceMask;
    return 1;
}
