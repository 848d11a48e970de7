// The inverse's two paths and its failure, the builders' flag words, the
// random fraction's ends and the vector helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/scene/matrix_helpers.h"
#include "framework/scene/random_unit.h"
#include "framework/scene/vec3_helpers.h"
#include "tests/support/vector_expect.h"

namespace {

using test::ExpectVec;

// p.x right + p.y up + p.z at + pos, without the engine's transform module.
RwVec3 Transform(const RwVec3& p, const RwXformMatrix& m) {
    return RwVec3_Add(RwVec3_Add(RwVec3_Scale(m.right, p.x), RwVec3_Scale(m.up, p.y)),
                      RwVec3_Add(RwVec3_Scale(m.at, p.z), m.pos));
}

// Value-initialised, so flags start at 0 and a test that needs a flag word sets it afterwards.
RwXformMatrix Axes(RwVec3 right, RwVec3 up, RwVec3 at, RwVec3 pos) {
    RwXformMatrix m{};
    m.right = right;
    m.up = up;
    m.at = at;
    m.pos = pos;
    return m;
}

TEST(MatrixInvert, RotationTakesTheEnginePath) {
    RwXformMatrix rotation;
    MatrixRotationY(&rotation, 0.7f);
    rotation.pos = RwVec3{1.0f, 2.0f, 3.0f};
    RwXformMatrix inverse;
    // The rotation comes in with flags 3, and 3 on the inverse tells the engine path from the
    // elimination, which leaves 0. The inverse of a pure rotation is its transpose, so
    // inverse.right gathers the x components of right, up and at.
    ASSERT_EQ(MatrixInvert(&inverse, &rotation), 1);
    EXPECT_EQ(inverse.flags, 3u);
    ExpectVec(inverse.right, rotation.right.x, rotation.up.x, rotation.at.x, 1e-5f);
    ExpectVec(inverse.at, rotation.right.z, rotation.up.z, rotation.at.z, 1e-5f);
    // Checks the translation part: an inverse has to carry the matrix's own position back to the
    // origin.
    ExpectVec(Transform(rotation.pos, inverse), 0.0f, 0.0f, 0.0f, 1e-5f);
}

TEST(MatrixInvert, UniformScaleTakesTheElimination) {
    RwXformMatrix rotation;
    MatrixRotationZ(&rotation, 0.3f);
    RwXformMatrix scaled = Axes(RwVec3_Scale(rotation.right, 2.0f), RwVec3_Scale(rotation.up, 2.0f),
                                RwVec3_Scale(rotation.at, 2.0f), RwVec3{4.0f, -2.0f, 6.0f});
    // The flag word claims a rotation although the axes have length 2. The inverse still comes
    // back with flags 0, so the word alone does not choose the path. Transposing and dividing by
    // the squared length gives 2/4 = 0.5 times the rotation's components.
    scaled.flags = 3;
    RwXformMatrix inverse;
    ASSERT_EQ(MatrixInvert(&inverse, &scaled), 1);
    EXPECT_EQ(inverse.flags, 0u);
    ExpectVec(inverse.right, 0.5f * rotation.right.x, 0.5f * rotation.up.x, 0.5f * rotation.at.x,
              1e-5f);
    ExpectVec(inverse.up, 0.5f * rotation.right.y, 0.5f * rotation.up.y, 0.5f * rotation.at.y,
              1e-5f);
    ExpectVec(Transform(scaled.pos, inverse), 0.0f, 0.0f, 0.0f, 1e-5f);
}

TEST(MatrixInvert, ZeroAxisFailsWithTheIdentity) {
    const RwXformMatrix singular = Axes({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {5, 5, 5});
    // Filled with nines and all flag bits, so the identity found afterwards must have been written
    // by the failing call and cannot be left over from before.
    RwXformMatrix out = Axes({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    out.flags = 0xFFFFFFFFu;
    EXPECT_EQ(MatrixInvert(&out, &singular), 0);
    EXPECT_EQ(out.flags, 0u);
    ExpectVec(out.right, 1, 0, 0, 1e-5f);
    ExpectVec(out.up, 0, 1, 0, 1e-5f);
    ExpectVec(out.at, 0, 0, 1, 1e-5f);
    ExpectVec(out.pos, 0, 0, 0, 1e-5f);
}

// Right and up trade places, which puts zeros at the head of the diagonal: an elimination has to
// take its first pivot from another row. The swap undoes itself, so the inverse has the same axes,
// and its position is -(1*(0,1,0) + 2*(1,0,0) + 3*(0,0,1)) = (-2, -1, -3).
TEST(MatrixInvert, SwappedAxesAndTheirScaledForm) {
    const RwXformMatrix swapped = Axes({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3});
    RwXformMatrix inverse;
    ASSERT_EQ(MatrixInvert(&inverse, &swapped), 1);
    ExpectVec(inverse.right, 0, 1, 0, 1e-5f);
    ExpectVec(inverse.up, 1, 0, 0, 1e-5f);
    ExpectVec(inverse.pos, -2, -1, -3, 1e-5f);

    // Axes and position are both three times the ones above, so the thirds in the inverse axes
    // cancel the factor in the position and it is again (-2, -1, -3).
    const RwXformMatrix scaled = Axes({0, 3, 0}, {3, 0, 0}, {0, 0, 3}, {3, 6, 9});
    ASSERT_EQ(MatrixInvert(&inverse, &scaled), 1);
    EXPECT_EQ(inverse.flags, 0u);
    const float third = 1.0f / 3.0f;
    // Compared exactly, unlike the positions: the elimination has to yield the float nearest to a
    // third and true zeros, with no rounding left over from the row steps.
    EXPECT_EQ(inverse.right.x, 0.0f);
    EXPECT_EQ(inverse.right.y, third);
    EXPECT_EQ(inverse.up.x, third);
    EXPECT_EQ(inverse.up.y, 0.0f);
    EXPECT_EQ(inverse.at.z, third);
    ExpectVec(inverse.pos, -2, -1, -3, 1e-5f);
}

TEST(MatrixBuilders, FlagWords) {
    RwXformMatrix m = Axes({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 1});
    m.flags = 0x40000u;
    MatrixSetIdentity(&m);
    // 0x40000 was there before the call and 0x20003 comes on top of it.
    EXPECT_EQ(m.flags, 0x60003u);
    ExpectVec(m.right, 1, 0, 0, 1e-5f);
    ExpectVec(m.pos, 0, 0, 0, 1e-5f);

    const RwVec3 p{1, 2, 3};
    // Goes on with the same m, so the word entering is 0x60003: setting a translation takes
    // 0x20003 away again and leaves 0x40000.
    MatrixSetTranslation(&m, &p);
    EXPECT_EQ(m.flags, 0x40000u);
    ExpectVec(m.pos, 1, 2, 3, 1e-5f);

    RwXformMatrix t;
    MatrixTranslation(&t, &p);
    EXPECT_EQ(t.flags, 0u);
    ExpectVec(t.up, 0, 1, 0, 1e-5f);

    RwXformMatrix r;
    for (auto* build : {MatrixRotationX, MatrixRotationY, MatrixRotationZ}) {
        // All bits set beforehand, so a result of exactly 3 means the builder replaces the word
        // and does not merely add bits to it.
        r.flags = 0xFFFFFFFFu;
        build(&r, 1.0f);
        EXPECT_EQ(r.flags, 3u);
        EXPECT_NEAR(RwVec3_Dot(r.right, r.right) + RwVec3_Dot(r.up, r.up) + RwVec3_Dot(r.at, r.at),
                    3.0f, 1e-5f);
    }
    MatrixRotationX(&r, 0.5f);
    // The signs fix the sense of a positive angle: about X, up leans towards +z; about Z, it leans
    // towards -x.
    ExpectVec(r.up, 0, std::cos(0.5f), std::sin(0.5f), 1e-5f);
    MatrixRotationZ(&r, 0.5f);
    ExpectVec(r.up, -std::sin(0.5f), std::cos(0.5f), 0, 1e-5f);
}

TEST(MatrixBuilders, RotationAxisFormula) {
    RwXformMatrix r;
    r.pos = {5, 5, 5};
    r.flags = 0xFFFFFFFFu;
    const RwVec3 longZ{0, 0, 2};  // made unit first
    MatrixRotationAxis(&r, &longZ, 0.5f);
    EXPECT_EQ(r.flags, 3u);
    ExpectVec(r.pos, 0, 0, 0, 1e-5f);
    RwXformMatrix z;
    // The axis builder turns the opposite way from the single-axis builders: 0.5 about +z equals
    // MatrixRotationZ of -0.5. Callers that swap one for the other have to negate the angle.
    MatrixRotationZ(&z, -0.5f);
    ExpectVec(r.right, z.right.x, z.right.y, z.right.z, 1e-5f);
    ExpectVec(r.up, z.up.x, z.up.y, z.up.z, 1e-5f);

    // A third of a turn about the diagonal cycles the axes; the axis stays.
    const RwVec3 diagonal{1, 1, 1};
    MatrixRotationAxis(&r, &diagonal, 2.0943952f);
    // The angle is 2*pi/3. In the builder's sense x goes to z and z to y; the other sense would
    // send x to y.
    ExpectVec(Transform({1, 0, 0}, r), 0, 0, 1, 1e-5f);
    ExpectVec(Transform({0, 0, 1}, r), 0, 1, 0, 1e-5f);
    ExpectVec(Transform(diagonal, r), 1, 1, 1, 1e-5f);
}

TEST(RandomUnit, BothEndsComeOut) {
    // High bits are set and the result is still 0, while low halves of 0xFFFF give 1 below: the
    // results follow the low 16 bits. The upper end is included, so a caller who scales by n and
    // truncates can get n itself.
    EXPECT_EQ(RandomUnitFromBits(0x12340000u), 0.0f);
    EXPECT_EQ(RandomUnitFromBits(0x7FFFFFFFu), 1.0f);
    EXPECT_EQ(RandomUnitFromBits(0xFFFFu), 1.0f);
}

TEST(Vec3Helpers, Arithmetic) {
    RwVec3 a{1, 2, 3}, b{4, 5, 6}, out;
    ExpectVec(*Vec3AddTo(&out, &a, &b), 5, 7, 9, 1e-5f);
    ExpectVec(*Vec3SubTo(&out, &a, &b), -3, -3, -3, 1e-5f);
    ExpectVec(*Vec3ScalarMulTo(&out, 2.0f, &a), 2, 4, 6, 1e-5f);
    // a x b = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3); swapped operands would flip the
    // signs.
    ExpectVec(*Vec3Cross(&a, &b, &out), -3, 6, -3, 1e-5f);
    EXPECT_EQ(Vec3LengthSquared(&a), 14.0f);
    ExpectVec(*Vec3Add(&a, &b), 5, 7, 9, 1e-5f);
    // Half of b alone, (4, 5, 6) * 0.5: what a held before does not enter the result.
    ExpectVec(*Vec3SetScaled(&a, &b, 0.5f), 2, 2.5f, 3, 1e-5f);
    ExpectVec(*Vec3ScaleTo(&out, &b, -1.0f), -4, -5, -6, 1e-5f);
    // Gives 8, 10, 12 only if b is still (4, 5, 6), so this also shows that Vec3ScaleTo left its
    // source as it was.
    ExpectVec(*Vec3Scale(&b, 2.0f), 8, 10, 12, 1e-5f);
}

}  // namespace
