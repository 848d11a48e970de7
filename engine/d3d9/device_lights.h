#pragma once
// Device lights: every engine light gets a stable device light index and a
// Direct3D light record; the lights set up for the object being drawn form a
// pass, and applying a pass enables and disables only what changed since the
// previous one. Ambient lights are summed into RwDxAmbient instead.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RpLight;
struct RpDrawable;
struct RpWorldSector;
struct RwSphere;
struct RwXformMatrix;

// Per-light extension (owner id 0x505).
struct RwDxLightExt {
    int32_t index;  // device light index, -1 until the light is first set up
    float attenuationConstant;
    float attenuationLinear;     // divided by the radius
    float attenuationQuadratic;  // divided by the radius squared
};

// The light's frame's world matrix; the identity for a light without a frame.
const RwXformMatrix& RwDxLights_WorldMatrix(RpLight* light);
// Whether a local light's radius reaches into the sphere.
bool RwDxLights_Reaches(RpLight* light, const RwSphere& sphere);

// Registers the extension on lights; 1 on success.
int RwDxLights_Attach();
// Null before attach.
RwDxLightExt* RwDxLights_GetExt(RpLight* light);

// Resets the ambient colour, sets up the current world's global lights that
// share a bit with flag; 1 when any was found.
int RwDxLights_SetGlobal(uint32_t flag);
// One directional light added to this pass; answers 1.
int RwDxLights_SetDirectional(RpLight* light);
// One point or spot light added to this pass; 0 for a radius of 0 or
// another kind.
int RwDxLights_SetLocal(RpLight* light);
// With anyLight 0 lighting goes off; otherwise this pass, cut to the device's
// light limit, is enabled and the rest of the previous pass disabled.
void RwDxLights_Finish(int32_t anyLight, int32_t objectType);

// The default lighting callbacks of the drawable and sector pipelines.
void RwDxDefaultPipes_LightDrawable(void* drawable);
void RwDxDefaultPipes_LightSector(void* sector);

// Run by the driver's pipeline open and close.
int RwDxLights_Open();
void RwDxLights_Close();
