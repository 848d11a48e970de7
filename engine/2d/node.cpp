/*
 * Walks the node tree to draw it, refresh its matrices or destroy it. A walk pushes a node's level
 * on the kit's matrix stack, visits the children in depth order and pops again, so pushes and pops
 * must stay paired. Changes are lazy: setters mark a node as changed, the next push recomputes its
 * combined matrix, and the group then marks its children, since their matrices contain its own.
 * Depth works likewise, with a resort mark on the parent that the next walk honours.
 */
#include "engine/2d/node.h"

#include <cstring>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kNodePoolHint = RW_HINT_GLOBAL | 0x1A3;

RwBlockPool* gNodePool = nullptr;

// Exchange sort: equal depths keep the order this exact procedure gives.
void sortPairs(Rt2dDepthPair* pairs, int32_t count) {
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (pairs[j].depth < pairs[i].depth) {
                const Rt2dDepthPair swap = pairs[i];
                pairs[i] = pairs[j];
                pairs[j] = swap;
            }
}

void resortIfMarked(Rt2dGroupData& group) {
    // The depths in the pairs are copies, so they are refreshed from the nodes first. Sorting
    // starts from the present order rather than from child order, which can affect how ties fall.
    if (!group.resort) return;
    for (int32_t i = 0; i < group.childCount; ++i)
        group.order[i].depth = group.order[i].node->depth;
    sortPairs(group.order, group.childCount);
    group.resort = 0;
}

// Does the matrix work of a render without drawing, and covers hidden nodes as well. Child groups
// push and pop their own level in the recursion; other kinds get theirs here.
void updateLevels(Rt2dNode* group) {
    const bool changed = Rt2dNode_PushLevel(group);
    Rt2dGroupData& g = group->group;
    resortIfMarked(g);
    for (int32_t i = 0; i < g.childCount; ++i) {
        Rt2dNode* child = g.order[i].node;
        if (changed) child->flags |= RT2D_NODE_CHANGED;
        if (child->type == RT2D_NODE_GROUP) {
            updateLevels(child);
            continue;
        }
        Rt2dNode_PushLevel(child);
        // Has to follow the push, which brings the hotspot's combined matrix up to date.
        if (child->type == RT2D_NODE_HOTSPOT) Rt2dHotspot_UpdateInverse(child);
        Rt2dKit_PopMatrix();
    }
    Rt2dKit_PopMatrix();
}

}  // namespace

int Rt2dNode_Open() {
    // The 256-byte block is the limit that the assertion in node.h holds Rt2dNode to.
    gNodePool = RwBlockPool_Create(256, 32, 16, kNodePoolHint);
    return gNodePool ? 1 : 0;
}

void Rt2dNode_Close() {
    RwBlockPool_Destroy(gNodePool);
    gNodePool = nullptr;
}

RwBlockPool* Rt2dNode_Pool() { return gNodePool; }

Rt2dNode* Rt2dNode_Alloc() {
    return static_cast<Rt2dNode*>(RwKernel_PoolAlloc(gNodePool, kNodePoolHint));
}

// For nodes from Rt2dNode_Alloc only. Children read from a stream lie inside their group's array
// and are released with it.
void Rt2dNode_Free(Rt2dNode* node) { RwKernel_PoolFree(gNodePool, node); }

Rt2dNode* Rt2dNode_Init(Rt2dNode* node, uint32_t type) {
    // Zeroing the union gives each kind null pointers and zero counts, so a node whose read stops
    // halfway can still be destroyed. Matrices and multiplier are set afterwards because zeros
    // would collapse the geometry and blacken the colours.
    std::memset(static_cast<void*>(node), 0, sizeof(Rt2dNode));
    node->type = type;
    node->depth = RT2D_NEW_NODE_DEPTH;
    node->flags = RT2D_NODE_CHANGED | RT2D_NODE_VISIBLE;
    node->local = RwXformMatrix_Identity();
    node->combined = RwXformMatrix_Identity();
    node->multiplier = RwColourF{1.0f, 1.0f, 1.0f, 1.0f};
    return node;
}

// A shallow copy: both nodes point to the same children, text, paint or definition, so destroying
// both would free these twice.
Rt2dNode* Rt2dNode_Copy(Rt2dNode* destination, const Rt2dNode* node) {
    std::memcpy(static_cast<void*>(destination), node, sizeof(Rt2dNode));
    return destination;
}

