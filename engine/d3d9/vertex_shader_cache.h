#pragma once
// The cache of generated vertex shaders: up to 256 shaders sorted by key,
// each with its register placement and the render-frame stamp of its last
// use. A missing key is generated, assembled and created on the device; when
// the cache is full the entry used longest ago makes room.

#include <cstdint>

#include "engine/d3d9/vertex_shader_key.h"
#include "engine/d3d9/vertex_shader_text.h"
#include "platform/d3d9/d3d9.h"

struct RwDxShaderCacheEntry {
    uint32_t key;
    uint32_t stamp;                        // the kernel's render-frame counter at the last use
    d3d9::IDirect3DVertexShader9* shader;  // null: the key cannot be drawn with a shader
    RwDxShaderInfo info;
};

inline constexpr uint32_t RW_DX_SHADER_CACHE_SIZE = 256;

// Run by the driver's pipeline open: empties the cache and chooses the
// target from the device caps. On a vs_1_1 device the normalised
// declaration types the shaders cannot take are removed from the caps.
// Answers 1.
int RwDxShaderGen_Init();
// Run by the pipeline close: releases every cached shader.
void RwDxShaderGen_ClearCache();

// The shader of the key, with its registers in info; null when the key
// cannot be drawn with a shader. Only a failure of the device to create the
// shader is not remembered, so that the key is tried again.
d3d9::IDirect3DVertexShader9* RwDxShaderGen_GetShader(RwDxShaderKey key, RwDxShaderInfo* info);
// The same as a pipeline's shader-selection callback.
d3d9::IDirect3DVertexShader9* RwDxShaderGen_GetShaderCallback(void* unused, RwDxShaderKey key,
                                                              RwDxShaderInfo* info);

// The target chosen at the last open.
const RwDxShaderTarget& RwDxShaderGen_GetTarget();
// The entries in key order.
const RwDxShaderCacheEntry* RwDxShaderGen_GetEntries(uint32_t* count);
