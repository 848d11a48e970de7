/*
 * Finds the drawables a primitive touches by walking the world's sector tree and testing the
 * bounding spheres of the drawables tied to each sector reached. RpWorld_ForAllDrawableHits takes
 * a fresh stamp and picks a walk; points and drawables share the sphere walk. The walks pass
 * sectors to visitSector, which filters the drawables, runs the walk's own test and calls the
 * callback. The counter and the stamps live at registered offsets, so both attach functions must
 * succeed before the first query.
 */
#include "engine/world/world_hits.h"

#include <cmath>

#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/hit_tree.h"
#include "engine/world/line_split_internal.h"
#include "engine/world/sector_ties.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"

namespace {

int32_t gCounterOffset = -1;
int32_t gStampOffset = -1;

uint32_t* stampOf(RpDrawable* drawable) {
    return RwExtension_Block<uint32_t>(drawable, gStampOffset);
}

// Gives a new drawable a definite stamp. Leftover memory could equal a query's stamp and hide the
// drawable from it.
void* clearStamp(void* object, int32_t offset, int32_t) {
    *reinterpret_cast<uint32_t*>(static_cast<char*>(object) + offset) = 0;
    return object;
}

// The one counter serves queries on all worlds. Stamps are compared only for equality, never for
// order.
uint32_t nextStamp() { return ++*static_cast<uint32_t*>(RwKernel_Block(gCounterOffset)); }

// Adds the squared gaps per axis; an axis on which the point lies within the box adds 0. For a box
// from 0 to 10 on each axis, the point (13, 14, 5) gives 9 + 16 + 0 = 25. Callers compare this
// with a squared radius, which saves a square root.
float distanceSquaredToBox(const RwVec3& point, const RwBounds3& box) {
    auto outside = [](float v, float low, float high) {
        return v < low ? low - v : v > high ? v - high : 0.0f;
    };
    const float dx = outside(point.x, box.minimum.x, box.maximum.x);
    const float dy = outside(point.y, box.minimum.y, box.maximum.y);
    const float dz = outside(point.z, box.minimum.z, box.maximum.z);
    return dx * dx + dy * dy + dz * dz;
}

struct Query {
    RpHitPrimitive* primitive;
    RpHitDrawableCallback callback;
    void* data;
    uint32_t stamp;
    // Null except for a drawable primitive.
    const RpDrawable* excluded;
};

// Tests each collidable drawable tied to the sector once per query; false
// when the callback ends the query. test(world sphere, out distance).
template <typename Test>
bool visitSector(const Query& query, RpWorldSector* sector, Test test) {
    for (RwLink* link = sector->drawableTies.next; link != &sector->drawableTies;) {
        auto* drawable = static_cast<RpDrawable*>(RpSectorTie_OfSectorLink(link)->object);
        // Taken before the callback runs, so the callback may untie the drawable it is given. The
        // tie after it must stay in place.
        link = link->next;
        if (!(drawable->object.flags & RP_DRAWABLE_COLLIDE) || drawable == query.excluded) continue;
        uint32_t* stamp = stampOf(drawable);
        // The stamp is set before the test, so a drawable that misses is not tested again in
        // another sector; the sphere tests do not depend on the sector.
        if (*stamp == query.stamp) continue;
        *stamp = query.stamp;
        float distance = 0.0f;
        if (!test(*RpDrawable_GetWorldSphere(drawable), &distance)) continue;
        if (!query.callback(query.primitive, sector, drawable, distance, query.data)) return false;
    }
    return true;
}

void lineQuery(RpWorld* world, const Query& query, const RwLine& line) {
    const RwVec3 delta = RwVec3_Sub(line.end, line.start);
    const RwVec3 tolerance = RpLine_DefaultTolerance(line.start, line.end);
    const float lengthSquared = RwVec3_Dot(delta, delta);
    // Compares the sphere's radius with the distance from its centre to the segment, all in
    // squares. For a line from (0,0,0) to (10,0,0) and a centre at (4,3,0), k is 40 and the
    // parameter 40 / 100 = 0.4; the squared distance is 25 - 1600 / 100 = 9, so a radius of 3 just
    // touches.
    auto meets = [&](const RwSphere& sphere, float* distance) {
        const RwVec3 toCentre = RwVec3_Sub(sphere.centre, line.start);
        const float r2 = sphere.radius * sphere.radius;
        const float k = RwVec3_Dot(toCentre, delta);
        // A line of no length is tested as a point, which also avoids dividing by zero below.
        if (lengthSquared == 0.0f) {
            *distance = 0.0f;
            return RwVec3_Dot(toCentre, toCentre) <= r2;
        }
        *distance = k / lengthSquared;
        // The parameter is not clamped. A sphere centred behind the start but containing it is a
        // hit with a negative value, and one centred beyond the end gives a value above 1.
        if (k < 0.0f) return RwVec3_Dot(toCentre, toCentre) <= r2;
        if (k > lengthSquared) {
            const RwVec3 fromEnd = RwVec3_Sub(sphere.centre, line.end);
            return RwVec3_Dot(fromEnd, fromEnd) <= r2;
        }
        return RwVec3_Dot(toCentre, toCentre) - k * k / lengthSquared <= r2;
    };
    struct Entry {
        RpSectorNode* node;
        float entry;
        float exit;
    };
    Entry stack[RP_SECTOR_STACK_DEPTH];
    int32_t count = 0;
    // Entry and exit are parameters along the line, so the root starts with the whole of it, 0 to
    // 1.
    Entry next{world->root, 0.0f, 1.0f};
    for (;;) {
        while (!RpSectorNode_IsSector(next.node)) {
            const RpSectorSplit* split = RpSectorNode_Split(next.node);
            const int32_t axis = split->node.type;
            const float d = RpSplitAxis_Of(delta, axis);
            // A line parallel to the split plane has d equal to 0 and passes 0 as the inverse
            // instead of dividing.
            const RpLineDivision parts =
                RpLine_DivideAtSplit(RpSplitAxis_Of(line.start, axis), d,
                                     d != 0.0f ? 1.0f / d : 0.0f, RpSplitAxis_Of(tolerance, axis),
                                     next.entry, next.exit, split->leftExtent, split->rightExtent);
            RpSectorNode* nearNode = parts.nearIsLeft ? split->left : split->right;
            RpSectorNode* farNode = parts.nearIsLeft ? split->right : split->left;
            // The far side waits on the stack with its own part of the line while the walk goes
            // down the near side.
            if (parts.far.visit && count < RP_SECTOR_STACK_DEPTH)
                stack[count++] = Entry{farNode, parts.far.entry, parts.far.exit};
            next = Entry{nearNode, parts.near.entry, parts.near.exit};
        }
        if (!visitSector(query, RpSectorNode_Sector(next.node), meets) || count == 0) return;
        next = stack[--count];
    }
}

// The sectors the box may reach; false when visit ends the walk.
template <typename Visit>
bool forSectorsNearBox(RpWorld* world, const RwBounds3& box, Visit visit) {
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = world->root; node;) {
        if (RpSectorNode_IsSector(node)) {
            if (!visit(RpSectorNode_Sector(node))) return false;
            node = RpSectorStack_Pop(&stack);
            continue;
        }
        const RpSectorSplit* split = RpSectorNode_Split(node);
        const int32_t axis = split->node.type;
        // The left side ends at leftExtent and the right side begins at rightExtent, and the two
        // may overlap. With leftExtent 6 and rightExtent 4, a box from 1 to 3 goes left only, 7 to
        // 9 right only, and 3 to 5 visits both, right first.
        if (RpSplitAxis_Of(box.maximum, axis) < split->rightExtent) {
            node = split->left;
            continue;
        }
        if (RpSplitAxis_Of(box.minimum, axis) <= split->leftExtent)
            RpSectorStack_Push(&stack, split->left);
        node = split->right;
    }
    return true;
}

