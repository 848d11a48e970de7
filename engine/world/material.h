#pragma once
// RpSurfaceMat: how a triangle is shaded (texture, colour, surface
// coefficients, optional pipeline). Materials are shared by reference counts
// between the geometries and worlds whose material lists hold them; plug-ins
// hang their data on them through the material extension table.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/extension.h"

struct RwTex;
struct RwRenderPipe;

struct RpSurfaceMat {
    RwTex* texture;  // counted reference; null: untextured
    RwColour32 colour;
    RwRenderPipe* pipeline;  // null: none of its own
    float ambient;
    float specular;  // stored and streamed; the device lighting ignores it
    float diffuse;
    int16_t refCount;
    // extension blocks follow
};

// The material module (engine block 0x501): the material pool.
bool RpSurfaceMat_AttachModule();
RwExtensionTable* RpSurfaceMat_ExtensionTable();

// White, coefficients 1, no texture or pipeline, one reference.
RpSurfaceMat* RpSurfaceMat_Create();
// Drops one reference; the last one destructs the extensions, releases the
// texture and frees the material. Answers 1.
int RpSurfaceMat_Destroy(RpSurfaceMat* material);
RpSurfaceMat* RpSurfaceMat_SetTexture(RpSurfaceMat* material, RwTex* texture);

int32_t RpSurfaceMat_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                       RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpSurfaceMat_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                        RwExtSizeFn size);
