// Cubic splines through control points and the Verlet point chain.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/scene/cubic_spline.h"
#include "framework/scene/point_chain.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/vector_expect.h"

namespace {

// Normalising reads the engine's maths tables.
class CubicSpline_ : public test::FwTest {};
class PointChain_ : public test::FwTest {};

constexpr float kSplineTolerance = 1e-5f;

using test::ExpectNear;

// The point starts at zero, so an Evaluate that wrote nothing would read as the origin here; the
// empty-spline test therefore makes its first check on a point holding 7s.
RwVec3 At(const CubicSpline& spline, float t) {
    RwVec3 point{};
    spline.Evaluate(t, &point);
    return point;
}

using Builder = void (CubicSpline::*)(const RwVec3*, int32_t, bool);

// Both builders share a signature, so one member pointer runs the same checks on each. The
// parameter spans the whole curve: three open points make two segments, and 0.5 falls on the
// joint, the middle point.
TEST_F(CubicSpline_, OpenLineByEitherBuilderHitsItsPointsAndClampsPastTheEnd) {
    const RwVec3 points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    for (Builder build : {&CubicSpline::BuildSmooth, &CubicSpline::BuildEased}) {
        CubicSpline spline;
        (spline.*build)(points, 3, false);
        ExpectNear(At(spline, 0.5f), {1, 0, 0}, kSplineTolerance);
        ExpectNear(At(spline, 1.0f), {2, 0, 0}, kSplineTolerance);
        ExpectNear(At(spline, 1.5f), {2, 0, 0}, kSplineTolerance);
        ExpectNear(At(spline, -0.5f), {0, 0, 0}, kSplineTolerance);
    }
}

TEST_F(CubicSpline_, SmoothHandlesFollowTheirNeighbours) {
    const RwVec3 points[3] = {{0, 0, 0}, {3, 3, 0}, {6, 0, 0}};
    CubicSpline spline;
    spline.BuildSmooth(points, 3, false);
    const auto& p = spline.GetControlPoints();
    // An inner point's handles are offset by a sixth of the vector between its neighbours: (6, 0,
    // 0) / 6 = (1, 0, 0), added to (3, 3, 0) for the out-handle and subtracted for the in-handle.
    ExpectNear(p[1].outHandle, {4, 3, 0}, kSplineTolerance);
    ExpectNear(p[1].inHandle, {2, 3, 0}, kSplineTolerance);
    ExpectNear(p[0].inHandle, points[0], kSplineTolerance);
    ExpectNear(p[2].outHandle, points[2], kSplineTolerance);
    // 2/3 of the way to the next point, shifted as the neighbour's in-handle.
    ExpectNear(p[0].outHandle, {1, 2, 0}, kSplineTolerance);
    // Mirrors the first point: 2/3 of the way back from (6, 0, 0) to (3, 3, 0) is (4, 2, 0), and
    // the neighbour's out-handle offset of (1, 0, 0) makes it (5, 2, 0).
    ExpectNear(p[2].inHandle, {5, 2, 0}, kSplineTolerance);

    const RwVec3 pair[2] = {{0, 0, 0}, {4, 0, 0}};
    // With two points there is no inner point to follow, so each handle lies a quarter of the gap
    // in from its end: 4 / 4 = 1 and 4 - 1 = 3.
    spline.BuildSmooth(pair, 2, false);
    ExpectNear(spline.GetControlPoints()[0].outHandle, {1, 0, 0}, kSplineTolerance);
    ExpectNear(spline.GetControlPoints()[1].inHandle, {3, 0, 0}, kSplineTolerance);
}

TEST_F(CubicSpline_, LoopingWrapsNegativeParametersAndEndsOnItsLastPoint) {
    const RwVec3 points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    CubicSpline spline;
    spline.BuildSmooth(points, 5, true);
    // -0.25 wraps to 0.75. Five points give four segments, as points[4] already closes the loop by
    // repeating points[0]; so 0.75 * 4 = 3 is points[3], and 0.5 lands on points[2].
    const RwVec3 wrapped = At(spline, -0.25f);
    const RwVec3 direct = At(spline, 0.75f);
    EXPECT_NEAR(wrapped.x, direct.x, 1e-4f);
    EXPECT_NEAR(wrapped.y, direct.y, 1e-4f);
    ExpectNear(At(spline, 1.0f), points[4], kSplineTolerance);
    ExpectNear(At(spline, 0.5f), points[2], kSplineTolerance);
}

TEST_F(CubicSpline_, EasedSegmentsEaseInAndOut) {
    const RwVec3 points[2] = {{0, 0, 0}, {1, 1, 0}};
    CubicSpline spline;
    spline.BuildEased(points, 2, false);
    ExpectNear(At(spline, 0.5f), {0.5f, 0.5f, 0}, kSplineTolerance);
    // Progress along an eased segment is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // where linear motion would give 0.25.
    ExpectNear(At(spline, 0.25f), {0.15625f, 0.15625f, 0}, kSplineTolerance);
}

TEST_F(CubicSpline_, TooFewPointsNeverReadOutsideThem) {
    CubicSpline spline;
    RwVec3 point{7, 7, 7};
    spline.Evaluate(0.5f, &point);
    ExpectNear(point, {0, 0, 0}, kSplineTolerance);
    spline.BuildSmooth(nullptr, 0, false);
    ExpectNear(At(spline, 0.3f), {0, 0, 0}, kSplineTolerance);

    const RwVec3 one{2, 3, 4};
    // One point makes no segment, and reading a second would run past the object, so both builders
    // must give that point for parameters inside and outside the range, looping or open.
    for (Builder build : {&CubicSpline::BuildSmooth, &CubicSpline::BuildEased}) {
        for (bool looping : {false, true}) {
            (spline.*build)(&one, 1, looping);
            for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.5f})
                ExpectNear(At(spline, t), one, kSplineTolerance);
        }
    }
}

