#pragma once
// The two skinned pipelines, plain and with material effects: one node each,
// both named "nodeD3D9SkinAtomicAllInOne.csl" with one body, differing only
// in the seven steps their node keeps in its private data. The skin plug-in
// builds them at the first engine open and hands them to skinned drawables.

#include <cstdint>

#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/d3d9/vertex_shader_key.h"

struct RpDrawable;
struct RwRenderPipe;

inline constexpr const char* RP_SKIN_NODE = "nodeD3D9SkinAtomicAllInOne.csl";
inline constexpr uint32_t RP_SKIN_PIPE_COUNT = 2;

using RpSkinKeyFn = void (*)(void* object, int32_t objectType, RwDxShaderKey* key);
using RpSkinLightsFn = RwDxFloat4* (*)(void* object, int32_t objectType, RwDxFloat4* constants,
                                       RwDxShaderKey* key);
// context: the mesh being drawn (RwDxMeshInstance); the key may be
// completed, and the draw step gets it as completed.
using RpSkinSelectFn = d3d9::IDirect3DVertexShader9* (*)(void* context, RwDxShaderKey* key,
                                                         RwDxShaderInfo* info);
using RpSkinShaderDrawFn = void (*)(RwDxInstanceSet* instance, RwDxMeshInstance* mesh,
                                    RwDxShaderKey key);
using RpSkinEndFn = void (*)(void* object);

// Slots 3 to 7 stay null without the device's shader path.
struct RpSkinPipeCallbacks {
    RwDxRenderFn render;      // fixed function
    RwDxLightingFn lighting;  // sets D3DRS_LIGHTING
    RpSkinKeyFn key;
    RpSkinLightsFn lights;
    RpSkinSelectFn select;
    RpSkinShaderDrawFn draw;
    RpSkinEndFn end;
};

// Bit 1 the plain pipeline (index 0), bit 2 the one with effects (index 1);
// false (nothing left built) when one cannot be built.
bool RpBoneSkin_CreatePipelines(uint32_t mask);
int RpBoneSkin_DestroyPipelines();
// Null for an index not built.
RwRenderPipe* RpBoneSkin_GetPipeline(uint32_t index);
// Index 1 for type 2 (effects), index 0 for every other type.
RpDrawable* RpBoneSkin_SetDrawablePipeline(RpDrawable* drawable, uint32_t type);

// The skin plug-in's after-read and render-claim callbacks: the pipeline
// type a read drawable gets.
int RpBoneSkin_AfterRead(void* drawable, int32_t offset, int32_t size);
int RpBoneSkin_RenderClaim(void* drawable, int32_t offset, int32_t size, uint32_t type);

// The engine's empty hook.
void RwHook_DoNothing(void* object);
