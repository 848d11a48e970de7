#pragma once
// The vertex-shader generator: places a key's extra constant registers and
// writes the vs_1_1, vs_2_0 or vs_2_x assembly text that does what the key
// describes (skinning, morphing, lighting, fog, texture outputs and the
// effect modes).

#include <cstdint>

#include "engine/d3d9/vertex_shader_key.h"
#include "platform/d3d9/d3d9.h"

enum : uint8_t {
    RW_DX_SHADER_NONE = 0,  // no vertex shaders
    RW_DX_SHADER_VS_1_1 = 1,
    RW_DX_SHADER_VS_2_0 = 2,
    RW_DX_SHADER_VS_2_X = 3,
};

// What the text depends on besides the key.
struct RwDxShaderTarget {
    uint8_t profile;
    uint8_t wFog;        // the device takes fog from w: no fog register
    uint16_t registers;  // usable constant registers, at most 256
};

RwDxShaderTarget RwDxShaderTarget_FromCaps(const d3d9::D3DCAPS9& caps);

// Holds the text of any key, up to 15 lights of each kind.
inline constexpr uint32_t RW_DX_SHADER_TEXT_CAPACITY = 16384;

// Fills info with the key's registers and writes the text, one statement per
// line, terminated. Answers its length; 0 without shaders on the target, for
// more than four bone weights, or when the text would not fit.
uint32_t RwDxShaderText_Generate(RwDxShaderKey key, const RwDxShaderTarget& target,
                                 RwDxShaderInfo* info, char* text, uint32_t capacity);
