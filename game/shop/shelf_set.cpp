/*
 * Finds shelves in the shop's geometry and stands products on them. Build looks up numbered
 * locators, and FindShelves probes the board at each one and turns pairs of triangles into
 * rectangular shelves, each with a packer in whole units. PlaceProduct reserves a footprint there
 * and Position turns the packed rectangle back into a world placement. Products point to
 * rectangles their shelf's packer owns, so packer and products have to be emptied together, as
 * Clear does. Build adds to the shelves already held.
 */
#include "game/shop/shelf_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "game/shop/shop_names.h"

namespace {

// The probe reaches this far above and below a locator.
constexpr float kProbe = Inches(0.1);
// Corners closer than 0.0254 are one.
constexpr float kSamePoint2 = 0.00064516f;
// A cosine: neighbouring triangles count as one surface up to a bend of about 8 degrees.
constexpr float kSameFacing = 0.99f;
// Crisp bags lean back on the shelf.
constexpr char kTiltedModel[] = "obj_food_ppchips";
constexpr float kTilt = 0.31415927f;
constexpr float kHalfTurnDegrees = 180.0f;
// A length beyond this many packer units is no shelf or product.
constexpr float kMostUnits = 1e9f;

// A vector without length stays zero instead of being divided by zero. A triangle of no area thus
// has a zero normal, whose dot product never reaches kSameFacing, so it does not join a board
// through that test.
RwVec3 Unit(const RwVec3& v) {
    const float length2 = RwVec3_Dot(v, v);
    return length2 > 0.0f ? RwVec3_Scale(v, 1.0f / std::sqrt(length2)) : RwVec3{};
}

float Length(const RwVec3& v) { return std::sqrt(RwVec3_Dot(v, v)); }

// Truncated; false for a length that is negative, not finite or absurd.
bool ToPackerUnits(float length, int32_t* out) {
    const float units = length * ShelfSet::kPackerScale;
    // Phrased as a negated range because every comparison with NaN is false, which sends NaN to
    // the refusal too. The upper limit of 1e9 keeps the conversion within int32_t.
    if (!(units >= 0.0f && units < kMostUnits)) return false;
    *out = int32_t(units);
    return true;
}

// The triangles of the geometry under a board, by their corners.
class Board {
public:
    // False when the geometry has no positions or an index lies outside them.
    bool Read(const RpDrawable* drawable) {
        geometry_ = drawable->geometry;
        if (!geometry_ || geometry_->numShapeTargets < 1 || !geometry_->shapeTargets[0].positions)
            return false;
        positions_ = geometry_->shapeTargets[0].positions;
        // Every index is checked once here, which lets Corner read positions without a check. The
        // other methods rely on Read having succeeded, since they use geometry_ directly.
        for (int32_t t = 0; t < Count(); ++t)
            for (const uint16_t v : geometry_->triangles[t].vertex)
                if (v >= geometry_->numVertices) return false;
        normals_.clear();
        for (int32_t t = 0; t < Count(); ++t)
            normals_.push_back(Unit(RwVec3_Cross(RwVec3_Sub(Corner(t, 1), Corner(t, 0)),
                                                 RwVec3_Sub(Corner(t, 2), Corner(t, 0)))));
        return true;
    }
    int32_t Count() const { return geometry_->numTriangles; }
    uint16_t Index(int32_t t, int32_t k) const { return geometry_->triangles[t].vertex[k]; }
    const RwVec3& Corner(int32_t t, int32_t k) const { return positions_[Index(t, k)]; }
    // Of unit length; zero for a triangle of no area.
    const RwVec3& Normal(int32_t t) const { return normals_[size_t(t)]; }
    // Meshes often repeat a vertex along a seam, so two different indices still match when their
    // positions nearly coincide. The squared distance is compared, which saves the root.
    bool SameCorner(int32_t ta, int32_t ka, int32_t tb, int32_t kb) const {
        if (Index(ta, ka) == Index(tb, kb)) return true;
        const RwVec3 d = RwVec3_Sub(Corner(ta, ka), Corner(tb, kb));
        return RwVec3_Dot(d, d) < kSamePoint2;
    }

private:
    const RpGeomData* geometry_ = nullptr;
    const RwVec3* positions_ = nullptr;
    std::vector<RwVec3> normals_;
};

// Where two triangles meet: the corners of each on the shared edge, in
// matching order, and each one's corner facing it.
struct SharedEdge {
    int32_t a[2];
    int32_t b[2];
    int32_t aFacing;
    int32_t bFacing;
};

// Looks for two corner matches and uses each corner of tb at most once, so one corner cannot stand
// for both ends of the edge. Fewer than two matches means the triangles share no edge.
bool FindSharedEdge(const Board& board, int32_t ta, int32_t tb, SharedEdge* out) {
    int32_t found = 0;
    bool taken[3] = {false, false, false};
    for (int32_t ka = 0; ka < 3 && found < 2; ++ka) {
        for (int32_t kb = 0; kb < 3; ++kb) {
            if (taken[kb] || !board.SameCorner(ta, ka, tb, kb)) continue;
            taken[kb] = true;
            out->a[found] = ka;
            out->b[found] = kb;
            ++found;
            break;
        }
    }
    if (found < 2) return false;
    // Corner numbers 0, 1 and 2 add up to 3, so taking away the two shared ones leaves the third:
    // with 0 and 2 shared, the facing corner is 1.
    out->aFacing = 3 - out->a[0] - out->a[1];
    out->bFacing = 3 - out->b[0] - out->b[1];
    return true;
}

// The pair is a rectangle when the corners facing the shared edge are right
// angles and the sides across the pair run parallel, within the tolerance.
bool IsRectangle(const Board& board, int32_t ta, int32_t tb, const SharedEdge& edge, float angle) {
    // The cosine of a right angle less the tolerance is the tolerance's sine. For an angle of 0.1,
    // a is about 0.0998 and b about 0.9002: the corner cosines must stay below a, and the opposite
    // sides' cosine must exceed b.
    const float a = std::cos(kHalfPi - angle);
    const float b = 1.0f - a;
    const RwVec3& p = board.Corner(ta, edge.a[0]);
    const RwVec3& r = board.Corner(ta, edge.a[1]);
    const RwVec3& q = board.Corner(ta, edge.aFacing);
    const RwVec3& s = board.Corner(tb, edge.bFacing);
    const RwVec3 qp = Unit(RwVec3_Sub(p, q));
    const float cornerQ = RwVec3_Dot(qp, Unit(RwVec3_Sub(r, q)));
    const float cornerS = RwVec3_Dot(Unit(RwVec3_Sub(p, s)), Unit(RwVec3_Sub(r, s)));
    // On a rectangle these two sides point in opposite directions and give about -1, hence the
    // absolute value below.
    const float across = RwVec3_Dot(qp, Unit(RwVec3_Sub(r, s)));
    return std::fabs(cornerQ) < a && std::fabs(cornerS) < a && std::fabs(across) > b;
}

// The pair's corners: tb's three from the shared edge on, then ta's facing
// one; ordered along the locator's at axis, then each half along its right
// axis, descending or (flip) ascending.
void SortCorners(const Board& board, int32_t ta, int32_t tb, const SharedEdge& edge,
                 const RwXformMatrix& locator, bool flip, RwVec3 corners[4]) {
    // Picks the shared corner from which the other follows in tb's winding. With shared corners 0
    // and 2, the start is 2 and the order 2, 0, 1, which puts the facing corner last.
    const int32_t first = edge.b[1] == (edge.b[0] + 1) % 3 ? edge.b[0] : edge.b[1];
    for (int32_t k = 0; k < 3; ++k) corners[k] = board.Corner(tb, (first + k) % 3);
    corners[3] = board.Corner(ta, edge.aFacing);
    auto along = [&](const RwVec3& axis) {
        return [&locator, &axis, flip](const RwVec3& u, const RwVec3& v) {
            const float cu = RwVec3_Dot(axis, RwVec3_Sub(u, locator.pos));
            const float cv = RwVec3_Dot(axis, RwVec3_Sub(v, locator.pos));
            return flip ? cu < cv : cu > cv;
        };
    };
    // The first sort splits the four corners into two halves along at, and the next two order each
    // half along right. Corners 0 and 1 then span the shelf's width and corners 0 and 2 its depth.
    // Unflipped, corner 0 lies furthest along both axes; flipped, it lies least far.
    std::stable_sort(corners, corners + 4, along(locator.at));
    std::stable_sort(corners, corners + 2, along(locator.right));
    std::stable_sort(corners + 2, corners + 4, along(locator.right));
}

bool IsTilted(RpClump* clump) { return LowerCase(GetClumpNameOrEmpty(clump)) == kTiltedModel; }

const RwXformMatrix* FrameMatrix(const RpDrawable* drawable) {
    return drawable->object.xform ? RwXform_GetWorldMatrix(drawable->object.xform) : nullptr;
}

void TakeOutProduct(const ShelfProduct& product) {
    // The clump leaves its world in either case, but only one marked as owned is destroyed; a
    // model placed without cloning remains the caller's.
    if (RpWorld* in = RpClump_GetWorld(product.clump)) RpWorld_RemoveClump(in, product.clump);
    if (product.owned) RpClump_Destroy(product.clump);
}

}  // namespace

