#pragma once
// The passes of the effects render step, shared by its files: each draws one
// mesh of a bound instance by one effect and restores what it changed.

#include <cstdint>

#include "engine/d3d9/instance_set.h"

struct RpMatEffectSlot;
struct RwTex;
struct RwXform;
struct RwXformMatrix;

struct RpMatEffectMesh {
    RwDxInstanceSet* instance;
    RwDxMeshInstance* mesh;
    void* object;
    int32_t objectType;
    uint32_t flags;     // the geometry's or world's format flags
    uint32_t type;      // the material's effect type
    bool shaderCoords;  // a vertex shader writes every coordinate set
};

enum class RpMatEffectLayer { First, Second };

struct RpMatEffectDevice;
// The facts, for the passes that remember a failed validation.
RpMatEffectDevice* RpMatEffect_GetDeviceState();

void RpMatEffect_DrawMesh(const RpMatEffectMesh& m);
// The UV-transform slot of a type 5 or 6 material, else null.
const RpMatEffectSlot* RpMatEffect_UVSlot(const RpMatEffectMesh& m);
// The matrix as the stage's 2D texture transform; false (nothing set) when
// it is absent or marked identity.
bool RpMatEffect_SetUVTransform(uint32_t stage, const RwXformMatrix* matrix);
// Two different palettised textures cannot be bound at once: the second is
// made true-colour first.
void RpMatEffect_RebuildIfBothPalettised(const RwTex* base, RwTex* texture);
// The material as it is: its texture modulated by the diffuse colour, or the
// colour alone; a UV-transform material's base matrix on stage 0 (without a
// vertex shader).
void RpMatEffect_DrawPlain(const RpMatEffectMesh& m);
void RpMatEffect_DrawEnvPass(const RpMatEffectMesh& m, const RpMatEffectSlot* env,
                             RpMatEffectLayer layer);
void RpMatEffect_DrawDualPass(const RpMatEffectMesh& m, const RpMatEffectSlot* dual);
// The mesh's 44-byte bump vertices (position, normal, colour, base and
// shifted coordinates) for its vertex range, into out.
void RpMatEffect_WriteBumpVertices(const RpMatEffectMesh& m, const RpMatEffectSlot* bump,
                                   void* out);
void RpMatEffect_DrawBumpPass(const RpMatEffectMesh& m, RwTex* bumped, const RpMatEffectSlot* env);

// The passes under a skinned drawable's vertex shader, which writes the
// coordinates: the bump and environment pixel shaders, and the dual pass in
// two passes with a second shader for the second layer.
void RpMatEffect_DrawBumpShaderPass(const RpMatEffectMesh& m, RwTex* bumped,
                                    const RpMatEffectSlot* env);
// The environment pass itself: its stages read the shader's coordinate set
// (the mesh's shaderCoords) where the fixed path generates them.
void RpMatEffect_DrawEnvShaderPass(const RpMatEffectMesh& m, const RpMatEffectSlot* env);
void RpMatEffect_DrawDualShaderPass(const RpMatEffectMesh& m, const RpMatEffectSlot* dual,
                                    uint32_t key);

// An environment map on a stage: generated coordinates and their matrix, or
// under a vertex shader the shader's coordinate set.
void RpMatEffect_SetEnvStage(const RpMatEffectMesh& m, uint32_t stage, RwTex* texture,
                             RwXform* frame, uint32_t shaderSet);
void RpMatEffect_ClearEnvStage(uint32_t stage);
// c0 = (k, k, k, k).
void RpMatEffect_SetShaderCoefficient(float coefficient);
bool RpMatEffect_TextureHasAlpha(const RwTex* texture);
bool RpMatEffect_TextureIsCube(const RwTex* texture);
// ValidateDevice on the states as they stand: true for one pass.
bool RpMatEffect_Validates();
// Colour = current + texture x arg2, alpha the current one.
void RpMatEffect_SetMultiplyAdd(uint32_t stage, uint32_t arg2);
void RpMatEffect_DisableStage(uint32_t stage);