void sphereQuery(RpWorld* world, const Query& query, const RwSphere& sphere) {
    const RwVec3 reach{sphere.radius, sphere.radius, sphere.radius};
    // The upper corner goes in first, then the lower one.
    const RwBounds3 box{RwVec3_Add(sphere.centre, reach), RwVec3_Sub(sphere.centre, reach)};
    auto overlaps = [&](const RwSphere& other, float* distance) {
        const RwVec3 between = RwVec3_Sub(other.centre, sphere.centre);
        const float sum = sphere.radius + other.radius;
        const float d2 = RwVec3_Dot(between, between);
        // Squares decide the hit, so the root is taken only for hits. Radii 2 and 3 with centres 4
        // apart give 16 <= 25 and a distance of 4 / 5 = 0.8. Two zero radii at one place give 0
        // instead of 0 / 0.
        if (d2 > sum * sum) return false;
        *distance = sum > 0.0f ? std::sqrt(d2) / sum : 0.0f;
        return true;
    };
    forSectorsNearBox(world, box, [&](RpWorldSector* sector) {
        // The box around the sphere is larger than the sphere at its corners, so sectors reached
        // only by a corner are dropped here.
        if (distanceSquaredToBox(sphere.centre, sector->treeBox) > sphere.radius * sphere.radius)
            return true;
        return visitSector(query, sector, overlaps);
    });
}

void boxQuery(RpWorld* world, const Query& query, const RwBounds3& box) {
    auto reaches = [&](const RwSphere& sphere, float* distance) {
        *distance = 0.0f;
        return distanceSquaredToBox(sphere.centre, box) <= sphere.radius * sphere.radius;
    };
    forSectorsNearBox(world, box,
                      [&](RpWorldSector* sector) { return visitSector(query, sector, reaches); });
}

}  // namespace

RpWorld* RpWorld_ForAllDrawableHits(RpWorld* world, RpHitPrimitive* primitive,
                                    RpHitDrawableCallback callback, void* data) {
    RwXform_SyncDirty();
    Query query{primitive, callback, data, nextStamp(), nullptr};
    switch (primitive->kind) {
        case RP_HIT_LINE:
            lineQuery(world, query, primitive->data.line);
            break;
        case RP_HIT_POINT:
            // With radius 0 the reported distance is relative to the drawable's own radius: 0 at
            // its centre, 1 on its surface.
            sphereQuery(world, query, RwSphere{primitive->data.point, 0.0f});
            break;
        case RP_HIT_SPHERE:
            sphereQuery(world, query, primitive->data.sphere);
            break;
        case RP_HIT_BOX:
            boxQuery(world, query, primitive->data.box);
            break;
        case RP_HIT_DRAWABLE:
            // Must be set before the walk, since the drawable's own sphere always overlaps itself.
            query.excluded = primitive->data.drawable;
            sphereQuery(world, query, *RpDrawable_GetWorldSphere(primitive->data.drawable));
            break;
        // An unknown kind reports nothing, and the world is still returned.
        default:
            break;
    }
    return world;
}

bool RpHitQuery_AttachCounter() {
    gCounterOffset =
        RwKernel_RegisterExtension(sizeof(uint32_t), RP_OWNER_HIT_TREE, nullptr, nullptr);
    return gCounterOffset >= 0;
}

bool RpHitQuery_AttachStamps() {
    gStampOffset = RpDrawable_RegisterExtension(sizeof(uint32_t), RP_OWNER_HIT_TREE, clearStamp,
                                                nullptr, nullptr);
    return gStampOffset >= 0;
}
