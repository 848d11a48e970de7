/*
 * Checks the matrix and vector helpers against products worked out by hand. Vectors are rows, so
 * translation sits in the bottom row and the left matrix of a product acts first. The helpers
 * return their output pointer, and the tests pass outputs that are also inputs, which works only
 * if results are not written over operands still to be read.
 */
#include "platform/d3dx/d3dx_math.h"

#include <gtest/gtest.h>

namespace {

using d3dx::D3DXMATRIX;
using d3dx::D3DXVECTOR3;

// Gives every element its own value, start + r * 4 + c, so a mixed-up row or column changes the
// result.
D3DXMATRIX Counting(float start) {
    D3DXMATRIX m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = start + static_cast<float>(r * 4 + c);
    return m;
}

// Translation(0, 0, 0) is the identity, which other tests use as a starting point.
D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void ExpectMatrix(const D3DXMATRIX& actual, const float (&expected)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(actual.m[r][c], expected[r][c]) << r << "," << c;
}

TEST(D3DXMatrixMultiply, RowTimesColumnWithAliasedOutput) {
    // [0..15] x [16..31], computed by hand.
    const float expected[4][4] = {
        {152, 158, 164, 170}, {504, 526, 548, 570}, {856, 894, 932, 970}, {1208, 1262, 1316, 1370}};
    // The first element is 0 * 16 + 1 * 20 + 2 * 24 + 3 * 28 = 152.
    D3DXMATRIX a = Counting(0), b = Counting(16), out;
    EXPECT_EQ(d3dx::D3DXMatrixMultiply(&out, &a, &b), &out);
    ExpectMatrix(out, expected);
    EXPECT_EQ(d3dx::D3DXMatrixMultiply(&a, &a, &b), &a);
    ExpectMatrix(a, expected);
    b = Counting(16);
    // A fresh left operand is needed because a now holds the product.
    D3DXMATRIX left = Counting(0);
    d3dx::D3DXMatrixMultiply(&b, &left, &b);
    ExpectMatrix(b, expected);
}

TEST(D3DXMatrixMultiply, AppliesLeftMatrixFirst) {
    // Scale by 2, then move by (1, 0, 0): the row vector (1, 0, 0, 1) lands on (3, 0, 0).
    D3DXMATRIX scale = Translation(0, 0, 0);
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 2.0f;
    const D3DXMATRIX move = Translation(1, 0, 0);
    D3DXMATRIX both;
    d3dx::D3DXMatrixMultiply(&both, &scale, &move);
    // Only x is computed: 1 * 2 + 1 = 3. The opposite order would move first and give (1 + 1) * 2
    // = 4.
    EXPECT_FLOAT_EQ(1 * both.m[0][0] + both.m[3][0], 3.0f);
}

TEST(D3DXMatrixTranspose, SwapsRowsAndColumnsInPlace) {
    D3DXMATRIX m = Counting(0);
    EXPECT_EQ(d3dx::D3DXMatrixTranspose(&m, &m), &m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], static_cast<float>(c * 4 + r));
}

TEST(D3DXVec3TransformNormal, UsesUpperThreeByThreeOnly) {
    D3DXMATRIX m = Translation(10, 20, 30);
    // x becomes 2 * -1 = -2 and y becomes 1 * 1 = 1. If the translation were applied, the result
    // would be (8, 21, 33).
    m.m[0][0] = 0.0f;  // rotate 90 degrees about z: x -> y, y -> -x
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f;
    m.m[1][1] = 0.0f;
    D3DXVECTOR3 v = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(d3dx::D3DXVec3TransformNormal(&v, &v, &m), &v);
    EXPECT_FLOAT_EQ(v.x, -2.0f);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
}

TEST(D3DXMath, NullArgumentsAnswerNull) {
    D3DXMATRIX m = Counting(0);
    D3DXVECTOR3 v{};
    // One pointer is null in each call, so each check stands by itself.
    EXPECT_EQ(d3dx::D3DXMatrixMultiply(nullptr, &m, &m), nullptr);
    EXPECT_EQ(d3dx::D3DXMatrixMultiply(&m, nullptr, &m), nullptr);
    EXPECT_EQ(d3dx::D3DXMatrixTranspose(&m, nullptr), nullptr);
    EXPECT_EQ(d3dx::D3DXVec3TransformNormal(&v, &v, nullptr), nullptr);
}

}  // namespace