TEST_F(CubicSpline_, FrameUsesTheTangentAndSwitchesTheHintOnlyWhenClimbing) {
    CubicSpline spline;
    const RwVec3 flat[2] = {{0, 0, 0}, {0, 0, 4}};
    spline.BuildEased(flat, 2, false);
    RwXformMatrix frame{};
    // Sampled halfway because an eased segment has zero speed at its ends, which leaves no tangent
    // to normalise. With the hint (0, 1, 0), right = y cross z = x, and up = at cross right = z
    // cross x = y.
    spline.GetFrame(0.5f, &frame);
    ExpectNear(frame.at, {0, 0, 1}, kSplineTolerance);
    ExpectNear(frame.right, {1, 0, 0}, kSplineTolerance);
    ExpectNear(frame.up, {0, 1, 0}, kSplineTolerance);
    ExpectNear(frame.pos, {0, 0, 2}, kSplineTolerance);
    EXPECT_EQ(frame.flags, 3u);

    // Up hint (1, 0, 0) when climbing: right = x cross y = z.
    const RwVec3 climb[2] = {{0, 0, 0}, {0, 4, 0}};
    spline.BuildEased(climb, 2, false);
    spline.GetFrame(0.5f, &frame);
    ExpectNear(frame.at, {0, 1, 0}, kSplineTolerance);
    ExpectNear(frame.right, {0, 0, 1}, kSplineTolerance);
    ExpectNear(frame.up, {1, 0, 0}, kSplineTolerance);

    // Falling steeply keeps (0, 1, 0); (1, 0, 0) would give a right axis in y-z.
    const RwVec3 fall[2] = {{0, 4, 0}, {0.0f, 0, 0.5f}};
    // The small z part matters: a fall straight down would be parallel to the hint and give no
    // right axis. Here at.y is -4 / sqrt(16.25), about -0.992.
    spline.BuildEased(fall, 2, false);
    spline.GetFrame(0.5f, &frame);
    EXPECT_LT(frame.at.y, -0.95f);
    ExpectNear(frame.right, {1, 0, 0}, kSplineTolerance);
}

