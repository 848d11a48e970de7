/*
 * Checks creation, multiplication, rotation, scaling, translation, orthonormalising and inversion
 * of matrices made of three axes and a position. Points are transformed as x * right + y * up + z
 * * at + pos, so in a product the left matrix is applied first. Besides the numbers, the tests
 * follow the flags that describe a matrix, because operations use them to pick shortcuts and have
 * to clear those that no longer hold. Bits outside that description, such as 0x100, are used to
 * see which operations carry them along.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/vector_expect.h"

namespace {

using test::TakeFault;

constexpr float kMatrixTol = 1e-5f;

using test::ExpectVec;

RwXformMatrix Make(RwVec3 right, RwVec3 up, RwVec3 at, RwVec3 pos, uint32_t flags) {
    // Zeroes the fields not set below, so whole matrices can be compared with memcmp.
    RwXformMatrix m{};
    m.right = right;
    m.up = up;
    m.at = at;
    m.pos = pos;
    m.flags = flags;
    return m;
}

class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }
};

TEST_F(MatrixTest, CreatedMatricesAreFlaggedIdentity) {
    RwXformMatrix* m = RwXformMatrix_Create();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags, RW_MATRIX_IDENTITY | RW_MATRIX_ORTHONORMAL);
    // Exactly zero, since a new matrix is set to identity and not computed.
    EXPECT_EQ(RwXformMatrix_IdentityError(m), 0.0f);
    EXPECT_EQ(RwXformMatrix_Destroy(m), 1);
}

TEST_F(MatrixTest, MultiplyTakesIdentityShortcutsAndAndsFlags) {
    const RwXformMatrix identity = RwXformMatrix_Identity();
    // Stale flags on b are copied as they are.
    const RwXformMatrix b = Make({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 2, 3}, 0x3 | 0x100);
    RwXformMatrix out;
    // An operand flagged as identity makes the product a plain copy of the other one. Here b is
    // flagged 0x3 though its axes have length 2, and that must come through unchanged.
    RwXformMatrix_Multiply(&out, &identity, &b);
    EXPECT_EQ(std::memcmp(&out, &b, sizeof out), 0);
    RwXformMatrix_Multiply(&out, &b, &identity);
    EXPECT_EQ(std::memcmp(&out, &b, sizeof out), 0);

    // (1, 0, 0) through a (rotate z by 90, move x 1) then b (move y 5).
    const RwXformMatrix a = Make({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0x3 | 0x400);
    const RwXformMatrix c = Make({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 5, 0}, 0x3 | 0x800);
    RwXformMatrix_Multiply(&out, &a, &c);
    // The flags are combined with AND: 0x403 & 0x803 leaves 0x3, so the private bits 0x400 and
    // 0x800 drop out.
    EXPECT_EQ(out.flags, 0x3u);
    ExpectVec(out.right, 0, 1, 0, kMatrixTol);
    ExpectVec(out.up, -1, 0, 0, kMatrixTol);
    ExpectVec(out.pos, 1, 5, 0, kMatrixTol);
}

TEST_F(MatrixTest, RotateNinetyDegreesAboutZ) {
    RwXformMatrix m = RwXformMatrix_Identity();
    const RwVec3 axis{0, 0, 5};  // normalised on the way in
    ASSERT_EQ(RwXformMatrix_Rotate(&m, &axis, 90.0f, RW_COMBINE_REPLACE), &m);
    ExpectVec(m.right, 0, 1, 0, kMatrixTol);
    ExpectVec(m.up, -1, 0, 0, kMatrixTol);
    ExpectVec(m.at, 0, 0, 1, kMatrixTol);
    // The identity flag is gone, while a pure rotation keeps its axes orthonormal.
    EXPECT_EQ(m.flags, RW_MATRIX_ORTHONORMAL);

    // Post-rotating a translation turns its position; the old flags limit the new ones.
    RwXformMatrix moved = Make({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0x1);
    RwXformMatrix_Rotate(&moved, &axis, 90.0f, RW_COMBINE_POST);
    ExpectVec(moved.pos, 0, 1, 0, kMatrixTol);
    // The rotation brings 0x3 and the matrix had 0x1, and their AND is 0x1.
    EXPECT_EQ(moved.flags, 0x1u);
    // Pre-rotating keeps the position.
    moved = Make({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0x3);
    RwXformMatrix_Rotate(&moved, &axis, 90.0f, RW_COMBINE_PRE);
    ExpectVec(moved.pos, 1, 0, 0, kMatrixTol);
    ExpectVec(moved.right, 0, 1, 0, kMatrixTol);
}

TEST_F(MatrixTest, BadCombineModesLeaveTheMatrixAndRecordTheFault) {
    const RwVec3 v{1, 2, 3};
    const RwXformMatrix other = Make({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {}, 0);
    // Wrapping the operations in one signature lets the same checks run on each of them.
    const std::function<RwXformMatrix*(RwXformMatrix*, int32_t)> ops[] = {
        [&](RwXformMatrix* m, int32_t c) { return RwXformMatrix_Translate(m, &v, c); },
        [&](RwXformMatrix* m, int32_t c) { return RwXformMatrix_Scale(m, &v, c); },
        [&](RwXformMatrix* m, int32_t c) { return RwXformMatrix_Rotate(m, &v, 30.0f, c); },
        [&](RwXformMatrix* m, int32_t c) { return RwXformMatrix_Transform(m, &other, c); },
    };
    // Both values lie just outside the combine modes, one above and one below.
    for (int32_t combine : {3, -1}) {
        for (const auto& op : ops) {
            // The elements are distinct and non-zero, so a partial write would be noticed.
            RwXformMatrix m = Make({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, 0x20003);
            const RwXformMatrix before = m;
            EXPECT_EQ(op(&m, combine), nullptr);
            EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
            // Taking the fault each time clears the record, so each operation has to record its
            // own.
            const RwFault fault = TakeFault();
            EXPECT_EQ(fault.owner, 0u);
            EXPECT_EQ(fault.code, RW_ERR_BAD_VALUE);
        }
    }
}

TEST_F(MatrixTest, ScaleAndTranslateModes) {
    const RwVec3 s{2, 3, 4};
    RwXformMatrix m = Make({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 1, 1}, 0x20003 | 0x100);
    // Scaling first multiplies whole axes: right by 2, up by 3. The position is left alone.
    RwXformMatrix_Scale(&m, &s, RW_COMBINE_PRE);
    ExpectVec(m.right, 0, 2, 0, kMatrixTol);
    ExpectVec(m.up, -3, 0, 0, kMatrixTol);
    ExpectVec(m.pos, 1, 1, 1, kMatrixTol);
    // Scaled axes are no longer of unit length, so the identity and orthonormal flags go and 0x100
    // stays.
    EXPECT_EQ(m.flags, 0x100u);

    // Scaling afterwards multiplies by component instead, so right (0, 2, 0) becomes (0, 6, 0) and
    // the position is scaled too.
    RwXformMatrix_Scale(&m, &s, RW_COMBINE_POST);
    ExpectVec(m.right, 0, 6, 0, kMatrixTol);
    ExpectVec(m.pos, 2, 3, 4, kMatrixTol);

    const RwVec3 t{1, 0, 0};
    m = Make({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0x20003);
    RwXformMatrix_Translate(&m, &t, RW_COMBINE_PRE);  // along the matrix's own right axis
    ExpectVec(m.pos, 0, 1, 0, kMatrixTol);
    // A translation leaves the axes as they were, so just the identity bit 0x20000 is cleared.
    EXPECT_EQ(m.flags, 0x3u);
    // Applied afterwards, the offset is added in the outer space: (0, 1, 0) + (1, 0, 0).
    RwXformMatrix_Translate(&m, &t, RW_COMBINE_POST);
    ExpectVec(m.pos, 1, 1, 0, kMatrixTol);

    m.flags = 0x100;
    RwXformMatrix_Translate(&m, &t, RW_COMBINE_REPLACE);
    ExpectVec(m.right, 1, 0, 0, kMatrixTol);
    ExpectVec(m.pos, 1, 0, 0, kMatrixTol);
    // Replacing rebuilds the axes, so the orthonormal bits are set again and 0x100 is kept.
    EXPECT_EQ(m.flags, 0x103u);
}

TEST_F(MatrixTest, UpdateFlagsUsesTheTolerances) {
    RwXformMatrix m = Make({1.01f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.05f, 0, 0}, 0x100);
    // Null selects the default tolerances, which accept an axis of length 1.01 and a position 0.05
    // from the origin as identity.
    RwXformMatrix_UpdateFlags(&m, nullptr);
    EXPECT_EQ(m.flags, 0x100u | 0x20003u);

    m.right = {2, 0, 0};
    RwXformMatrix_UpdateFlags(&m, nullptr);
    // With right at length 2 the axes are still perpendicular but not of unit length, so one bit
    // is left.
    EXPECT_EQ(m.flags, 0x100u | RW_MATRIX_ORTHOGONAL);

    const RwXformMatrixTolerance loose{10.0f, 10.0f, 10.0f};
    RwXformMatrix_UpdateFlags(&m, &loose);
    EXPECT_EQ(m.flags, 0x100u | 0x20003u);

    // Clears the descriptive flags after a direct edit, so later operations take no shortcut on
    // stale ones.
    RwXformMatrix_MarkChanged(&m);
    EXPECT_EQ(m.flags, 0x100u);
}

TEST_F(MatrixTest, OrthonormaliseRebuildsTheZeroRightAxis) {
    RwXformMatrix m = Make({0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {4, 5, 6}, 0x20000 | 0x100);
    // Output and input are the same matrix, so the source axes must be read before they are
    // overwritten. The lost axis comes from up x at = (1, 0, 0).
    RwXformMatrix_Orthonormalise(&m, &m);
    ExpectVec(m.right, 1, 0, 0, 1e-3f);
    ExpectVec(m.up, 0, 1, 0, 1e-3f);
    ExpectVec(m.at, 0, 0, 1, 1e-3f);
    // The position is copied, not computed, hence the zero tolerance.
    ExpectVec(m.pos, 4, 5, 6, 0);
    EXPECT_EQ(m.flags, 0x103u);
}

TEST_F(MatrixTest, OrthonormaliseKeepsTheMostPerpendicularPair) {
    // up and at are exactly perpendicular; right leans into both and is rebuilt.
    RwXformMatrix in = Make({1, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, 1}, {}, 0);
    RwXformMatrix out{};
    RwXformMatrix_Orthonormalise(&out, &in);
    ExpectVec(out.right, 1, 0, 0, 1e-3f);
    ExpectVec(out.up, 0, 1, 0, 1e-3f);
    ExpectVec(out.at, 0, 0, 1, 1e-3f);

    // A tie between at.up and at.right keeps at and right: up is rebuilt.
    in = Make({1, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, {}, 0);
    // Right is scaled to unit length by 1 / sqrt(1.25) = 0.894427, and up becomes at x right.
    RwXformMatrix_Orthonormalise(&out, &in);
    ExpectVec(out.right, 0.894427f, 0.447214f, 0, 1e-3f);
    ExpectVec(out.up, -0.447214f, 0.894427f, 0, 1e-3f);

    // right and up are perpendicular, at leans: at is rebuilt from right x up.
    in = Make({1, 0, 0}, {0, 1, 0}, {0.3f, 0.2f, 1}, {}, 0);
    RwXformMatrix_Orthonormalise(&out, &in);
    ExpectVec(out.at, 0, 0, 1, 1e-3f);
    EXPECT_LT(RwXformMatrix_NormalError(&out), 1e-5f);
    EXPECT_LT(RwXformMatrix_OrthogonalError(&out), 1e-5f);
}

TEST_F(MatrixTest, InvertOrthonormalAndGeneral) {
    const RwVec3 axis{0, 0, 1};
    RwXformMatrix rotation = RwXformMatrix_Identity();
    RwXformMatrix_Rotate(&rotation, &axis, 90.0f, RW_COMBINE_REPLACE);
    // Setting the position directly leaves the orthonormal flag from Rotate in place, and that
    // flag selects the inverse for orthonormal matrices.
    rotation.pos = {1, 2, 3};
    RwXformMatrix inverse;
    RwXformMatrix_Invert(&inverse, &rotation);
    EXPECT_EQ(inverse.flags, RW_MATRIX_ORTHONORMAL);
    RwXformMatrix product;
    RwXformMatrix_Multiply(&product, &rotation, &inverse);
    EXPECT_LT(RwXformMatrix_IdentityError(&product), 1e-8f);

    // With no flags set, the general inverse is used. The determinant is 2 * 4 * 8 = 64.
    const RwXformMatrix scaled = Make({2, 0, 0}, {0, 4, 0}, {1, 0, 8}, {1, 2, 3}, 0);
    RwXformMatrix_Invert(&inverse, &scaled);
    EXPECT_EQ(inverse.flags, 0u);
    RwXformMatrix_Multiply(&product, &scaled, &inverse);
    EXPECT_LT(RwXformMatrix_IdentityError(&product), 1e-8f);

    // In place.
    RwXformMatrix copy = scaled;
    // The result must match the separate output bit for bit, so no source element may be
    // overwritten before its last use.
    RwXformMatrix_Invert(&copy, &copy);
    EXPECT_EQ(std::memcmp(&copy, &inverse, sizeof copy), 0);
}

TEST_F(MatrixTest, SingularInverseIsTheUndividedAdjugate) {
    // Up is twice right, so the determinant is 1 * 4 - 2 * 2 = 0 and there is nothing to divide
    // by.
    const RwXformMatrix singular = Make({1, 2, 0}, {2, 4, 0}, {0, 0, 1}, {1, 1, 1}, 0);
    EXPECT_EQ(RwXformMatrix_Determinant(&singular), 0.0f);
    RwXformMatrix out;
    RwXformMatrix_Invert(&out, &singular);
    ExpectVec(out.right, 4, -2, 0, 0);
    ExpectVec(out.up, -2, 1, 0, 0);
    ExpectVec(out.at, 0, 0, 0, 0);
    // The negated position times the adjugate: x is -(4 - 2) = -2 and y is -(-2 + 1) = 1.
    ExpectVec(out.pos, -2, 1, 0, 0);
    EXPECT_EQ(out.flags, 0u);
}

TEST_F(MatrixTest, TransformPreAndPost) {
    const RwXformMatrix move = Make({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0x3);
    const RwXformMatrix turn = Make({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0x3);
    RwXformMatrix m = move;
    RwXformMatrix_Transform(&m, &turn, RW_COMBINE_POST);  // move, then turn
    // The turn acts on the position already moved, taking (1, 0, 0) to (0, 1, 0).
    ExpectVec(m.pos, 0, 1, 0, kMatrixTol);
    m = move;
    RwXformMatrix_Transform(&m, &turn, RW_COMBINE_PRE);  // turn, then move
    // The turn happens about the origin before the move, so the position is unaffected.
    ExpectVec(m.pos, 1, 0, 0, kMatrixTol);
    RwXformMatrix_Transform(&m, &turn, RW_COMBINE_REPLACE);
    // Replacing copies the whole matrix, flags included.
    EXPECT_EQ(std::memcmp(&m, &turn, sizeof m), 0);
}

}  // namespace
