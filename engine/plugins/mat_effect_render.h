#pragma once
// Drawing materials with effects on the Direct3D 9 device: the effects
// drawable and sector pipelines (the driver's default ones with the instance
// and render steps replaced), the device facts they draw by, and the six
// ps_1_1 programs used when the device has pixel shaders.

#include <cstdint>

#include "engine/core/resource_arena.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_shader_key.h"
#include "platform/d3d9/d3d9.h"

struct RpDrawable;
struct RpSurfaceMat;
struct RpWorldSector;
struct RwRenderPipe;

inline constexpr uint32_t RP_MATFX_PIXEL_SHADERS = 6;

struct RpMatEffectDevice {
    uint32_t stages;
    bool multiTexture;
    bool multiplyAdd;
    bool modulate2x;
    bool validateModulate2x;  // the modulate-2x dual set-up is still to be validated
    bool validateFullEnv;     // the full-strength single-pass environment likewise
    bool fullEnvUsable;       // cleared for good when that set-up fails validation
    bool pixelShaders;
    d3d9::IDirect3DPixelShader9* shaders[RP_MATFX_PIXEL_SHADERS];  // programs 1 to 6
};

// Both pipelines, the facts and (with ps_1_1 or more) the six shaders; 0
// when one cannot be made (nothing left made).
int RpMatEffect_CreatePipelines();
int RpMatEffect_DestroyPipelines();
const RpMatEffectDevice* RpMatEffect_GetDevice();

RwRenderPipe* RpMatEffect_GetDrawablePipeline();
RwRenderPipe* RpMatEffect_GetSectorPipeline();
RpDrawable* RpMatEffect_GiveDrawablePipeline(RpDrawable* drawable);
RpWorldSector* RpMatEffect_GiveSectorPipeline(RpWorldSector* sector);

// Effect type 1 or 3.
int RpMatEffect_HasBump(const RpSurfaceMat* material);

// The skinned pipeline's shader steps with effects: the key completed with
// the material's effect mode (context: the mesh) and its shader; then the
// mesh drawn by its effect.
d3d9::IDirect3DVertexShader9* RpMatEffect_CompleteShaderKey(void* context, RwDxShaderKey* key,
                                                            RwDxShaderInfo* info);
void RpMatEffect_DrawShaderMeshes(RwDxInstanceSet* instance, RwDxMeshInstance* mesh,
                                  RwDxShaderKey key);

// The effects render callback (objectType RW_DX_OBJECT_DRAWABLE or
// RW_DX_OBJECT_SECTOR; flags the geometry's or world's format flags).
void RpMatEffect_Render(RwResEntry* entry, void* object, int32_t objectType, uint32_t flags);