bool Rt2dNode_PushLevel(Rt2dNode* node) {
    if (!(node->flags & RT2D_NODE_CHANGED)) {
        // The stored matrix already contains the levels above, so it replaces the top instead of
        // being multiplied by it. For the same reason, a new matrix beneath the root reaches the
        // tree only once the root is marked as changed.
        Rt2dKit_PushLoadMatrix(&node->combined);
        return false;
    }
    Rt2dKit_PushMultMatrix(&node->local);
    node->combined = *Rt2dKit_GetMatrix();
    node->flags &= ~RT2D_NODE_CHANGED;
    return true;
}

// Labels and hotspots do not receive the inherited colours. Type 0 draws nothing and counts as
// success, while an unknown type gives null.
Rt2dNode* Rt2dNode_Render(Rt2dNode* node, const RwColourF* multiplier, const RwColourF* offset) {
    switch (node->type) {
        case 0:
            return node;
        case RT2D_NODE_GROUP:
            return Rt2dGroup_Render(node, multiplier, offset);
        case RT2D_NODE_FIGURE:
            return Rt2dFigure_Render(node, multiplier, offset);
        case RT2D_NODE_HOTSPOT:
            return Rt2dHotspot_Render(node);
        case RT2D_NODE_LABEL:
            return Rt2dLabel_Render(node);
        default:
            return nullptr;
    }
}

int Rt2dNode_DestroyKind(Rt2dNode* node) {
    switch (node->type) {
        case RT2D_NODE_GROUP: {
            Rt2dGroupData& g = node->group;
            int ok = 1;
            // Children go before the array that holds them. The node itself is not freed here,
            // because it may be an element of its parent's array.
            for (int32_t i = 0; i < g.childCount; ++i)
                if (!Rt2dNode_DestroyKind(&g.children[i])) ok = 0;
            RwKernel_Free(g.order);
            RwKernel_Free(g.children);
            g = Rt2dGroupData{};
            return ok;
        }
        case RT2D_NODE_FIGURE:
            Rt2dFigure_Destroy(node);
            return 1;
        case RT2D_NODE_HOTSPOT:
            Rt2dHotspot_Destroy(node);
            return 1;
        case RT2D_NODE_LABEL:
            Rt2dLabel_Destroy(node);
            return 1;
        default:
            return 1;
    }
}

void Rt2dNode_SetVisible(Rt2dNode* node, int on) {
    // Only the value 1 shows the node; 2 or -1 hides it just as 0 does.
    if (on == 1)
        node->flags |= RT2D_NODE_VISIBLE;
    else
        node->flags &= ~RT2D_NODE_VISIBLE;
}

int Rt2dNode_IsVisible(const Rt2dNode* node) { return (node->flags & RT2D_NODE_VISIBLE) ? 1 : 0; }

void Rt2dNode_SetMatrix(Rt2dNode* node, const RwXformMatrix* matrix) {
    node->local = *matrix;
    node->flags |= RT2D_NODE_CHANGED;
}

// After Rt2dNode_SetMatrix this still shows the old product until the next render or matrix update
// pushes the node.
RwXformMatrix* Rt2dNode_GetCombinedMatrix(Rt2dNode* node) { return &node->combined; }

void Rt2dNode_MarkMatrixChanged(Rt2dNode* node) { node->flags |= RT2D_NODE_CHANGED; }

void Rt2dNode_ResetMatrix(Rt2dNode* node) {
    // Read before the identity overwrites them, then added to the identity's own flags.
    const uint32_t flags = node->local.flags;
    node->local = RwXformMatrix_Identity();
    node->local.flags |= flags;
    node->flags |= RT2D_NODE_CHANGED;
}

void Rt2dNode_SetColourMult(Rt2dNode* node, float red, float green, float blue, float alpha) {
    node->multiplier = RwColourF{red, green, blue, alpha};
    node->flags |= RT2D_NODE_COLOUR_SET;
}

void Rt2dNode_SetColourOffset(Rt2dNode* node, float red, float green, float blue, float alpha) {
    // For example, 0.5 is stored as 127.5. The matrix mark is left alone, since colours are
    // combined afresh on every render.
    node->offset = RwColourF{red * 255.0f, green * 255.0f, blue * 255.0f, alpha * 255.0f};
    node->flags |= RT2D_NODE_COLOUR_SET;
}