bool ShelfSet::Build(RpWorld* shopWorld, RWSfile* sceneFile, float shelfGap, float angle, bool flip,
                     const std::vector<int32_t>& groups) {
    world_ = shopWorld;
    gap_ = shelfGap;
    // No world or no scene file still counts as success and simply adds no shelves.
    if (!world_ || !sceneFile) return true;
    for (const int32_t group : groups) {
        // Numbering starts at 1 and the first missing name ends the group, so a gap hides every
        // later locator. Groups count from 0 in code and from 1 in names: the first locator of
        // group 0 is "locator_shelf1_1".
        for (int32_t k = 1;; ++k) {
            char name[48];
            std::snprintf(name, sizeof name, "locator_shelf%d_%d", int(k), int(group + 1));
            RwXform* locator = sceneFile->FindLocator(name);
            if (!locator) break;
            FindShelves(*RwXform_GetWorldMatrix(locator), angle, flip, group);
        }
    }
    return true;
}

// Grows the board from the triangle under the locator over the triangles
// facing its way, and makes a shelf of each rectangular pair found on the
// way. Quadratic in the board's triangles; once a load.
void ShelfSet::FindShelves(const RwXformMatrix& locator, float angle, bool flip, int32_t group) {
    const RwLine probe{{locator.pos.x, locator.pos.y + kProbe, locator.pos.z},
                       {locator.pos.x, locator.pos.y - kProbe, locator.pos.z}};
    CollisionHit hit{};
    Board board;
    // The order of these tests matters: the hit object is read only after a hit, and the triangle
    // count only after Read has accepted the geometry. A locator with no usable board under it
    // adds nothing.
    if (!WorldLineHitAtomics(world_, &probe, &hit, 0) || !hit.object || !board.Read(hit.object) ||
        hit.triangle >= board.Count())
        return;
    const size_t count = size_t(board.Count());
    std::vector<int32_t> region{hit.triangle};
    std::vector<uint8_t> inRegion(count, 0);
    std::vector<uint8_t> paired(count, 0);
    inRegion[hit.triangle] = 1;
    // The region grows while it is walked, so the loop goes by index and tests the size afresh
    // each time; an iterator could be invalidated by push_back.
    for (size_t i = 0; i < region.size(); ++i) {
        const int32_t r = region[i];
        for (int32_t t = 0; t < board.Count(); ++t) {
            SharedEdge edge{};
            if (t == r || !FindSharedEdge(board, r, t, &edge)) continue;
            // The facing is compared with the neighbour r, not with the first triangle, so a
            // gently curving board can join up step by step.
            if (!inRegion[size_t(t)] &&
                RwVec3_Dot(board.Normal(t), board.Normal(r)) >= kSameFacing) {
                inRegion[size_t(t)] = 1;
                region.push_back(t);
            }
            // Tested after the join above, so a neighbour that has only just entered the region
            // can form a pair with r in the same pass.
            if (paired[size_t(r)] || !inRegion[size_t(t)] || !IsRectangle(board, r, t, edge, angle))
                continue;
            paired[size_t(r)] = paired[size_t(t)] = 1;
            RwVec3 corners[4];
            SortCorners(board, r, t, edge, locator, flip, corners);
            Shelf shelf;
            shelf.edgeA = RwVec3_Sub(corners[1], corners[0]);
            shelf.edgeB = RwVec3_Sub(corners[2], corners[0]);
            int32_t width = 0;
            int32_t depth = 0;
            if (!ToPackerUnits(Length(shelf.edgeA), &width) ||
                !ToPackerUnits(Length(shelf.edgeB), &depth))
                continue;
            // The packer's x runs along edgeA and its y along edgeB, and Position maps them back
            // the same way.
            shelf.packer.Init(width, depth);
            shelf.matrix.right = Unit(shelf.edgeA);
            shelf.matrix.up = board.Normal(r);
            shelf.matrix.at = Unit(shelf.edgeB);
            shelf.matrix.pos = corners[0];
            RwXformMatrix_UpdateFlags(&shelf.matrix, nullptr);
            shelf.drawable = hit.object;
            shelf.flipped = flip ? 1 : 0;
            shelf.group = group;
            shelves_.push_back(std::move(shelf));
        }
    }
}

