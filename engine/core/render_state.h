#pragma once
// The engine's render-state codes, as the driver's render-state entries
// (RwEngine->driver.setRenderState / getRenderState) take them.

#include <cstdint>
#include <utility>

// No number converts to a state, so every caller names the one it sets; a
// code the engine has no name for is cast where it is made.
enum RwRenderState : int32_t {
    RW_STATE_TEXTURE_RASTER = 1,
    RW_STATE_TEXTURE_ADDRESS = 2,
    RW_STATE_TEXTURE_ADDRESS_U = 3,
    RW_STATE_TEXTURE_ADDRESS_V = 4,
    RW_STATE_PERSPECTIVE = 5,
    RW_STATE_DEPTH_TEST = 6,
    RW_STATE_SHADE_MODE = 7,
    RW_STATE_DEPTH_WRITE = 8,
    RW_STATE_TEXTURE_FILTER = 9,
    RW_STATE_SRC_BLEND = 10,
    RW_STATE_DEST_BLEND = 11,
    RW_STATE_VERTEX_ALPHA = 12,
    RW_STATE_BORDER_COLOUR = 13,
    RW_STATE_FOG_ENABLE = 14,
    RW_STATE_FOG_COLOUR = 15,
    RW_STATE_FOG_TYPE = 16,
    RW_STATE_FOG_DENSITY = 17,
    RW_STATE_CULL_MODE = 20,
    RW_STATE_STENCIL_ENABLE = 21,
    RW_STATE_STENCIL_FAIL = 22,
    RW_STATE_STENCIL_DEPTH_FAIL = 23,
    RW_STATE_STENCIL_PASS = 24,
    RW_STATE_STENCIL_FUNCTION = 25,
    RW_STATE_STENCIL_REF = 26,
    RW_STATE_STENCIL_MASK = 27,
    RW_STATE_STENCIL_WRITE_MASK = 28,
    RW_STATE_ALPHA_FUNCTION = 29,
    RW_STATE_ALPHA_REF = 30,
};

// A state with the value it is set to, as tables of states list them.
using RwRenderStateValue = std::pair<RwRenderState, intptr_t>;

// RW_STATE_SRC_BLEND and RW_STATE_DEST_BLEND: the device's blend factors.
enum : int32_t {
    RW_BLEND_ZERO = 1,
    RW_BLEND_ONE = 2,
    RW_BLEND_SRC_COLOUR = 3,
    RW_BLEND_INV_SRC_COLOUR = 4,
    RW_BLEND_SRC_ALPHA = 5,
    RW_BLEND_INV_SRC_ALPHA = 6,
    RW_BLEND_DEST_ALPHA = 7,
    RW_BLEND_INV_DEST_ALPHA = 8,
    RW_BLEND_DEST_COLOUR = 9,
    RW_BLEND_INV_DEST_COLOUR = 10,
    RW_BLEND_SRC_ALPHA_SAT = 11,
};

// RW_STATE_TEXTURE_FILTER (and a texture's filter bits): magnify and minify,
// then the mip level's filter.
enum : int32_t {
    RW_FILTER_NEAREST = 1,
    RW_FILTER_LINEAR = 2,
    RW_FILTER_NEAREST_MIP_NEAREST = 3,
    RW_FILTER_LINEAR_MIP_NEAREST = 4,
    RW_FILTER_NEAREST_MIP_LINEAR = 5,
    RW_FILTER_LINEAR_MIP_LINEAR = 6,
};

// RW_STATE_TEXTURE_ADDRESS, _U and _V: the device's addressing modes.
enum : int32_t {
    RW_ADDRESS_WRAP = 1,
    RW_ADDRESS_MIRROR = 2,
    RW_ADDRESS_CLAMP = 3,
    RW_ADDRESS_BORDER = 4,
};

// RW_STATE_CULL_MODE: the device's cull modes; 1 draws both faces.
enum : int32_t { RW_CULL_NONE = 1 };

// RW_STATE_ALPHA_FUNCTION: the device's comparisons of a pixel's alpha with
// RW_STATE_ALPHA_REF.
enum : int32_t {
    RW_ALPHA_NEVER = 1,
    RW_ALPHA_LESS = 2,
    RW_ALPHA_EQUAL = 3,
    RW_ALPHA_LESS_EQUAL = 4,
    RW_ALPHA_GREATER = 5,
    RW_ALPHA_NOT_EQUAL = 6,
    RW_ALPHA_GREATER_EQUAL = 7,
    RW_ALPHA_ALWAYS = 8,
};

// RW_STATE_FOG_TYPE.
enum : int32_t {
    RW_FOG_NONE = 0,
    RW_FOG_LINEAR = 1,
    RW_FOG_EXPONENTIAL = 2,
    RW_FOG_EXPONENTIAL_SQUARED = 3
};
