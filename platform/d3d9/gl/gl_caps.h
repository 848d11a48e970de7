// What the OpenGL backend offers the driver: its capability record and the formats it
// accepts for each use, in the form the recording backend's profiles take.
#pragma once

#include "platform/d3d9/caps_profiles.h"

namespace d3d9 {

// Texture operations the generated fragment programs implement (1 to 26 less
// PREMODULATE and the two bump-mapping operations).
bool GlCaps_HasTextureOp(uint32_t op);

// The profile for a desktop shown in `displayFormat` (X8R8G8B8 or R5G6B5).
CapsProfile GlCaps_Profile(D3DFORMAT displayFormat);

// Tests only, as a recording script's caps: lower shader versions and vertex
// constants for the Direct3D objects made afterwards; null restores the
// backend's own. The game never sets them.
struct GlCapsLimits {
    uint32_t vertexShaderVersion;
    uint32_t pixelShaderVersion;
    uint32_t maxVertexShaderConst;
};
void GlCaps_SetTestLimits(const GlCapsLimits* limits);

}  // namespace d3d9