ShelfProduct* ShelfSet::PlaceProduct(RpClump* model, Shelf& shelf, bool clone) {
    if (!model || !world_) return nullptr;
    RwBounds3 box{};
    GetClumpLocalBox(model, &box);
    int32_t width = 0;
    int32_t depth = 0;
    // The footprint is the model's box in x and z plus one gap each way; height plays no part.
    // Measuring before the clone is made leaves nothing to destroy when a size is refused.
    if (!ToPackerUnits(box.maximum.x - box.minimum.x + gap_, &width) ||
        !ToPackerUnits(box.maximum.z - box.minimum.z + gap_, &depth))
        return nullptr;
    RpClump* clump = clone ? RpClump_Clone(model) : model;
    if (!clump) return nullptr;
    PackRect* rect = shelf.packer.Request(width, depth);
    if (!shelf.packer.Pack()) {
        // The failed request stays at the front of the queue and would block every later product,
        // so it is cancelled. Only a clone made here is destroyed; the caller's model is left
        // alone.
        shelf.packer.CancelFirstRequest();
        if (clone) RpClump_Destroy(clump);
        return nullptr;
    }
    shelf.products.push_back(ShelfProduct{rect, clump, uint8_t(clone ? 1 : 0)});
    RpWorld_AddClump(world_, clump);
    // A clump without a frame is still added and reported as placed, but cannot be positioned.
    if (clump->xform) Position(clump, box, shelf, *rect);
    return &shelf.products.back();
}

