/*
 * Builds the matrices that carry skinned vertices from their bind pose into the drawable's object
 * space, for the processor blend or for shader constants. Both public builders go through one
 * routine, which compares a key with the last build and refills the palette only when they differ.
 * There is one key, one palette and one scratch buffer, so a returned palette holds good only
 * until the next build with another key.
 */
#include "engine/plugins/skin_palette.h"

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/drawable.h"

namespace {

// What the palette was last built for. The skin belongs to the key because
// two skins can ride one tree on one frame (clothing over a skeleton).
struct PaletteKey {
    const RpBoneTree* tree;
    const RpBoneSkin* skin;
    const RwXform* frame;
    // Bone matrices are not compared, only this stamp and the pointers. Bones moved after a build
    // under the same stamp are not picked up until the key is dropped.
    uint32_t stamp;
    RpSkinPaletteLayout layout;

    bool operator==(const PaletteKey&) const = default;
};

PaletteKey gKey{};
RpSkinPalette gPalette{};

}  // namespace

void RpBoneSkin_ForgetPalette() { gKey = PaletteKey{}; }

// The bone index is not checked here; the caller keeps it within both the skin and the tree.
void RpBoneSkin_BoneMatrix(RwXformMatrix* out, const RpBoneSkin* skin, const RpBoneTree* tree,
                           int32_t bone, const RwXformMatrix* worldInverse) {
    const RwXformMatrix* inverse = &skin->inverseMatrices[bone];
    RwXformMatrix node;
    if (tree->flags & RP_BONE_NO_MATRICES) {
        RwXform* frame = tree->nodes[bone].frame;
        if (!frame) {
            // A node without a frame is treated as if its matrix were the identity.
            RwXformMatrix_Multiply(out, inverse, worldInverse);
            return;
        }
        RwXformMatrix_Multiply(&node, inverse, RwXform_GetWorldMatrix(frame));
    } else {
        RwXformMatrix_Multiply(&node, inverse, &tree->matrices[bone]);
        // These matrices are already relative to the drawable, so applying the inverse world
        // matrix would remove its placement twice.
        if (tree->flags & RP_BONE_ROOT_RELATIVE) {
            *out = node;
            return;
        }
    }
    RwXformMatrix_Multiply(out, &node, worldInverse);
}

namespace {

const RpSkinPalette* buildPalette(RpDrawable* drawable, const RpBoneSkin* skin,
                                  const RpBoneTree* tree, uint32_t stamp,
                                  RpSkinPaletteLayout layout) {
    // Tested before the key, so a matching key cannot hand out a palette without its buffer.
    float* scratch = RpBoneSkin_GetScratchPalette();
    if (!scratch) return nullptr;
    RwXform* frame = drawable->object.xform;
    const PaletteKey key{tree, skin, frame, stamp, layout};
    if (key == gKey) return &gPalette;

    // Without a frame the drawable's object space is world space, and the identity stands.
    RwXformMatrix worldInverse = RwXformMatrix_Identity();
    if (frame) RwXformMatrix_Invert(&worldInverse, RwXform_GetWorldMatrix(frame));
    // Never past the skin's inverse matrices, whatever the tree holds.
    const uint32_t count = std::min(
        {uint32_t(std::max(tree->nodeCount, 0)), skin->boneCount, RP_SKIN_PALETTE_CAPACITY});
    // With 70 nodes and 64 skin bones the count is 64; a negative node count gives an empty
    // palette, not null.
    gPalette = RpSkinPalette{scratch, count, layout};
    RwXformMatrix bone;
    for (uint32_t i = 0; i < count; ++i) {
        RpBoneSkin_BoneMatrix(&bone, skin, tree, int32_t(i), &worldInverse);
        RpSkinPalette_SetEntry(&gPalette, i, &bone);
    }
    gKey = key;
    return &gPalette;
}

}  // namespace

const RpSkinPalette* RpBoneSkin_BuildPalette(RpDrawable* drawable, const RpBoneSkin* skin,
                                             const RpBoneTree* tree) {
    return buildPalette(drawable, skin, tree, RwEngine->renderFrameCounter,
                        RpSkinPalette_ChooseLayout());
}

const RpSkinPalette* RpBoneSkin_BuildDevicePalette(RpDrawable* drawable, const RpBoneSkin* skin,
                                                   const RpBoneTree* tree) {
    // Counter 5 becomes 0xFFFFFFFA. As there is one key, alternating between the two builders for
    // the same skin refills the palette each time.
    return buildPalette(drawable, skin, tree, ~uint32_t(RwEngine->renderFrameCounter),
                        RP_SKIN_PALETTE_DEVICE);
}
