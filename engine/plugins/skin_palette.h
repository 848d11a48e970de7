#pragma once
// The bone palettes: for every bone the tree drives, the matrix that takes
// the skin's bone space into the drawable's object space. It lives in
// the skin plug-in's scratch buffer and is rebuilt only when the skin, tree,
// drawable frame or render stamp differs from the last build.

#include "engine/plugins/skin_blend.h"

struct RpBoneSkin;
struct RpBoneTree;
struct RpDrawable;

// Fills (or reuses) the palette: min(tree nodes, skin bones, 256) entries in
// the layout the processor's features choose. Null while the engine is
// closed.
const RpSkinPalette* RpBoneSkin_BuildPalette(RpDrawable* drawable, const RpBoneSkin* skin,
                                             const RpBoneTree* tree);
// The same bones as vertex-shader constants (three registers each). It shares
// the processor palette's cache key with the render stamp complemented, so
// neither layout is ever taken for the other.
const RpSkinPalette* RpBoneSkin_BuildDevicePalette(RpDrawable* drawable, const RpBoneSkin* skin,
                                                   const RpBoneTree* tree);
// Bone i's matrix into the drawable's object space (no matrix array: node i's
// frame; root-relative trees: the node matrix as it stands).
void RpBoneSkin_BoneMatrix(RwXformMatrix* out, const RpBoneSkin* skin, const RpBoneTree* tree,
                           int32_t bone, const RwXformMatrix* worldInverse);
// Drops the cache key, so the next build fills the palette afresh.
void RpBoneSkin_ForgetPalette();
