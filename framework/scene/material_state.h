#pragma once
// Material styling at draw time: the render states of a material's style
// word, the opacity patch that goes with them, and an atomic's overrides
// put onto its first material around its drawing.

#include <cstdint>

#include "engine/core/colour.h"

class ImmediateLayer3D;
struct RpDrawable;
struct RpSurfaceMat;
struct RwTex;

// False while the material-state lock is set or when the material is the
// one applied last.
bool ApplyMaterialStyle(RpSurfaceMat* material, RpDrawable* atomic);
// The same states as commands of the layer; no lock, no cache, no patch.
bool RecordMaterialStyle(ImmediateLayer3D* layer, RpSurfaceMat* material, RpDrawable* atomic);
// Gives every material patched since the last release its alpha 255 back.
void ReleaseMaterialPatch(RpSurfaceMat* material);

// What ApplyAtomicOverrides(begin) replaced, for the matching end.
struct AtomicOverrideSave {
    RwColour32 colour;
    uint32_t style;
    RwTex* texture;
    float uvTime;
};
void ApplyAtomicOverrides(bool begin, RpDrawable* atomic, AtomicOverrideSave* saved);
bool HasAtomicOverrides(const RpDrawable* atomic);
