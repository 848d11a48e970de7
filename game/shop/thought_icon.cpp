/*
 * Draws one picture above a character as a camera-facing square in the 3D overlay layer. The kind
 * selects the thought or product pictures, the head bone or else the figure's position gives the
 * base, and the camera's axes spread the four corners. The square is rebuilt on every call and
 * nothing is remembered here, so the caller asks again for each frame the icon should show.
 */
#include "game/shop/thought_icon.h"

#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "game/shop/actor.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kHeadBone = 0;
constexpr float kAboveHead = Inches(2);
constexpr float kBubbleSide = Inches(3);
constexpr float kBubbleLift = Inches(1.5);
constexpr float kProductSide = Inches(1.8);
constexpr float kProductLift = Inches(1.8);
constexpr float kProductTowardCamera = Inches(0.1);
constexpr uint32_t kIconWhite = 0xFFFFFFFFu;
constexpr int32_t kVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;

// An unknown kind gives null, which the caller treats like a missing picture.
RwTex* Picture(const ShopScene& scene, int icon, int kind) {
    if (kind == kThoughtBubble) return scene.Assets().ThoughtIcon(icon);
    if (kind == kProductIcon) return scene.Assets().ProductIcon(icon);
    return nullptr;
}

// Above the head when the figure has one, else at its feet.
RwVec3 IconBase(Actor* actor) {
    if (const RwXformMatrix* head = actor->GetBoneMatrix(kHeadBone))
        return RwVec3_Add(head->pos, RwVec3{0.0f, kAboveHead, 0.0f});
    return actor->GetWorldMatrix().pos;
}

}  // namespace

bool DrawThoughtIcon(const ShopScene& scene, int icon, int kind, Actor* actor,
                     const RwCamera* camera, bool tutorialLocked) {
    if (tutorialLocked && icon == kTutorialLockedIcon) return false;
    RwTex* picture = Picture(scene, icon, kind);
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D_OVERLAY));
    if (!picture || !layer || !actor || !camera || !camera->object.xform) return false;
    const RwXformMatrix& eye = *RwXform_GetWorldMatrix(camera->object.xform);
    RwVec3 base = IconBase(actor);
    const bool bubble = kind == kThoughtBubble;
    // Moved against the view direction by 0.254, so a product stands a little nearer the camera
    // than a bubble over the same head would.
    if (!bubble) base = Along(base, eye.at, -kProductTowardCamera);
    const float half = (bubble ? kBubbleSide : kProductSide) * 0.5f;
    // The bubble's lift, 3.81, equals half its side, so its lower edge rests on the base; the
    // product, with half 2.286 and lift 4.572, floats 2.286 above it.
    const RwVec3 centre = Along(base, eye.up, bubble ? kBubbleLift : kProductLift);
    const RwRenderStateValue states[] = {{RW_STATE_TEXTURE_RASTER, intptr_t(picture->surface)},
                                         {RW_STATE_VERTEX_ALPHA, 1},
                                         {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                                         {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                                         {RW_STATE_DEPTH_TEST, 1},
                                         {RW_STATE_DEPTH_WRITE, 0},
                                         {RW_STATE_CULL_MODE, RW_CULL_NONE}};
    for (const auto& [state, value] : states) layer->SetState(state, value);
    uint16_t* indices = nullptr;
    RwInstantVertex* quad =
        layer->AllocIndexedVertices(RW_PRIM_TRIANGLE_LIST, 4, 6, &indices, kVertexFlags, nullptr);
    if (!quad) return false;
    // Top left, top right, bottom right, bottom left.
    const float across[4] = {-half, half, half, -half};
    const float up[4] = {half, half, -half, -half};
    for (int k = 0; k < 4; ++k) {
        quad[k].position = Along(Along(centre, eye.right, across[k]), eye.up, up[k]);
        quad[k].normal = RwVec3_Scale(eye.at, -1.0f);
        quad[k].colour = kIconWhite;
        // The corner's signs pick the texture corner: left gives u 0 and upper gives v 0, in step
        // with the order above.
        quad[k].u = across[k] < 0.0f ? 0.0f : 1.0f;
        quad[k].v = up[k] > 0.0f ? 0.0f : 1.0f;
    }
    // The two triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
    // indices.
    const uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) indices[k] = pattern[k];
    return true;
}
