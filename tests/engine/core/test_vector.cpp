/*
 * Checks the table-based square roots, vector lengths and normalising, the default matrix
 * transforms and the bounds built from points. VectorTest starts the engine before each test and
 * stops it afterwards, while BoundsTest runs without it. Taking a fault also clears it, so a later
 * TakeFault reports just what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/bounds.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "tests/support/scripted_driver.h"

namespace {

using test::TakeFault;

class VectorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }
};

// Powers of four and zero are compared exactly, other inputs to a relative error of 1/2048. The
// inverse root of zero is defined as 0, not infinity.
TEST_F(VectorTest, TableRootsAreExactAtPowersOfFourAndCloseElsewhere) {
    EXPECT_EQ(RwVecMath_Sqrt(1.0f), 1.0f);
    EXPECT_EQ(RwVecMath_Sqrt(4.0f), 2.0f);
    EXPECT_EQ(RwVecMath_InvSqrt(1.0f), 1.0f);
    EXPECT_EQ(RwVecMath_InvSqrt(4.0f), 0.5f);
    EXPECT_EQ(RwVecMath_Sqrt(0.0f), 0.0f);
    EXPECT_EQ(RwVecMath_InvSqrt(0.0f), 0.0f);
    EXPECT_NEAR(RwVecMath_Sqrt(2.0f), 1.4142135f, 1.4142135f / 2048);

    // About 11 bits over many octaves, including the rounding carry at the
    // top of each mantissa range.
    for (float x : {1e-6f, 0.3f, 1.9999999f, 2.0f, 3.9999998f, 7.0f, 12345.0f, 1e9f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(RwVecMath_Sqrt(x), std::sqrt(x), std::sqrt(x) / 2048);
        EXPECT_NEAR(RwVecMath_InvSqrt(x), 1.0f / std::sqrt(x), 1.0f / std::sqrt(x) / 2048);
    }
}

TEST_F(VectorTest, LengthsAndNormalising) {
    const RwVec3 v{3.0f, 4.0f, 0.0f};
    EXPECT_NEAR(RwVec3_Length(&v), 5.0f, 5.0f * 0.0005f);
    const RwVec2 w{3.0f, 4.0f};
    EXPECT_NEAR(RwVec2_Length(&w), 5.0f, 5.0f * 0.0005f);

    RwVec3 out;
    EXPECT_NEAR(RwVec3_Normalise(&out, &v), 5.0f, 5.0f * 0.0005f);
    EXPECT_NEAR(out.x, 0.6f, 0.001f);
    EXPECT_NEAR(out.y, 0.8f, 0.001f);

    const RwVec3 up{0.0f, 0.0f, 2.0f};
    // The quick form returns the inverse length, 1/2 for a vector of length 2, where
    // RwVec3_Normalise returns the length itself.
    EXPECT_NEAR(RwVec3_NormaliseQuick(&out, &up), 0.5f, 0.5f / 2048);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_NEAR(out.z, 1.0f, 1.0f / 2048);
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);
}

TEST_F(VectorTest, NormalisingZeroGivesZeroAndRecordsTheCoreFault) {
    const RwVec3 zero{0.0f, 0.0f, 0.0f};
    // Starting from ones shows that the zeros below were really written.
    RwVec3 out{1.0f, 1.0f, 1.0f};
    EXPECT_EQ(RwVec3_Normalise(&out, &zero), 0.0f);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, RW_OWNER_CORE);
    EXPECT_EQ(fault.code, RW_CORE_ZERO_VECTOR);

    const RwVec2 zero2{0.0f, 0.0f};
    RwVec2 out2{1.0f, 1.0f};
    EXPECT_EQ(RwVec2_Normalise(&out2, &zero2), 0.0f);
    EXPECT_EQ(out2.x, 0.0f);
    EXPECT_EQ(TakeFault().code, RW_CORE_ZERO_VECTOR);

    // The quick form records nothing.
    EXPECT_EQ(RwVec3_NormaliseQuick(&out, &zero), 0.0f);
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);
}

TEST_F(VectorTest, DefaultTransformsAreRowVectorSums) {
    RwXformMatrix m{};
    m.right = {0.0f, 1.0f, 0.0f};
    m.up = {-2.0f, 0.0f, 0.0f};
    m.at = {0.0f, 0.0f, 3.0f};
    m.pos = {10.0f, 20.0f, 30.0f};
    // With all flag bits set the results must still be the full sums.
    m.flags = 0xFFFFFFFFu;

    RwVec3 p{1.0f, 2.0f, 3.0f};
    // For x: 1*0 + 2*(-2) + 3*0 + 10 = 6. Source and destination are the same vector, so all three
    // inputs must be read before a result overwrites them.
    RwVec3_TransformPoint(&p, &p, &m);  // in place
    EXPECT_EQ(p.x, 6.0f);
    EXPECT_EQ(p.y, 21.0f);
    EXPECT_EQ(p.z, 39.0f);

    const RwVec3 in[2] = {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}};
    RwVec3 out[2];
    // Vectors leave out pos: the same input gives x = -4 here, not 6.
    RwVec3_TransformVectors(out, in, 2, &m);
    EXPECT_EQ(out[0].x, -4.0f);
    EXPECT_EQ(out[0].y, 1.0f);
    EXPECT_EQ(out[0].z, 9.0f);
    EXPECT_EQ(out[1].z, 3.0f);

    RwVec3 untouched{7.0f, 7.0f, 7.0f};
    RwVec3_TransformPoints(&untouched, in, 0, &m);
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST(BoundsTest, CornersEncloseThePoints) {
    // The extremes are spread over the points: the largest x comes from the third, the largest y
    // from the second and the largest z from the first.
    const RwVec3 points[3] = {{1.0f, -2.0f, 3.0f}, {-4.0f, 5.0f, 0.0f}, {2.0f, 0.0f, -6.0f}};
    RwBounds3 box{};
    ASSERT_EQ(RwBounds3_FromPoints(&box, points, 3), &box);
    EXPECT_EQ(box.maximum.x, 2.0f);
    EXPECT_EQ(box.maximum.y, 5.0f);
    EXPECT_EQ(box.maximum.z, 3.0f);
    EXPECT_EQ(box.minimum.x, -4.0f);
    EXPECT_EQ(box.minimum.y, -2.0f);
    EXPECT_EQ(box.minimum.z, -6.0f);

    const RwBounds3 before = box;
    // With no points there is no box, so the call returns null and keeps the old corners.
    EXPECT_EQ(RwBounds3_FromPoints(&box, points, 0), nullptr);
    EXPECT_EQ(box.maximum.x, before.maximum.x);
}

}  // namespace
