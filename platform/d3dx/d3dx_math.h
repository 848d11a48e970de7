// Matrix helpers of the D3DX library on the device layer's row-major 4x4 matrix:
// points and directions are row vectors multiplied on the left. Output may alias an
// input. Each answers out, or null when an argument is null.
#pragma once

#include "platform/d3d9/d3d9_records.h"

namespace d3dx {

using D3DXMATRIX = d3d9::D3DMATRIX;
using D3DXVECTOR3 = d3d9::D3DVECTOR;

// out = a x b: transforming by out is transforming by a, then by b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// The direction v through the upper 3x3 of m (no translation).
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);

}  // namespace d3dx
