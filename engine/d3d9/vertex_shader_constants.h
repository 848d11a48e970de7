#pragma once
// The constants the generated vertex shaders read, for one object at a time:
// the world matrix and what derives from it, the light blocks gathered from
// the object's world (which also set the light counts of the shader key),
// and the material colour, fog and effect registers.
//
// For one drawable: SetWorld, GetWorldViewProj into c0-c3, CollectLights
// from c4, upload c0 to the end, get the shader; then per material
// ScaleColours, SetMaterialColour, SetFog and the effect uploads.

#include <cstdint>

#include "engine/d3d9/vertex_shader_key.h"
#include "platform/d3d9/d3d9.h"

struct RwColour32;
struct RwVec3;
struct RwXform;
struct RwXformMatrix;

struct RwDxFloat4 {
    float x;
    float y;
    float z;
    float w;
};

// The most registers RwDxShaderGen_CollectLights writes: the ambient colour
// and 15 lights of each kind.
inline constexpr uint32_t RW_DX_LIGHT_CONSTANTS =
    1 + 2 * RW_DX_MAX_LIGHTS + 4 + 2 * RW_DX_MAX_LIGHTS + 4 + 4 * RW_DX_MAX_LIGHTS;

// The object's world matrix; null (or a matrix flagged identity) means the
// object's space is world space. The derived matrices are forgotten.
void RwDxShaderConst_SetWorld(const RwXformMatrix* matrix);
// At every camera begin-update: the view or projection may have changed.
void RwDxShaderConst_ForgetViewProj();
// Transposed world x view x projection (view x projection without a world).
void RwDxShaderConst_GetWorldViewProj(d3d9::D3DMATRIX* out);

// Rows right, up, at, position with the fourth column (0, 0, 0, 1).
d3d9::D3DMATRIX RwDxShaderConst_MatrixOf(const RwXformMatrix* matrix);
// Identity without a world.
void RwDxShaderConst_GetWorld(d3d9::D3DMATRIX* out);
void RwDxShaderConst_GetInverseWorld(d3d9::D3DMATRIX* out);
void RwDxShaderConst_GetOrthonormalWorld(d3d9::D3DMATRIX* out);
// World space into the object's space.
void RwDxShaderConst_ToObjectDirection(const RwVec3* direction, RwVec3* out);
void RwDxShaderConst_ToObjectPosition(const RwVec3* point, RwVec3* out);
void RwDxShaderConst_ToObjectRadius(float radius, float* out);

// Writes c4 onward for the object (objectType RW_DX_OBJECT_DRAWABLE or
// RW_DX_OBJECT_SECTOR) and the light counts of the key; answers one past
// the last register written. Room for RW_DX_LIGHT_CONSTANTS registers.
RwDxFloat4* RwDxShaderGen_CollectLights(void* object, int32_t objectType, RwDxFloat4* constants,
                                        RwDxShaderKey* key);
// Scales the ambient colour in c4 and every light colour laid out by the
// key's counts, then uploads from c4 to the end of the lights; 1 when the
// upload succeeded.
int RwDxShaderConst_ScaleColours(RwDxFloat4* constants, RwDxShaderKey key, float ambient,
                                 float diffuse);

// Each does nothing when the shader has no register for it.
void RwDxShaderConst_SetMaterialColour(const RwColour32* colour, const RwDxShaderInfo* info);
void RwDxShaderConst_SetFog(RwDxShaderKey key, const RwDxShaderInfo* info);
// Effect modes 6 and 7: the matrix's first two columns.
void RwDxShaderGen_UploadTexTransform(const RwXformMatrix* matrix, const RwDxShaderInfo* info);
// Effect modes 2 and 3 (sphere maps, seen from the frame or else the
// camera), 10 and 11 (reflections of the camera).
void RwDxShaderConst_SetEnvironment(RwXform* frame, const RwDxShaderInfo* info, RwDxShaderKey key);
// Effect modes 1 and 11: normals into the frame's x and y, scaled; null
// frame: the current camera's.
void RwDxShaderConst_SetProjection(RwXform* frame, float scale, const RwDxShaderInfo* info);

// Uploads count registers from first; 0 for RW_DX_NO_REGISTER or a refused
// upload.
int RwDxShaderConst_Upload(uint32_t first, const RwDxFloat4* registers, uint32_t count);
