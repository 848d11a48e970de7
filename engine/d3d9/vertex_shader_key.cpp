// Register counts of shader keys.

#include "engine/d3d9/vertex_shader_key.h"

namespace {

// Measures how many constant registers a key takes and trims the key by one item at a time, so
// that a caller can alternate the two until the count fits.
constexpr uint32_t kEffectModes = 64;

// Extra registers by effect mode; the modes not listed need none.
constexpr uint8_t kEffectRegisters[kEffectModes] = {0, 2, 2, 4, 0, 0, 2, 2, 0, 2, 4, 6};

}  // namespace

// A mode past the table counts as needing no registers instead of reading beyond it.
uint32_t RwDxShaderKey_EffectRegisters(uint32_t mode) {
    return mode < kEffectModes ? kEffectRegisters[mode] : 0;
}

// One directional light, one point light and fog give 5 + 2 + 3 + 1 = 11. Fog is counted even
// though allocate gives it no register on a target with w fog.
uint32_t RwDxShaderGen_CountConstants(RwDxShaderKey key) {
    uint32_t count = RwDxShaderKey_LightsEnd(key);
    if (key & RW_DX_KEY_MATERIAL_COLOUR) ++count;
    if (RwDxShaderKey_Fog(key)) ++count;
    if (key & RW_DX_KEY_MORPH) ++count;
    return count + RwDxShaderKey_EffectRegisters(RwDxShaderKey_Effect(key));
}

// Lights go from the end of the register layout backwards, so the registers of those that stay do
// not move.
int RwDxShaderKey_DropOne(RwDxShaderKey* key) {
    const uint32_t directionals = RwDxShaderKey_Directionals(*key);
    const uint32_t points = RwDxShaderKey_Points(*key);
    const uint32_t spots = RwDxShaderKey_Spots(*key);
    if (spots)
        *key = RwDxShaderKey_WithLights(*key, directionals, points, spots - 1);
    else if (points)
        *key = RwDxShaderKey_WithLights(*key, directionals, points - 1, 0);
    else if (directionals)
        *key = RwDxShaderKey_WithLights(*key, directionals - 1, 0, 0);
    else if (RwDxShaderKey_Fog(*key))
        *key &= ~(uint32_t{0x3} << RW_DX_KEY_FOG_SHIFT);
    else
        return 0;
    return 1;
}
