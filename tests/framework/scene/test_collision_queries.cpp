/*
 * Runs line, box, swept-sphere and fat-line queries against a world holding one or two small
 * atomics, and compares the hit records with values worked out by hand. Tests place their
 * triangles through AddAtomic and MakeGeometry, and a hit's triangle number follows the order in
 * which the triangles were listed. Several scenes go through the yes-or-no, the first-hit and the
 * list form of a query, so that the forms have to agree. Lists are ordered by their parameter,
 * with the newest first among equals.
 */
#include "framework/scene/collision_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/framework/scene/collision_test.h"

namespace {

using test::ExpectNear;
using test::collision::AddAtomic;
using test::collision::FacingUp;
using test::collision::MakeGeometry;
using test::collision::Triangle;

using CollisionQueryTest = test::CollisionTest;

// Reduces a list to its triangle numbers, so one comparison checks both which triangles were found
// and their order.
std::vector<uint16_t> Triangles(const CollisionHitList& list) {
    std::vector<uint16_t> order;
    for (const CollisionHit& hit : list) order.push_back(hit.triangle);
    return order;
}

TEST(CollisionHitList, AscendingWithEqualParametersNewestFirst) {
    CollisionHitList list;
    // Insertions 1 and 4 share 0.2 and insertions 0 and 2 share 0.5. Each later one goes ahead of
    // its equal, which gives 4, 1, 2, 0, 3.
    const float parameters[] = {0.5f, 0.2f, 0.5f, 0.9f, 0.2f};
    for (uint16_t i = 0; i < 5; ++i)
        CollisionHitList_Insert(&list, CollisionHit{nullptr, parameters[i], {}, {}, i});
    EXPECT_EQ(Triangles(list), (std::vector<uint16_t>{4, 1, 2, 0, 3}));
}

// The clump's own sphere, when it has one, stands for its atomics' spheres.
TEST_F(CollisionQueryTest, LinesReachAtomicsThroughTheirClumpsSpheres) {
    RpDrawable* atomic = AddAtomic(world, MakeGeometry({FacingUp(0.0f)}));
    // Spans z = 19 to 21, well beyond the end of every line below. The third case still reaches it
    // from a line ending at z = 5, so a sphere counts when it lies ahead in the line's direction,
    // not just between the end points.
    RwSphere elsewhere{{0, 0, 20}, 1};
    struct Case {
        RwLine line;
        const RwSphere* clumpSphere;
        int reached;
    };
    const Case cases[] = {
        {Line({0, 0, 0.1f}, {0, 0, 5}), nullptr, 1},     // starts inside, points away
        {Line({0, 0, 3}, {0, 0, 5}), nullptr, 0},        // starts outside, points away
        {Line({0, 0, 0.1f}, {0, 0, 5}), &elsewhere, 1},  // reaches the clump's sphere ahead
        {Line({0, 0, 1}, {0, 0, -1}), &elsewhere, 0},    // crosses the atomic only
    };
    for (const Case& c : cases) {
        // Points at a local variable, or at nothing for the cases where the atomic's own sphere
        // decides.
        FwClumpData_Of(atomic->clump)->boundingSphere = const_cast<RwSphere*>(c.clumpSphere);
        RpHitPrimitive primitive{};
        primitive.kind = RP_HIT_LINE;
        primitive.data.line = c.line;
        int reached = 0;
        WorldForAllHits(
            world, &primitive,
            [](RpHitPrimitive*, RpWorldSector* sector, RpDrawable* each, float, void* count) {
                // The atomics are reported without a world sector.
                EXPECT_EQ(sector, nullptr);
                ++*static_cast<int*>(count);
                // A non-null answer lets the enumeration go on, so the count covers all atomics
                // reached.
                return each;
            },
            &reached);
        EXPECT_EQ(reached, c.reached);
    }
    // Detached before the local sphere goes out of scope; the clump outlives this function's body.
    FwClumpData_Of(atomic->clump)->boundingSphere = nullptr;
}

TEST_F(CollisionQueryTest, OnlyTheFrontSideIsHit) {
    AddAtomic(world, MakeGeometry({FacingUp(0.0f)}));
    const RwLine down = Line({0, 0, 1}, {0, 0, -1});
    const RwLine up = Line({0, 0, -1}, {0, 0, 1});
    EXPECT_TRUE(WorldLineHitsAny(world, &down, 0));
    // The upward line crosses the same triangle from behind, and neither this form nor the list
    // form below reports it.
    EXPECT_FALSE(WorldLineHitsAny(world, &up, 0));
    CollisionHitList list;
    EXPECT_FALSE(WorldLineQueryAtomics(world, &up, &list, 0));
}

// The line runs from z = 1 to z = -1: the flat triangle at z = 0.4 lies at
// 0.3, the tilted one (listed first) crosses the line at z = -0.2, 0.6.
TEST_F(CollisionQueryTest, NearestLineHitAndTheSortedList) {
    // Rises by 0.5 in z per unit of y from -0.7 at y = -1, so at y = 0 it stands at -0.2 and the
    // line meets it at 1.2 / 2 = 0.6.
    const Triangle tilted{RwVec3{-1, -1, -0.7f}, RwVec3{1, -1, -0.7f}, RwVec3{0, 1, 0.3f}};
    RpDrawable* atomic = AddAtomic(world, MakeGeometry({tilted, FacingUp(0.4f)}));
    const RwLine line = Line({0, 0, 1}, {0, 0, -1});

    CollisionHit hit{};
    ASSERT_TRUE(WorldLineHitAtomics(world, &line, &hit, 0));
    EXPECT_EQ(hit.object, atomic);
    EXPECT_NEAR(hit.t, 0.3f, 1e-5f);
    // The nearer triangle is the second one listed, so returning the first hit found would fail
    // here.
    EXPECT_EQ(hit.triangle, 1);
    ExpectNear(hit.normal, {0, 0, 1});
    ExpectNear(hit.point, {0, 0, 0.4f});

    CollisionHitList list;
    ASSERT_TRUE(WorldLineQueryAtomics(world, &line, &list, 0));
    ASSERT_EQ(Triangles(list), (std::vector<uint16_t>{1, 0}));
    EXPECT_NEAR(list.back().t, 0.6f, 1e-5f);
    ExpectNear(list.back().point, {0, 0, -0.2f});
    // With a slope of 0.5 along y the normal points along (0, -1, 2), whose length is the square
    // root of 5.
    const float tilt = 1.0f / std::sqrt(5.0f);
    ExpectNear(list.back().normal, {0, -tilt, 2 * tilt});
    EXPECT_TRUE(WorldLineHitsAny(world, &line, 0));
}

TEST_F(CollisionQueryTest, AMissWritesAnEmptyRecord) {
    AddAtomic(world, MakeGeometry({FacingUp(0.0f)}));
    const RwLine line = Line({5, 5, 1}, {5, 5, -1});
    CollisionHit hit;
    // Fills the record with junk so that a field the query leaves unwritten shows up in the checks
    // below.
    std::memset(&hit, 0xCD, sizeof hit);
    EXPECT_FALSE(WorldLineHitAtomics(world, &line, &hit, 0));
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_EQ(hit.t, 1e38f);
    ExpectNear(hit.point, {0, 0, 0});
    ExpectNear(hit.normal, {0, 0, 0});
    EXPECT_EQ(hit.triangle, 0);
}

TEST_F(CollisionQueryTest, FlagsAndTheCollisionFlagChooseTheAtomics) {
    RpDrawable* excluded = AddAtomic(world, MakeGeometry({FacingUp(0.5f)}));
    FwAtomicData_Of(excluded)->flags |= FW_ATOMIC_EXCLUDED;
    RpDrawable* plain = AddAtomic(world, MakeGeometry({FacingUp(-0.5f)}));
    const RwLine line = Line({0, 0, 1}, {0, 0, -1});
    // The upper corner comes first and the lower corner second. The box spans both triangles, at z
    // = 0.5 and z = -0.5.
    const RwBounds3 box{{0.2f, 0.2f, 1}, {-0.2f, -0.2f, -1}};
    struct Case {
        int32_t flags;
        RpDrawable* found;
    };
    // With no flags both atomics count and the excluded one wins, since it lies nearer to the
    // start at z = 1. Each flag alone leaves one atomic, and the two together leave none.
    const Case cases[] = {{0, excluded},
                          {COLLIDE_SKIP_EXCLUDED, plain},
                          {COLLIDE_ONLY_EXCLUDED, excluded},
                          {COLLIDE_SKIP_EXCLUDED | COLLIDE_ONLY_EXCLUDED, nullptr}};
    for (const Case& c : cases) {
        CollisionHit hit{};
        WorldLineHitAtomics(world, &line, &hit, c.flags);
        EXPECT_EQ(hit.object, c.found) << c.flags;
        EXPECT_EQ(WorldBoxHitsAny(world, &box, c.flags), c.found != nullptr) << c.flags;
    }
    // The atomic's own collision flag rules it out even when the query passes no flags, for lines
    // and boxes alike.
    excluded->object.flags &= uint8_t(~RP_DRAWABLE_COLLIDE);
    plain->object.flags &= uint8_t(~RP_DRAWABLE_COLLIDE);
    EXPECT_FALSE(WorldLineHitsAny(world, &line, 0));
    EXPECT_FALSE(WorldBoxHitsAny(world, &box, 0));
    CollisionHitList list;
    EXPECT_FALSE(WorldBoxQueryTriangles(world, &box, &list, 0));
}

// A wall at z = 0 and a sphere of radius 1 moving down from z = 0.5: it
// overlaps the wall by half its radius at the start.
TEST_F(CollisionQueryTest, SphereStartingInAWall) {
    AddAtomic(world, MakeGeometry({FacingUp(0.0f, 5.0f)}));
    const RwLine line = Line({0, 0, 0.5f}, {0, 0, -3});
    // Prefilled with recognisable values: with COLLIDE_SKIP_START the starting overlap is no hit,
    // and the record must keep its 7.
    CollisionHit hit{nullptr, 7.0f, {}, {}, 9};
    EXPECT_FALSE(WorldSweptSphereFirstHit(world, &line, 1.0f, &hit, COLLIDE_SKIP_START));
    EXPECT_EQ(hit.t, 7.0f);
    EXPECT_FALSE(WorldSweptSphereHitsAny(world, &line, 1.0f, COLLIDE_SKIP_START));

    ASSERT_TRUE(WorldSweptSphereFirstHit(world, &line, 1.0f, &hit, 0));
    // A start inside the wall is reported with a negative parameter that measures the overlap: the
    // centre is 0.5 above the wall with radius 1, which gives -0.5.
    EXPECT_NEAR(hit.t, -0.5f, 1e-5f);
    ExpectNear(hit.normal, {0, 0, 1});
    // The point follows from that parameter: the path covers -3.5 in z, so the centre is taken at
    // 0.5 + 0.5 * 3.5 = 2.25, and one radius against the normal gives 1.25.
    ExpectNear(hit.point, {0, 0, 0.5f + 0.5f * 3.5f - 1.0f});
    EXPECT_TRUE(WorldSweptSphereHitsAny(world, &line, 1.0f, 0));
}

TEST_F(CollisionQueryTest, SphereTouchingWallsOnTheWay) {
    AddAtomic(world, MakeGeometry({FacingUp(0.0f, 5.0f), FacingUp(-2.0f, 5.0f)}));
    const RwLine line = Line({0, 0, 3}, {0, 0, -3});
    CollisionHit hit{};
    ASSERT_TRUE(WorldSweptSphereFirstHit(world, &line, 1.0f, &hit, COLLIDE_SKIP_START));
    // The sphere touches when its centre is one radius above a wall: at z = 1 after 2 of 6 units,
    // and for the second wall at z = -1 after 4 of 6. The contact points lie on the walls
    // themselves.
    EXPECT_NEAR(hit.t, 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ(hit.triangle, 0);
    ExpectNear(hit.point, {0, 0, 0});

    CollisionHitList list;
    ASSERT_TRUE(WorldSweptSphereQuery(world, &line, 1.0f, &list, 0));
    ASSERT_EQ(Triangles(list), (std::vector<uint16_t>{0, 1}));
    EXPECT_NEAR(list.back().t, 4.0f / 6.0f, 1e-5f);
    ExpectNear(list.back().point, {0, 0, -2});
    ExpectNear(list.back().normal, {0, 0, 1});
}

TEST_F(CollisionQueryTest, SphereMovingAlongAWallIsNotStopped) {
    AddAtomic(world, MakeGeometry({FacingUp(0.0f, 5.0f)}));
    // The centre stays 0.5 above the wall, so the sphere overlaps it all the way, but the motion
    // has no part directed into the wall and nothing is reported.
    const RwLine line = Line({-2, 0, 0.5f}, {2, 0, 0.5f});
    EXPECT_FALSE(WorldSweptSphereHitsAny(world, &line, 1.0f, 0));
    CollisionHitList list;
    EXPECT_FALSE(WorldSweptSphereQuery(world, &line, 1.0f, &list, 0));
}

// The triangle lies above the box; only the tree's own box says whether
// its leaf is inside.
TEST_F(CollisionQueryTest, ALeafInsideTheBoxCountsWithoutTests) {
    RpGeomData* geometry = MakeGeometry({FacingUp(1.2f, 0.5f)});
    RpHitTree* tree = RpHitTree_OfGeom(geometry);
    RpDrawable* atomic = AddAtomic(world, geometry);
    const RwBounds3 box{{1, 1, 1}, {-1, -1, -1}};
    CollisionHitList list;
    EXPECT_FALSE(WorldBoxQueryTriangles(world, &box, &list, 0));
    EXPECT_FALSE(WorldBoxHitsAny(world, &box, 0));
    // Shrinks the tree's box until it fits inside the query box. The triangle has not moved from z
    // = 1.2, so the hit that follows comes from the leaf being accepted whole.
    tree->box = {{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}};
    ASSERT_TRUE(WorldBoxQueryTriangles(world, &box, &list, 0));
    EXPECT_EQ(list.front().object, atomic);
    EXPECT_TRUE(WorldBoxHitsAny(world, &box, 0));
}

TEST_F(CollisionQueryTest, BoxHitsComeNewestFirstWithTheirCentroids) {
    RwXformMatrix placement = RwXformMatrix_Identity();
    placement.pos = {0, 0, 10};
    // The position was written directly into the matrix, so the matrix has to be marked before it
    // is used.
    RwXformMatrix_MarkChanged(&placement);
    AddAtomic(world, MakeGeometry({FacingUp(0.0f), FacingUp(0.5f)}), &placement);
    const RwBounds3 box{{2, 2, 12}, {-2, -2, 8}};
    CollisionHitList list;
    ASSERT_TRUE(WorldBoxQueryTriangles(world, &box, &list, 0));
    // Box hits all carry a parameter of zero, so the list's rule for equals decides and the
    // triangle found last comes first.
    ASSERT_EQ(Triangles(list), (std::vector<uint16_t>{1, 0}));
    EXPECT_EQ(list.front().t, 0.0f);
    ExpectNear(list.front().point, {0, -1.0f / 3.0f, 10.5f});
}

// Turned an eighth about z, the box around two carried corners is flat and
// misses the triangle near local (0.3, 0.3, 0); all eight corners reach it.
TEST_F(CollisionQueryTest, BoxReachesARotatedAtomic) {
    RwXformMatrix placement = RwXformMatrix_Identity();
    const RwVec3 axis{0, 0, 1};
    RwXformMatrix_Rotate(&placement, &axis, 45.0f, RW_COMBINE_REPLACE);
    const Triangle small{RwVec3{0.25f, 0.25f, 0}, RwVec3{0.35f, 0.25f, 0}, RwVec3{0.3f, 0.35f, 0}};
    RpDrawable* atomic = AddAtomic(world, MakeGeometry({small}), &placement);
    // In the atomic's space the corners (0.5, 0.5) and (-0.5, -0.5) land near (0.707, 0) and
    // (-0.707, 0). A box around those two has no extent in y, while the triangle lies between y =
    // 0.25 and 0.35.
    const RwBounds3 box{{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}};
    EXPECT_TRUE(WorldBoxHitsAny(world, &box, 0));
    CollisionHitList list;
    ASSERT_TRUE(WorldBoxQueryTriangles(world, &box, &list, 0));
    // The mean of the three corners in local space. The hit reports world space, so the expected
    // value goes through the atomic's world matrix first.
    RwVec3 centroid{0.3f, 0.85f / 3.0f, 0};
    RwVec3_TransformPoint(&centroid, &centroid, RwXform_GetWorldMatrix(atomic->object.xform));
    ExpectNear(list.front().point, centroid);
}

TEST_F(CollisionQueryTest, FatLineFindsTheNearestCentroidWithinOneUnit) {
    // The corners' y values -1, -1 and 2 cancel out, which puts the centroid on the line at (0, 0,
    // z).
    const auto centred = [](float z) {
        return Triangle{RwVec3{-1, -1, z}, RwVec3{1, -1, z}, RwVec3{0, 2, z}};
    };
    AddAtomic(world, MakeGeometry({centred(-0.8f), centred(-0.5f), centred(-1.5f)}));
    const RwLine line = Line({0, 0, 0}, {0, 0, -0.1f});
    const RwVec3 extent{0.1f, 0.1f, 2.0f};
    CollisionHit hit{};
    ASSERT_TRUE(WorldFatLineNearestCentroid(world, &line, &extent, &hit, 0));
    EXPECT_EQ(hit.triangle, 1);
    // Here t is a distance from the line's start, not a fraction of the line: the centroid lies
    // 0.5 away, while the line is just 0.1 long. The centroid at 0.8 is farther, and the one at
    // 1.5 lies beyond the unit limit.
    EXPECT_NEAR(hit.t, 0.5f, 1e-5f);
    ExpectNear(hit.point, {0, 0, -0.5f});
    EXPECT_TRUE(WorldFatLineHitsAny(world, &line, &extent, 0));
    const RwLine aside = Line({20, 0, 0}, {20, 0, -0.1f});
    EXPECT_FALSE(WorldFatLineHitsAny(world, &aside, &extent, 0));
}

}  // namespace
