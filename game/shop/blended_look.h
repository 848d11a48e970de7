#pragma once
// A clump drawn blended with one alpha through the framework's per-drawable
// overrides: its materials' colours with that alpha, source-alpha blending,
// in the decal layers (opaque materials in the solid pair, the others in
// the transparent pair; an overlay in the second of the pair, after what
// it covers).

#include <cstdint>

struct RpClump;
struct RpDrawable;

void SetBlendedLook(RpClump* clump, uint8_t alpha, bool overlay);
// The same for one drawable.
void SetDrawableBlendedLook(RpDrawable* drawable, uint8_t alpha, bool overlay);
