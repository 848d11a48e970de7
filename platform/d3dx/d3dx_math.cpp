/*
 * Multiplies and transposes 4x4 matrices and transforms direction vectors. The functions share no
 * state; each checks its pointers, computes from unmodified inputs and returns the output pointer
 * so that calls can be nested.
 */
#include "platform/d3dx/d3dx_math.h"

namespace d3dx {

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    // Built apart from out, since writing in place would overwrite entries of a or b that later
    // sums still read.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product.m[row][column] =
                a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    if (out == nullptr || m == nullptr) return nullptr;
    D3DXMATRIX transposed;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) transposed.m[row][column] = m->m[column][row];
    }
    *out = transposed;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    if (out == nullptr || v == nullptr || m == nullptr) return nullptr;
    const D3DXVECTOR3 in = *v;
    // Row 3, the translation, is not read. The result is not normalised: a matrix scaling by 2
    // doubles the length.
    out->x = in.x * m->m[0][0] + in.y * m->m[1][0] + in.z * m->m[2][0];
    out->y = in.x * m->m[0][1] + in.y * m->m[1][1] + in.z * m->m[2][1];
    out->z = in.x * m->m[0][2] + in.y * m->m[1][2] + in.z * m->m[2][2];
    return out;
}

}  // namespace d3dx
