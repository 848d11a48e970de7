#pragma once
// A static environment cube map of a world, rendered once from a point and
// read back as an ordinary DDS raster (DXT1 when the device makes one).

#include <cstdint>

struct RpWorld;
struct RwCamera;
struct RwColour32;
struct RwTex;
struct RwVec3;

// clipFrom (or null) lends its clip distances; flipZ swaps the z faces'
// directions and keeps rows unmirrored. Null when the cube cannot be made.
RwTex* RenderEnvironmentCubeMap(RpWorld* world, RwCamera* clipFrom, const RwVec3* position,
                                int32_t size, const RwColour32* clearColour, bool flipZ);