TEST_F(PointChain_, HangsFromItsAnchorAndRestsWithoutGravity) {
    PointChain chain;
    chain.Create(10, 2.0f, {0, 0, 0}, 4);
    // Ten links join eleven points, laid straight down from the anchor, so the last is at 10 - 10
    // * 2 = -10.
    chain.Reset({0, 10, 0});
    ASSERT_EQ(chain.GetPositions().size(), 11u);
    ExpectNear(chain.GetPositions().back(), {0, -10, 0}, kSplineTolerance);
    const std::vector<RwVec3> rest = chain.GetPositions();
    chain.Update(0.1f);
    for (size_t i = 0; i < rest.size(); ++i)
        ExpectNear(chain.GetPositions()[i], rest[i], kSplineTolerance);
}

TEST_F(PointChain_, ZeroStepChangesNothing) {
    PointChain chain;
    chain.Create(3, 1.0f, {0, -9.8f, 0}, 2);
    chain.Reset({0, 0, 0});
    // Moving the anchor after Reset gives a step something to react to, so one that ran despite
    // the zero time would show. Previous positions are compared too, because Verlet takes velocity
    // from the difference between the two lists.
    chain.SetAnchor({5, 0, 0});
    const std::vector<RwVec3> positions = chain.GetPositions();
    const std::vector<RwVec3> previous = chain.GetPreviousPositions();
    chain.Update(0.0f);
    for (size_t i = 0; i < positions.size(); ++i) {
        ExpectNear(chain.GetPositions()[i], positions[i], kSplineTolerance);
        ExpectNear(chain.GetPreviousPositions()[i], previous[i], kSplineTolerance);
    }
}

TEST_F(PointChain_, PinnedEndsStayAfterEveryStepAndLinksKeepTheirLength) {
    PointChain chain;
    chain.Create(4, 1.0f, {0, -9.8f, 0}, 8);
    chain.Reset({0, 0, 0});
    // The ends are sqrt(2.5^2 + 1^2), about 2.69, apart and the links add up to 4, so both pins
    // can hold without stretching the chain.
    chain.SetEndPosition({3, -1, 0});
    chain.SetPinEnd(true);
    chain.SetAnchor({0.5f, 0, 0});
    for (int step = 0; step < 60; ++step) {
        chain.Update(1.0f / 30.0f);
        ExpectNear(chain.GetPositions().front(), {0.5f, 0, 0}, kSplineTolerance);
        ExpectNear(chain.GetPositions().back(), {3, -1, 0}, kSplineTolerance);
    }
    // Gravity alone: links relax toward their rest length.
    PointChain hanging;
    hanging.Create(4, 1.0f, {0, -9.8f, 0}, 8);
    hanging.Reset({0, 0, 0});
    hanging.SetAnchor({1, 0, 0});
    for (int step = 0; step < 300; ++step) hanging.Update(1.0f / 60.0f);
    const auto& p = hanging.GetPositions();
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const RwVec3 d = RwVec3_Sub(p[i + 1], p[i]);
        EXPECT_NEAR(std::sqrt(RwVec3_Dot(d, d)), 1.0f, 0.05f);
    }
}

TEST_F(PointChain_, CoincidentPointsStayFinite) {
    PointChain chain;
    chain.Create(5, 0.0f, {0, 0, 0}, 3);
    chain.Reset({1, 2, 3});  // every link of length 0: all points coincide
    chain.Update(0.016f);
    PointChain stretched;
    stretched.Create(5, 1.0f, {0, -9.8f, 0}, 3);
    stretched.Update(0.016f);  // created at the origin: every link has no direction
    for (const PointChain* c : {&chain, &stretched}) {
        for (const RwVec3& p : c->GetPositions()) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    // Each step builds on the positions before it, so a value that is not finite would carry on
    // into the later ones.
    for (int step = 0; step < 10; ++step) stretched.Update(0.016f);
    for (const RwVec3& p : stretched.GetPositions()) EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
