#pragma once
// Processor blending of skinned vertices by a bone palette. The portable
// routines sum each weighted bone's transform of the vertex; the SSE routines
// blend the bones' matrices first and transform once. Each palette layout
// belongs to one family; results agree within rounding, not bit for bit.

#include <cstdint>

#include "engine/core/matrix.h"

struct RpBoneSkin;

inline constexpr uint32_t RP_SKIN_PALETTE_CAPACITY = 256;
inline constexpr uint32_t RP_SKIN_PALETTE_FLOATS = 16;  // 64 bytes per entry

enum RpSkinPaletteLayout : uint32_t {
    // The transpose's three rows: x' coefficients then translation, y', z'.
    RP_SKIN_PALETTE_ROWS = 0,
    // The matrix's own four rows, the fourth word of each 0.
    RP_SKIN_PALETTE_MATRIX = 1,
    // The transpose's three rows packed in 48 bytes: vertex-shader constants.
    RP_SKIN_PALETTE_DEVICE = 2,
};
inline constexpr uint32_t RP_SKIN_DEVICE_PALETTE_FLOATS = 12;

struct RpSkinPalette {
    float* entries;  // 16-byte aligned; RP_SKIN_PALETTE_FLOATS per entry, 12 on the device
    uint32_t count;  // entries built; bone indices at or past it read entry 0
    RpSkinPaletteLayout layout;
};

struct RpSkinBlendOut {
    uint8_t* positions;
    uint8_t* normals;  // null: no normals written
    uint32_t stride;
};

// The processor layout the processor's features choose.
RpSkinPaletteLayout RpSkinPalette_ChooseLayout();
void RpSkinPalette_SetEntry(RpSkinPalette* palette, uint32_t index, const RwXformMatrix* matrix);

// Positions (and normals when both source and target have them) of the first
// vertexCount vertices, by the routine the skin's maximum weights and
// used-bone count choose. Normals are not renormalised.
void RpBoneSkin_Blend(const RpBoneSkin* skin, const RpSkinPalette* palette, const RwVec3* positions,
                      const RwVec3* normals, int32_t vertexCount, const RpSkinBlendOut* out);
