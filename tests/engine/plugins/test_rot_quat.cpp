/*
 * Checks the conversion of a rotation matrix to a quaternion, the way back through the scheme's
 * convert, and the preparation of an arc for slerp. Fixed half turns reach the separate cases of
 * the conversion, then seeded random rotations go to a quaternion and back and are compared
 * element by element. The arc test rebuilds a midpoint by hand from the prepared ends, which shows
 * how a caller has to combine them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/angles.h"
#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "tests/engine/plugins/anim_test.h"

namespace {

using RotQuatTest = test::AnimTest;

// The other axis components stay zero from the identity. The flags are cleared so that nothing set
// for the identity is carried over to the changed matrix.
RwXformMatrix Diagonal(float a, float b, float c) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.right.x = a;
    m.up.y = b;
    m.at.z = c;
    m.flags = 0;
    return m;
}

// 180 degrees about (1, 1, 0): the diagonal is (0, 0, -1).
RwXformMatrix Tie() {
    RwXformMatrix m = Diagonal(0, 0, -1);
    m.right.y = m.up.x = 1;
    return m;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation; the expected values therefore also fix the sign.
void ExpectQuat(const RtRotQuat& q, RtRotQuat expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(q.x, expected.x, tolerance);
    EXPECT_NEAR(q.y, expected.y, tolerance);
    EXPECT_NEAR(q.z, expected.z, tolerance);
    EXPECT_NEAR(q.w, expected.w, tolerance);
}

TEST_F(RotQuatTest, FromMatrixTakesTheCaseOfTheDiagonal) {
    // Apart from the identity, each matrix has a trace of -1, which makes w zero, so the
    // conversion has to start from x, y or z instead.
    const struct {
        RwXformMatrix m;
        RtRotQuat q;
    } cases[] = {
        {RwXformMatrix_Identity(), {0, 0, 0, 1}},
        {Diagonal(1, -1, -1), {1, 0, 0, 0}},                // 180 degrees about x: case X
        {Diagonal(-1, 1, -1), {0, 1, 0, 0}},                // case Y
        {Diagonal(-1, -1, 1), {0, 0, 1, 0}},                // case Z
        {Tie(), {std::sqrt(0.5f), std::sqrt(0.5f), 0, 0}},  // m00 = m11: case Y
    };
    for (const auto& c : cases) {
        RtRotQuat q;
        ASSERT_EQ(RtRotQuat_FromMatrix(&q, &c.m), 1);
        ExpectQuat(q, c.q, 1e-3f);  // the engine's square root is a table lookup
    }
    RtRotQuat q;
    EXPECT_EQ(RtRotQuat_FromMatrix(&q, nullptr), 0);
    EXPECT_EQ(RtRotQuat_FromMatrix(nullptr, &cases[0].m), 0);
}

TEST_F(RotQuatTest, RandomRotationsSurviveMatrixQuaternionAndSchemeConvert) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        RwVec3 axis{unit(random), unit(random), unit(random)};
        // An axis close to zero has no dependable direction, so it is replaced by the y axis.
        if (std::fabs(axis.x) + std::fabs(axis.y) + std::fabs(axis.z) < 0.1f) axis = {0, 1, 0};
        RwXformMatrix m = RwXformMatrix_Identity();
        RwXformMatrix_Rotate(&m, &axis, 180.0f * unit(random), RW_COMBINE_REPLACE);
        RtRotTransSlot slot{};
        ASSERT_EQ(RtRotQuat_FromMatrix(&slot.rotation, &m), 1);
        RwXformMatrix back;
        RtRotTrans_Convert(&slot, &back);
        const float* a = &m.right.x;
        const float* b = &back.right.x;
        // Indices 3, 7 and 11 are skipped because they are the fourth words of the rows and not
        // axis components.
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(a[k], b[k], 1e-3f) << i << " " << k;
    }
}

TEST_F(RotQuatTest, PrepareSlerpFindsTheArc) {
    const RtRotQuat q{0.0f, 0.6f, 0.0f, 0.8f};
    RtRotQuatArc arc;
    const RtRotQuat minusQ{-q.x, -q.y, -q.z, -q.w};
    // The dot product is -(0.36 + 0.64) = -1. The far end is negated to take the short way, which
    // leaves an angle of 0 and sets the near flag.
    EXPECT_EQ(RtRotQuat_PrepareSlerp(&q, &minusQ, &arc), 1);
    EXPECT_NEAR(arc.theta, 0.0f, 1e-3f);
    EXPECT_EQ(arc.nearFlag, 1);
    ExpectQuat(arc.to, q);

    // Rotations 90 degrees apart about z: their quaternions are 45 apart.
    const float h = std::sqrt(0.5f);
    const RtRotQuat from{0, 0, 0, 1};
    const RtRotQuat to{0, 0, h, h};
    EXPECT_EQ(RtRotQuat_PrepareSlerp(&from, &to, &arc), 0);
    EXPECT_NEAR(arc.theta, kPi / 4, 1e-5f);
    // Both ends come back divided by sin(theta), here h: 1 becomes 1 / h and h becomes 1.
    ExpectQuat(arc.from, {0, 0, 0, 1 / h});
    ExpectQuat(arc.to, {0, 0, 1, 1});

    // Evaluated half way it is the 45-degree rotation.
    const float a = std::sin(0.5f * arc.theta);
    // The weights are sin((1 - t) * theta) and sin(t * theta), equal at t = 0.5, so one factor
    // serves both ends. No division remains, since the ends already contain it.
    const RtRotQuat mid{a * arc.from.x + a * arc.to.x, a * arc.from.y + a * arc.to.y,
                        a * arc.from.z + a * arc.to.z, a * arc.from.w + a * arc.to.w};
    ExpectQuat(mid, {0, 0, std::sin(kPi / 8), std::cos(kPi / 8)});
}

}  // namespace