// The box's corner on the rectangle's, in the board's frame; on a flipped
// shelf turned about the box's upright centre line.
void ShelfSet::Position(RpClump* clump, const RwBounds3& box, const Shelf& shelf,
                        const PackRect& rect) const {
    RwXformMatrix m = RwXformMatrix_Identity();
    if (IsTilted(clump)) MatrixRotationX(&m, kTilt);
    // In x and z the box's lowest corner goes to the origin: a box from -2 to 3 ends up from 0 to
    // 5. The box was measured without the tilt.
    const RwVec3 toBox{-box.minimum.x, box.minimum.y, -box.minimum.z};
    RwXformMatrix_Translate(&m, &toBox, RW_COMBINE_POST);
    // The packed position is taken as a share of the bin and applied to the real edge: x 30 in a
    // bin 120 wide, on an edge 2.0 long, gives 0.5. Half a gap is added because the footprint
    // includes a whole one, which centres the product in it. The bin sizes are not zero here,
    // since a rectangle was packed.
    const RwVec3 corner{
        gap_ / 2.0f + Length(shelf.edgeA) * float(rect.x) / float(shelf.packer.BinWidth()), 0.0f,
        gap_ / 2.0f + Length(shelf.edgeB) * float(rect.y) / float(shelf.packer.BinHeight())};
    RwXformMatrix_Translate(&m, &corner, RW_COMBINE_POST);
    // Takes the placement from shelf axes into the board's own space; the board's frame, if it has
    // one, then takes it into the world.
    RwXformMatrix_Transform(&m, &shelf.matrix, RW_COMBINE_POST);
    if (const RwXformMatrix* frame = FrameMatrix(shelf.drawable))
        RwXformMatrix_Transform(&m, frame, RW_COMBINE_POST);
    // The centre is found in world space and moved to the origin for the half turn, then moved
    // back, so the product turns around without leaving its footprint.
    if (shelf.flipped) {
        const RwVec3 middle = RwVec3_Scale(RwVec3_Add(box.maximum, box.minimum), 0.5f);
        RwVec3 centre{};
        RwVec3_TransformPoint(&centre, &middle, &m);
        const RwVec3 back = RwVec3_Scale(centre, -1.0f);
        const RwVec3 vertical{0.0f, 1.0f, 0.0f};
        RwXformMatrix_Translate(&m, &back, RW_COMBINE_POST);
        RwXformMatrix_Rotate(&m, &vertical, kHalfTurnDegrees, RW_COMBINE_POST);
        RwXformMatrix_Translate(&m, &centre, RW_COMBINE_POST);
    }
    // Deriving at from right and up keeps the frame right-handed even where the shelf's edges and
    // normal form a mirrored one. Orthonormalising then removes any scale or skew picked up on the
    // way.
    m.at = RwVec3_Cross(m.right, m.up);
    RwXformMatrix_Orthonormalise(&m, &m);
    SetXformWorldMatrix(clump->xform, &m, RW_COMBINE_REPLACE);
}

// Takes the first shelf of the group with room, in the order the shelves were found. On failure
// *shelfOut is null; on success it points into shelves_ and is good only until that list changes.
ShelfProduct* ShelfSet::PlaceProductInGroup(RpClump* model, bool clone, int32_t group,
                                            Shelf** shelfOut) {
    if (shelfOut) *shelfOut = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.group != group) continue;
        ShelfProduct* product = PlaceProduct(model, shelf, clone);
        if (!product) continue;
        if (shelfOut) *shelfOut = &shelf;
        return product;
    }
    return nullptr;
}

void ShelfSet::Clear() {
    for (Shelf& shelf : shelves_) {
        // Products are taken out while their records still exist; the packer's reset then deletes
        // the rectangles those records pointed to.
        for (const ShelfProduct& product : shelf.products) TakeOutProduct(product);
        shelf.products.clear();
        shelf.packer.Reset();
    }
    // The world and the gap stay set, but with no shelves left PlaceProductInGroup answers null
    // until Build has run again.
    shelves_.clear();
}
