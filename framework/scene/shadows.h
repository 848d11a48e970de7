#pragma once
// Projected shadows: a clump rendered from a light into a small raster,
// softened, and projected onto the world's atomics inside a box stretched
// away from the light, darkening what is drawn through "Layer_3D". A bake
// keeps the projected triangles and a DXT3 copy of the picture for a static
// object. Lights cast shadows when their frame's name ends with "_s", unless
// the caller names one. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/im3d.h"

struct RpClump;
struct RpLight;
struct RwCamera;
struct RwSurface;

// Set by the game between renders; held by the scene context.
struct ShadowSettings {
    float strength = 0.8f;      // directional lights; negative selects the other blend
    float offsetFactor = 1.0f;  // box stretch along the light, in clump radii
    int32_t blurPasses = 1;
    int32_t downsample = 1;
    int32_t fade = 1;  // fade with depth through the box
    float groundShift = 0.0f;
};
ShadowSettings& GetShadowSettings();

// What the last render worked with.
struct ShadowRenderValues {
    RwBounds3 clumpBox;
    RwVec3 centre;
    float radius;
    float strength;  // of the light last processed
    float dist;      // depth of the projection
    RwBounds3 projectionBox;
    int32_t lightsCast;  // lights that drew a shadow
};
const ShadowRenderValues& GetShadowRenderValues();

bool InitShadows();
int32_t ReleaseShadows();
// 1 when the clump has atomics, else 0 (also without shadow resources or a
// world). The shadow is drawn between the camera's begin and end update;
// a null camera takes the clump's world.
int32_t RenderClumpShadow(RwCamera* camera, RpClump* clump, RpLight* light, int32_t flags);
// The DXT3 picture with its triangles in out, or null when nothing was
// projected. The strength argument changes nothing: each light gives its
// own strength, as in every render.
RwSurface* BakeClumpShadow(RpClump* clump, RpLight* light, std::vector<RwInstantVertex>* out,
                           float strength, float groundShift, float offsetFactor, RwBounds3* boxOut,
                           int32_t flags);
void DrawBakedShadow(const std::vector<RwInstantVertex>& vertices, RwSurface* raster,
                     bool setStates);
// The centre then lies half the far clip distance ahead of the camera.
void PositionShadowCamera(RwCamera* camera, const RwVec3* centre);
