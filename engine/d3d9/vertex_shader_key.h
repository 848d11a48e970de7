#pragma once
// The 32-bit description of a generated vertex shader, the constant
// registers allotted for it, and the register arithmetic both the generator
// and the constant uploads lay out from.
//
// Key, byte 0 lowest:
//   byte 0: bits 0-3 directional lights, bits 4-7 point lights
//   byte 1: bits 0-3 spot lights, bits 4-7 texture-coordinate sets
//   byte 2: bit 0 morphing, bits 1-3 bone weights per vertex (0: no skinning),
//           bit 4 vertex colours, bit 5 normals, bit 6 renormalise,
//           bit 7 modulate by a material colour register
//   byte 3: bits 0-1 fog (0 none, 1 linear, 2 exp, 3 exp2), bits 2-7 effect mode

#include <cstdint>

using RwDxShaderKey = uint32_t;

enum : uint32_t {
    RW_DX_KEY_MORPH = 0x10000,
    RW_DX_KEY_WEIGHTS_SHIFT = 17,
    RW_DX_KEY_PRELIT = 0x100000,
    RW_DX_KEY_NORMALS = 0x200000,
    RW_DX_KEY_RENORMALISE = 0x400000,
    RW_DX_KEY_MATERIAL_COLOUR = 0x800000,
    RW_DX_KEY_FOG_SHIFT = 24,
    RW_DX_KEY_EFFECT_SHIFT = 26,
    RW_DX_KEY_LIGHT_COUNTS = 0xFFF,
};

// Effect modes, the key's top six bits.
enum : uint32_t {
    RW_DX_EFFECT_PROJECTED = 1,
    RW_DX_EFFECT_ENVIRONMENT = 2,
    RW_DX_EFFECT_PROJECTED_ENVIRONMENT = 3,
    RW_DX_EFFECT_SECOND_SET = 4,
    RW_DX_EFFECT_DOUBLE_SET = 5,
    RW_DX_EFFECT_TRANSFORM = 6,
    RW_DX_EFFECT_TRANSFORM_SECOND = 7,
    RW_DX_EFFECT_TANGENT_LIGHT = 8,
    RW_DX_EFFECT_TANGENT_SPACE = 9,
    RW_DX_EFFECT_REFLECTION = 10,
    RW_DX_EFFECT_PROJECTED_REFLECTION = 11,
};

// Registers placed for one key; 255 where a register is not used.
struct RwDxShaderInfo {
    uint8_t materialColour;
    uint8_t fog;
    uint8_t effect;  // the first of the effect mode's registers
    uint8_t morphWeights;
    uint8_t bones;  // the first bone; three registers per bone
    uint8_t spare[3];
};

inline constexpr uint8_t RW_DX_NO_REGISTER = 255;
inline constexpr uint32_t RW_DX_MAX_LIGHTS = 15;  // of each kind
// c0-c3 the transposed world-view-projection, c4 the ambient colour.
inline constexpr uint32_t RW_DX_AMBIENT_REGISTER = 4;
inline constexpr uint32_t RW_DX_FIRST_LIGHT_REGISTER = 5;

inline constexpr RwDxShaderInfo RwDxShaderInfo_None() {
    return {RW_DX_NO_REGISTER, RW_DX_NO_REGISTER,
            RW_DX_NO_REGISTER, RW_DX_NO_REGISTER,
            RW_DX_NO_REGISTER, {RW_DX_NO_REGISTER, RW_DX_NO_REGISTER, RW_DX_NO_REGISTER}};
}

inline uint32_t RwDxShaderKey_Directionals(RwDxShaderKey key) { return key & 0xF; }
inline uint32_t RwDxShaderKey_Points(RwDxShaderKey key) { return key >> 4 & 0xF; }
inline uint32_t RwDxShaderKey_Spots(RwDxShaderKey key) { return key >> 8 & 0xF; }
inline uint32_t RwDxShaderKey_TexSets(RwDxShaderKey key) { return key >> 12 & 0xF; }
inline uint32_t RwDxShaderKey_Weights(RwDxShaderKey key) {
    return key >> RW_DX_KEY_WEIGHTS_SHIFT & 0x7;
}
inline uint32_t RwDxShaderKey_Fog(RwDxShaderKey key) { return key >> RW_DX_KEY_FOG_SHIFT & 0x3; }
inline uint32_t RwDxShaderKey_Effect(RwDxShaderKey key) { return key >> RW_DX_KEY_EFFECT_SHIFT; }

// The three light counts, each up to 15.
inline RwDxShaderKey RwDxShaderKey_WithLights(RwDxShaderKey key, uint32_t directionals,
                                              uint32_t points, uint32_t spots) {
    return (key & ~uint32_t{RW_DX_KEY_LIGHT_COUNTS}) | directionals | points << 4 | spots << 8;
}

// A point block holds a register of reciprocal radii per group of four
// lights, then position and colour per light; a spot block also direction
// and cone terms.
inline uint32_t RwDxShaderLights_PointRegisters(uint32_t points) {
    return (points + 3) / 4 + 2 * points;
}
inline uint32_t RwDxShaderLights_SpotRegisters(uint32_t spots) {
    return (spots + 3) / 4 + 4 * spots;
}
inline uint32_t RwDxShaderKey_FirstPointRegister(RwDxShaderKey key) {
    return RW_DX_FIRST_LIGHT_REGISTER + 2 * RwDxShaderKey_Directionals(key);
}
inline uint32_t RwDxShaderKey_FirstSpotRegister(RwDxShaderKey key) {
    return RwDxShaderKey_FirstPointRegister(key) +
           RwDxShaderLights_PointRegisters(RwDxShaderKey_Points(key));
}
// One past the light blocks.
inline uint32_t RwDxShaderKey_LightsEnd(RwDxShaderKey key) {
    return RwDxShaderKey_FirstSpotRegister(key) +
           RwDxShaderLights_SpotRegisters(RwDxShaderKey_Spots(key));
}

// The extra registers of an effect mode (0-63).
uint32_t RwDxShaderKey_EffectRegisters(uint32_t mode);

// The registers from c0 the key needs, bones excluded.
uint32_t RwDxShaderGen_CountConstants(RwDxShaderKey key);

// One step of fitting a key into fewer registers: one spot light, else one
// point light, else one directional light, else the fog. 0 when nothing is
// left to drop.
int RwDxShaderKey_DropOne(RwDxShaderKey* key);