// The parent's order holds a copy of the depth, so call Rt2dGroup_MarkResort on the parent for the
// new value to count.
void Rt2dNode_SetDepth(Rt2dNode* node, int32_t depth) { node->depth = depth; }

int Rt2dNode_IsGroup(const Rt2dNode* node) { return node->type == RT2D_NODE_GROUP ? 1 : 0; }
int Rt2dNode_IsFigure(const Rt2dNode* node) { return node->type == RT2D_NODE_FIGURE ? 1 : 0; }
int Rt2dNode_IsLabel(const Rt2dNode* node) { return node->type == RT2D_NODE_LABEL ? 1 : 0; }

int32_t Rt2dGroup_GetChildCount(const Rt2dNode* group) { return group->group.childCount; }

// The index follows storage order, not depth order, and is not checked against the child count.
Rt2dNode* Rt2dGroup_GetChild(Rt2dNode* group, int32_t index) {
    return &group->group.children[index];
}

// Runs in storage order. The callback's result is dropped, so it cannot end the walk early.
Rt2dNode* Rt2dGroup_ForAllChildren(Rt2dNode* group, Rt2dNodeCallback callback, void* data) {
    for (int32_t i = 0; i < group->group.childCount; ++i)
        callback(&group->group.children[i], group, data);
    return group;
}

void Rt2dGroup_MarkResort(Rt2dNode* group) { group->group.resort = 1; }

Rt2dNode* Rt2dGroup_UpdateMatrices(Rt2dNode* group) {
    updateLevels(group);
    return group;
}

Rt2dNode* Rt2dGroup_Render(Rt2dNode* group, const RwColourF* m, const RwColourF* o) {
    // A hidden group keeps its changed mark and passes it on when it is next drawn.
    if (!(group->flags & RT2D_NODE_VISIBLE)) return group;
    const bool changed = Rt2dNode_PushLevel(group);
    const RwColourF& nm = group->multiplier;
    const RwColourF& no = group->offset;
    const RwColourF multiplier = {nm.red * m->red, nm.green * m->green, nm.blue * m->blue,
                                  nm.alpha * m->alpha};
    // The node's offset is in 0..255 units and the sum handed down in 0..1, hence the division. An
    // own offset of 127.5 under an incoming multiplier of 0.5 and offset of 0.1 gives 127.5 * 0.5
    // / 255 + 0.1 = 0.35.
    const RwColourF offset = {
        no.red * m->red / 255.0f + o->red, no.green * m->green / 255.0f + o->green,
        no.blue * m->blue / 255.0f + o->blue, no.alpha * m->alpha / 255.0f + o->alpha};
    Rt2dGroupData& g = group->group;
    resortIfMarked(g);
    for (int32_t i = 0; i < g.childCount; ++i) {
        Rt2dNode* child = g.order[i].node;
        if (changed) child->flags |= RT2D_NODE_CHANGED;
        Rt2dNode_Render(child, &multiplier, &offset);
    }
    Rt2dKit_PopMatrix();
    return group;
}

Rt2dNode* Rt2dGroup_RenderRoot(Rt2dNode* group) {
    const RwColourF one = {1.0f, 1.0f, 1.0f, 1.0f};
    const RwColourF zero = {0.0f, 0.0f, 0.0f, 0.0f};
    return Rt2dGroup_Render(group, &one, &zero);
}

// Returns the node to the pool, so it suits a root from Rt2dGroup_Read and not a child group.
int Rt2dGroup_Destroy(Rt2dNode* group) {
    const int ok = Rt2dNode_DestroyKind(group);
    Rt2dNode_Free(group);
    return ok;
}

// Rebuilds the pairs from storage order, so ties fall the same way each time for the same depths.
// The order array must already have room for childCount pairs.
void Rt2dGroup_SortOrder(Rt2dNode* group) {
    Rt2dGroupData& g = group->group;
    for (int32_t i = 0; i < g.childCount; ++i)
        g.order[i] = Rt2dDepthPair{&g.children[i], g.children[i].depth};
    sortPairs(g.order, g.childCount);
    g.resort = 0;
}
