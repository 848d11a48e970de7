#pragma once
// Material effects (plug-in 0x120): a material may carry bump mapping, an
// environment map, both, a second texture layer, a texture-coordinate
// transform, or a transform with a second layer. Each effect fills up to two
// slots of the material's RpMatEffect record. Drawables and world sectors
// carry a flag set once they use the effects pipelines.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RpDrawable;
struct RpSurfaceMat;
struct RpWorldSector;
struct RwTex;
struct RwXform;
struct RwXformMatrix;

enum : uint32_t {
    RP_MATFX_NONE = 0,
    RP_MATFX_BUMP = 1,
    RP_MATFX_ENV = 2,
    RP_MATFX_BUMP_ENV = 3,
    RP_MATFX_DUAL = 4,
    RP_MATFX_UV = 5,
    RP_MATFX_UV_DUAL = 6,
};

// Slot kinds.
enum : uint32_t {
    RP_MATFX_SLOT_NONE = 0,
    RP_MATFX_SLOT_BUMP = 1,
    RP_MATFX_SLOT_ENV = 2,
    RP_MATFX_SLOT_DUAL = 4,
    RP_MATFX_SLOT_UV = 5,
};

struct RpMatEffectBump {
    RwXform* frame;     // light frame
    RwTex* bumped;      // the built bump-mapped texture (counted)
    RwTex* source;      // the bump texture it was built from (counted)
    float coefficient;  // held negated
    float texelStep;    // 1 / width of the bump-mapped texture
};

struct RpMatEffectEnv {
    RwXform* frame;  // orientation of the map
    RwTex* texture;  // counted
    float coefficient;
    uint32_t fbAlpha;
};

struct RpMatEffectDual {
    RwTex* texture;  // counted
    uint32_t srcBlend;
    uint32_t dstBlend;
};

struct RpMatEffectUV {
    RwXformMatrix* base;  // not owned
    RwXformMatrix* second;
};

struct RpMatEffectSlot {
    union {
        RpMatEffectBump bump;
        RpMatEffectEnv env;
        RpMatEffectDual dual;
        RpMatEffectUV uv;
    };
    uint32_t kind;
};

struct RpMatEffect {
    RpMatEffectSlot slots[2];
    uint32_t type;
};

bool RpMatEffect_PluginAttach();

// The material's record, or null.
RpMatEffect* RpMatEffect_Of(const RpSurfaceMat* material);
// The slot of the kind (slot 1 searched first), or null.
RpMatEffectSlot* RpMatEffect_FindSlot(const RpSurfaceMat* material, uint32_t kind);

// Sets the drawable's effects flag and gives it the effects pipeline (a
// skinned drawable the skinned one with effects); the first time only.
RpDrawable* RpMatEffect_EnableDrawable(RpDrawable* drawable);
uint32_t RpMatEffect_GetDrawableFlag(const RpDrawable* drawable);
uint32_t RpMatEffect_GetSectorFlag(const RpWorldSector* sector);

// Null for a type above 6 or when no record can be had.
RpSurfaceMat* RpMatEffect_SetMaterialType(RpSurfaceMat* material, uint32_t type);
uint32_t RpMatEffect_GetMaterialType(const RpSurfaceMat* material);

// Slot setters and getters answer null or 0 and change nothing when the
// material's type lacks the slot.
RpSurfaceMat* RpMatEffect_SetEnvMap(RpSurfaceMat* material, RwTex* texture, RwXform* frame,
                                    uint32_t fbAlpha, float coefficient);
RpSurfaceMat* RpMatEffect_SetEnvTexture(RpSurfaceMat* material, RwTex* texture);
RwTex* RpMatEffect_GetEnvTexture(const RpSurfaceMat* material);
RwXform* RpMatEffect_GetEnvFrame(const RpSurfaceMat* material);
uint32_t RpMatEffect_GetEnvFbAlpha(const RpSurfaceMat* material);
float RpMatEffect_GetEnvCoefficient(const RpSurfaceMat* material);

// Keeps the bump texture and finds (by interleaved name, in the current
// texture set) or builds the bump-mapped texture. Null when the build fails.
RpSurfaceMat* RpMatEffect_SetBumpTexture(RpSurfaceMat* material, RwTex* texture);
RpSurfaceMat* RpMatEffect_SetBumpFrame(RpSurfaceMat* material, RwXform* frame);
RwTex* RpMatEffect_GetBumpTexture(const RpSurfaceMat* material);
RwTex* RpMatEffect_GetBumpSource(const RpSurfaceMat* material);
RwXform* RpMatEffect_GetBumpFrame(const RpSurfaceMat* material);
float RpMatEffect_GetBumpCoefficient(const RpSurfaceMat* material);

RpSurfaceMat* RpMatEffect_SetDualBlend(RpSurfaceMat* material, uint32_t source,
                                       uint32_t destination);
RwTex* RpMatEffect_GetDualTexture(const RpSurfaceMat* material);
// Outs untouched without a dual slot.
void RpMatEffect_GetDualBlend(const RpSurfaceMat* material, uint32_t* source,
                              uint32_t* destination);

RpSurfaceMat* RpMatEffect_SetUVMatrices(RpSurfaceMat* material, RwXformMatrix* base,
                                        RwXformMatrix* second);
