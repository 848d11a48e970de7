#pragma once
// The skinned node's body and its halves: instancing a skinned geometry into
// device streams (with blend weights and bone-register indices when a vertex
// shader blends), rewriting the streams, and the draw through a generated
// vertex shader with the bones as constants.

#include <cstdint>

#include "engine/core/resource_arena.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_shader_key.h"

struct RpBoneSkin;
struct RpBoneTree;
struct RpDrawable;
struct RpGeomData;
struct RpMeshSet;
struct RpSkinPipeCallbacks;
struct RwPipeNode;
struct RwPipeParams;

// One render of a skinned drawable; 0 when it cannot be instanced.
int RpBoneSkin_NodeBody(RwPipeNode* node, const RwPipeParams* params);

// The instance in the resource arena (stored in *slot, owned by owner);
// null when the entry or a stream cannot be made.
RwResEntry* RpBoneSkin_Instance(RpDrawable* drawable, void* owner, RwResEntry** slot,
                                RpMeshSet* meshSet);
// (Re)lays out the streams and declaration; 1, or 0 when an allocation fails.
int RpBoneSkin_BuildStreams(RpDrawable* drawable, RwDxInstanceSet* instance, int32_t rebuild);
// Writes the parts the mask names (RW_DX_ELEMENT_ALL: everything, with the
// weights and bone indices of the device path).
void RpBoneSkin_WriteStreams(RpDrawable* drawable, RwDxInstanceSet* instance,
                             const RpBoneTree* tree, uint32_t mask);

// The skin key callback: texture sets, prelit colours, normals, material
// colour and fog, as the default drawable key.
void RpBoneSkin_ShaderKey(void* drawable, int32_t objectType, RwDxShaderKey* key);
// The device-path draw: constants, bones and every mesh.
void RpBoneSkin_DrawWithShader(const RpSkinPipeCallbacks* callbacks, RpDrawable* drawable,
                               RwDxInstanceSet* instance, RpBoneSkin* skin, const RpBoneTree* tree);
