#include "framework/scene/swept_sphere.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test::ExpectVec;

// A triangle in the plane y = 0 facing up, x and z from 0 to 4.
SweepTriangle Floor() { return SweepTriangle{{{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}, {0, 1, 0}}; }

struct Sweep {
    RwVec3 start;
    RwVec3 delta;
    float time;     // expected contact time
    RwVec3 normal;  // expected normal
};

TEST(SweptSphere, TriangleContacts) {
    const SweepTriangle floor = Floor();
    const Sweep cases[] = {
        {{1, 3, 1}, {0, -4, 0}, 0.5f, {0, 1, 0}},              // down onto the middle: (r - D) / k
        {{1, 0.5f, 1}, {0, -4, 0}, -0.5f, {0, 1, 0}},          // half in the plane: D - r
        {{2, 3, -0.6f}, {0, -4, 0}, 0.55f, {0, 0.8f, -0.6f}},  // beside the edge along x
        {{-0.6f, 3, 0}, {0, -4, 0}, 0.55f, {-0.6f, 0.8f, 0}},  // past the edge's end: the corner
    };
    for (const Sweep& c : cases) {
        float best = 1.0f;
        RwVec3 normal{9, 9, 9};
        ASSERT_TRUE(floor.SweptSphere(&c.start, &c.delta, 1.0f, &normal, &best)) << c.start.x;
        EXPECT_NEAR(best, c.time, 1e-5f) << c.start.x;
        ExpectVec(normal, c.normal.x, c.normal.y, c.normal.z, 1e-5f);
    }
}

TEST(SweptSphere, MovingAlongAnEdgeLineItMissesFindsNothing) {
    const RwVec3 a{0, 0, 0}, b{4, 0, 0}, start{-3, 2, 0}, delta{2, 0, 0};
    float best = 1.0f;
    RwVec3 normal{};
    EXPECT_FALSE(SweptSphereHitsEdge(&start, &delta, 1.0f, &a, &b, &normal, &best));
    EXPECT_EQ(best, 1.0f);
}

// Two edges the start sphere overlaps, 0.5 and 0.2 deep: the deeper wins
// whichever is tested first.
TEST(SweptSphere, DeeperStartOverlapWins) {
    const RwVec3 alongX[2] = {{-5, 0, 0}, {5, 0, 0}}, alongZ[2] = {{0, 0, -5}, {0, 0, 5}};
    const RwVec3 start{0.8f, 0, 0.5f}, delta{0, -1, 0};
    for (const bool deepFirst : {true, false}) {
        float best = 1.0f;
        RwVec3 normal{};
        const RwVec3* first = deepFirst ? alongX : alongZ;
        const RwVec3* second = deepFirst ? alongZ : alongX;
        EXPECT_TRUE(
            SweptSphereHitsEdge(&start, &delta, 1.0f, &first[0], &first[1], &normal, &best));
        EXPECT_EQ(SweptSphereHitsEdge(&start, &delta, 1.0f, &second[0], &second[1], &normal, &best),
                  !deepFirst);
        EXPECT_NEAR(best, -0.5f, 1e-5f);
        ExpectVec(normal, 0, 0, 1, 1e-5f);
    }
}

// A centre on the vertex itself has no direction to the vertex.
TEST(SweptSphere, CentreOnTheVertexGivesAFiniteNormal) {
    const RwVec3 vertex{1, 2, 3};
    const RwVec3 down{0, -2, 0}, still{0, 0, 0};
    float best = 1.0f;
    RwVec3 normal{};
    ASSERT_TRUE(SweptSphereHitsVertex(&vertex, &down, 1.0f, &vertex, &normal, &best));
    EXPECT_EQ(best, -1.0f);
    ExpectVec(normal, 0, 1, 0, 1e-5f);  // against the movement
    best = 1.0f;
    normal = {0, 0, 1};
    ASSERT_TRUE(SweptSphereHitsVertex(&vertex, &still, 1.0f, &vertex, &normal, &best));
    ExpectVec(normal, 0, 0, 1, 1e-5f);  // kept
}

TEST(SweptSphere, PolygonSweepEndsAtTheEnd) {
    const RwVec3 quad[4] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    const RwVec3 up{0, 1, 0}, start{1, 3, 1};
    const RwVec3 atEnd{1, 1, 1}, shortOfIt{1, 1.0002f, 1};
    float time = 0.0f;
    RwVec3 normal{};
    EXPECT_TRUE(SweptSphereHitsPolygon(&start, &atEnd, 1.0f, &up, quad, 4, &time, &normal));
    EXPECT_EQ(time, 1.0f);
    EXPECT_FALSE(SweptSphereHitsPolygon(&start, &shortOfIt, 1.0f, &up, quad, 4, &time, nullptr));
}

// Over the half of the quad that only its second triangle covers.
TEST(SweptSphere, QuadTestsItsSecondTriangle) {
    const RwVec3 quad[4] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    const RwVec3 up{0, 1, 0}, start{3, 3, 1}, end{3, -1, 1};
    float time = 0.0f;
    EXPECT_FALSE(SweptSphereHitsPolygon(&start, &end, 1.0f, &up, quad, 3, &time, nullptr));
    EXPECT_TRUE(SweptSphereHitsPolygon(&start, &end, 1.0f, &up, quad, 4, &time, nullptr));
    EXPECT_NEAR(time, 0.5f, 1e-6f);
}

TEST(SweptSphere, SolveQuadraticMin) {
    float t = 0.0f;
    EXPECT_TRUE(SolveQuadraticMin(1, -1, -2, &t));  // roots -1 and 2
    EXPECT_EQ(t, 2.0f);
    EXPECT_TRUE(SolveQuadraticMin(1, -3, 2, &t));  // roots 1 and 2
    EXPECT_EQ(t, 1.0f);
    EXPECT_FALSE(SolveQuadraticMin(0, 1, -1, &t));
    EXPECT_FALSE(SolveQuadraticMin(1, 3, 2, &t));  // roots -1 and -2
    EXPECT_FALSE(SolveQuadraticMin(1, 0, 1, &t));  // no real root
    RwVec3 tiny{0.0001f, 0, 0};
    EXPECT_EQ(Vec3NormaliseLength(&tiny), 0.0f);
    EXPECT_EQ(tiny.x, 0.0001f);
}

}  // namespace
