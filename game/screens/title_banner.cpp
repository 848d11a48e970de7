// What the title scene draws into the world besides its clumps: the banner
// rising between two locators, and the cars' shadows from the sun.

#include <algorithm>

#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/vector.h"
#include "engine/core/xform.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/shadows.h"
#include "game/screens/title_scene.h"

namespace {

constexpr float kBannerRate = 0.46511626f;  // full after 2.15 s
constexpr float kBannerHeight = 0.3f;       // of the locators' distance
// The faint quad reaches this share of the height past the banner's edges.
constexpr float kHaloMargin = 0.1f;
constexpr float kHaloAlpha = 80.0f, kBannerAlpha = 200.0f;
constexpr uint32_t kBannerTint = 0xE4F1F8u;
constexpr int32_t kBannerVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;
constexpr int32_t kShadowFlags = 2;
constexpr RwVec3 kBannerUp{0.0f, 1.0f, 0.0f};

// Softer and lighter than the game's shadows: the beach is bright.
constexpr ShadowSettings kTitleShadows{0.5f, 1.0f, 2, 1, 1, 0.0f};

// An upright quad from a to b, margin times its height wider and taller on
// each side.
void AddBannerQuad(ImmediateLayer3D* layer, const RwVec3& a, const RwVec3& b, float height,
                   float margin, uint32_t colour) {
    RwInstantVertex* v =
        layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4, kBannerVertexFlags, nullptr);
    if (!v) return;
    RwVec3 along = RwVec3_Sub(b, a);
    RwVec3_Normalise(&along, &along);
    const RwVec3 widen = RwVec3_Scale(along, margin * height);
    const RwVec3 lift = RwVec3_Scale(kBannerUp, height);
    const RwVec3 drop = RwVec3_Scale(kBannerUp, margin * height);
    const RwVec3 left = RwVec3_Sub(RwVec3_Sub(a, widen), drop);
    const RwVec3 right = RwVec3_Sub(RwVec3_Add(b, widen), drop);
    const RwVec3 raise = RwVec3_Add(lift, RwVec3_Scale(drop, 2.0f));
    // Top left, bottom left, top right, bottom right.
    const RwVec3 corners[4] = {RwVec3_Add(left, raise), left, RwVec3_Add(right, raise), right};
    const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f}, vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < 4; ++i) v[i] = {corners[i], kBannerUp, colour, us[i], vs[i]};
}

uint32_t WithAlpha(uint32_t rgb, float alpha) {
    return static_cast<uint32_t>(static_cast<int32_t>(alpha)) << 24 | rgb;
}

}  // namespace

// Without either locator there is no banner.
void TitleScene::DrawBanner(float dt) {
    bannerProgress_ = std::min(1.0f, bannerProgress_ + dt * kBannerRate);
    RwXform* from = run_.bannerFrom;
    RwXform* to = run_.bannerTo;
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    if (!from || !to || !layer) return;
    const RwVec3 a = RwXform_GetWorldMatrix(from)->pos;
    const RwVec3 b = RwXform_GetWorldMatrix(to)->pos;
    const RwVec3 span = RwVec3_Sub(b, a);
    const float height = kBannerHeight * RwVec3_Length(&span);
    MainFramework* app = GetApplication();
    RwTex* figure = app ? app->LoadingFigureMask() : nullptr;
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(figure ? figure->surface : nullptr));
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    AddBannerQuad(layer, a, b, height, kHaloMargin,
                  WithAlpha(0xFFFFFFu, kHaloAlpha * bannerProgress_));
    AddBannerQuad(layer, a, b, height, 0.0f,
                  WithAlpha(kBannerTint, kBannerAlpha * bannerProgress_));
}

// Without a sun the cars cast no shadow.
void TitleScene::DrawShadows() {
    if (!run_.sun || run_.cars.empty()) return;
    GetShadowSettings() = kTitleShadows;
    for (const TitleCar& car : run_.cars)
        RenderClumpShadow(run_.camera, car.clump, run_.sun, kShadowFlags);
    GetShadowSettings() = ShadowSettings{};
}
