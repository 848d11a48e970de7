#pragma once
// The render-state shadow: render and texture-stage states are shadowed,
// queued when they change and sent in one pass before each draw; sampler
// states go to the device at once when they differ from its copy. Above it,
// the engine's own render-state interface translates engine values.

#include <cstdint>

#include "engine/core/render_state.h"
#include "platform/d3d9/d3d9.h"

struct RwSurface;
struct RwTex;
struct RwColour32;

// Direct3D level. Out-of-range state, stage, sampler and type numbers are
// ignored. The getters answer the value the device has after the next flush:
// for a state not set since the device's reset, the device's default.
d3d9::D3DRENDERSTATETYPE RwDxStates_SetRender(d3d9::D3DRENDERSTATETYPE state, uint32_t value);
void RwDxStates_GetRender(d3d9::D3DRENDERSTATETYPE state, uint32_t* value);
void RwDxStates_SetStage(uint32_t stage, d3d9::D3DTEXTURESTAGESTATETYPE type, uint32_t value);
void RwDxStates_GetStage(uint32_t stage, d3d9::D3DTEXTURESTAGESTATETYPE type, uint32_t* value);
// A stage's colour, alpha, or both, as one operation of two arguments.
void RwDxStates_SetStageColour(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2);
void RwDxStates_SetStageAlpha(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2);
void RwDxStates_SetStageOp(uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2);
void RwDxStates_SetSampler(uint32_t sampler, d3d9::D3DSAMPLERSTATETYPE type, uint32_t value);
// Sends the queued states that differ from what the device has.
void RwDxStates_Flush();

// The driver block's render-state entries. Set: value carries the engine
// value as an integer, the raster for code 1, and points to a float for
// code 17. Get: out receives an RwSurface* for code 1, a float for code 17
// and a uint32_t otherwise.
int RwDxStates_SetEngineState(RwRenderState code, void* value);
int RwDxStates_GetEngineState(RwRenderState code, void* out);

int RwDxStates_SetStageTexture(RwTex* texture, uint32_t stage);
int RwDxStates_SetStageRaster(RwSurface* raster, uint32_t stage);
RwSurface* RwDxStates_GetStageRaster(uint32_t stage);
int RwDxStates_SetVertexAlpha(int32_t on);
int32_t RwDxStates_GetVertexAlpha();
int RwDxStates_SetSrcBlend(uint32_t blend);
int RwDxStates_SetDestBlend(uint32_t blend);
// Where the anisotropy byte lives in RwTex; 0 when not registered.
void RwDxStates_SetAnisotropyOffset(int32_t offset);

// Surface properties of a material, as the lighting uses them.
struct RwDxSurfaceProps {
    float ambient;
    float specular;
    float diffuse;
};

// Material flags that matter to the device material.
enum : uint32_t {
    RW_DX_MATERIAL_PRELIT = 0x08,
    RW_DX_MATERIAL_MODULATE = 0x40,
};

// The ambient light reaching the object being drawn (red, green, blue, alpha).
struct RwDxAmbientColour {
    float red;
    float green;
    float blue;
    float alpha;
};
extern RwDxAmbientColour RwDxAmbient;

int RwDxStates_SetSurfaceMaterial(const RwDxSurfaceProps* props, const RwColour32* colour,
                                  uint32_t flags);
// A material colour that leaves what it modulates unchanged.
bool RwDxStates_IsOpaqueWhite(const RwColour32& colour);

// At device start, and after every reset.
void RwDxStates_Init();
void RwDxStates_Restore();
