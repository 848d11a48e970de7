// The shop view's picture: the worlds through the current camera, the UFO's
// arrival and beam, the selection marker, the popup and the captured
// customer's dissolve.

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/random.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_blits.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/shadows.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/ui_application.h"
#include "game/model/game_services.h"
#include "game/shop/appliance.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_view.h"
#include "game/shop/thought_icon.h"

namespace {

constexpr float kStarSpacing = Inches(0.3);
constexpr float kStarForward = Inches(2.5);
// Scales a random 16-bit number: 65535 times this is about 0.254, a tenth of an inch.
constexpr float kStarJitter = 0.000003875791f;
constexpr float kStarHalfWidth = 1.905f;
constexpr float kStarHalfHeight = Inches(3);
// Bounds the beam, the sparkles and the dissolve alike, so all three start and stop together; the
// dissolve's cosine also reaches zero at this value.
constexpr float kCaptureTime = 2.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The beam's red wash: opaque in its first half, then fading out.
uint8_t BeamWashAlpha(float beamProgress) {
    if (beamProgress < 0.5f) return 255;
    const float b = std::min(beamProgress, 1.0f);
    // The sine runs from sin(135 degrees) to sin(180 degrees): progress 0.5 gives 255 * 0.707, cut
    // to 180, and 1 gives 0. The clamp keeps a tiny negative rounding result out of the unsigned
    // cast.
    return static_cast<uint8_t>(std::clamp(255.0f * std::sin((b + 1.0f) * kHalfPi), 0.0f, 255.0f));
}

// Writes the alpha into the materials themselves, so it outlasts the frame and shows on whatever
// else shares them. A drawable without geometry is passed over.
RpDrawable* SetDrawableAlpha(RpDrawable* drawable, void* data) {
    const uint8_t alpha = *static_cast<const uint8_t*>(data);
    RpGeomData* geometry = drawable->geometry;
    for (int32_t i = 0; geometry && i < geometry->matList.count; ++i)
        geometry->matList.materials[i]->colour.alpha = alpha;
    return drawable;
}

ImmediateLayer3D* OverlayLayer() {
    return static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D_OVERLAY));
}

// Additive, textured, both sides, depth tested without writing.
void SetAdditiveStates(ImmediateLayer3D* layer, RwTex* texture) {
    layer->SetState(RW_STATE_TEXTURE_RASTER,
                    texture ? reinterpret_cast<intptr_t>(texture->surface) : 0);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
    // Without depth writes, overlapping quads do not cut holes in one another, while the depth
    // test still lets nearer scenery hide them.
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_ONE);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
}

// A strip of four corners with the texture rectangle (u0, v0) to (u1, v1).
void AddQuad(ImmediateLayer3D* layer, const RwVec3 (&corners)[4], uint32_t colour, float u1,
             float v1) {
    RwInstantVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4, RW_IM3D_TEXTURED, nullptr);
    if (!v) return;
    // Corners come as upper left, lower left, upper right, lower right, so the strip's two
    // triangles, 0-1-2 and 1-2-3, share the middle edge.
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, v1}, {u1, 0.0f}, {u1, v1}};
    for (int i = 0; i < 4; ++i) v[i] = RwInstantVertex{corners[i], {}, colour, uv[i][0], uv[i][1]};
}

}  // namespace

// The scene is drawn between BeginUpdate and EndUpdate, in order: eggs and wash, worlds, shadows,
// icons, popup, tip and last the captured customer. The environment maps and the context menu
// follow outside that pair and have their turn even without a current camera. The result is true
// on every path.
bool ShopView::Render() {
    MainFramework* app = GetApplication();
    if (app) app->clearColourToo = false;
    if (Cameras().Current()) {
        // An open newspaper ends the frame here, so neither the environment maps nor the context
        // menu get their turn; a dirty mark is left for a later frame.
        if (GetGameServices().newspaperShown()) return true;
        // The flash is tried first: when it fires, BeginUpdate is not called and the EndUpdate
        // below is skipped with it, which keeps the two paired.
        if (!RenderBreakdownFlash() && RwCamera_BeginUpdate(Cameras().Current())) {
            if (ShopEggs* eggs = Eggs()) eggs->Render();
            RenderBeamWash();
            const int mode = app && app->screens ? app->screens->GetMode() : 0;
            // False just when the camera looks at an existing kitchen world. Without a kitchen, a
            // camera in no world would compare equal to null, so the second test still answers
            // true.
            const bool inShop =
                RwCamera_GetWorld(Cameras().Current()) != KitchenWorld() || !KitchenWorld();
            if (mode != GameMode::OrganiserAlone && mode != GameMode::MiniGame) {
                RenderWorlds(inShop);
                RenderCharacterShadows(Cameras().Current());
            }
            if (inShop) RenderThoughts();
            RenderStaffStatus();
            ufoPopup_.Render();
            GetHoverTip().Draw();
            MenuPage::SetSharedWorld(World());
            RenderCapture();
            RwCamera_EndUpdate(Cameras().Current());
        }
    }
    if (Appliances().TakeEnvMapsDirty()) RebuildEnvMaps();
    GetGameServices().contextMenuRender();
    return true;
}

// One-shot: a set flag clears the frame to white, is reset, and makes Render skip the scene for
// that frame.
bool ShopView::RenderBreakdownFlash() {
    uint8_t& flash = GetShopProcess().breakdownFlash;
    if (!flash) return false;
    const RwColour32 white{255, 255, 255, 255};
    RwCamera_Clear(Cameras().Current(), &white, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    flash = 0;
    return true;
}

void ShopView::RenderAppliances(RpWorld* shownWorld) {
    bool first = true;
    for (const auto& [facility, appliance] : Appliances().All()) {
        if (RpClump_GetWorld(appliance->Model()) != shownWorld) continue;
        if (ParticleEmitter* smoke = appliance->Smoke()) smoke->Render();
        const Appliance& standing = *appliance;
        if (!standing.ShadowRaster() || standing.ShadowVertices().empty()) continue;
        DrawBakedShadow(standing.ShadowVertices(), standing.ShadowRaster(), first);
        // Cleared once a shadow was really drawn, so the appliances skipped above do not use up
        // the first call.
        first = false;
    }
}

void ShopView::RenderBeamWash() {
    const float beam = Ufo().BeamProgress();
    if (beam <= 0.0f) return;
    const uint8_t rgba[4] = {255, 0, 0, BeamWashAlpha(beam)};
    DrawColourRect(Cameras().Current(), 0.0f, 0.0f, static_cast<float>(Ui_ScreenWidth()),
                   static_cast<float>(Ui_ScreenHeight()), rgba);
}

void ShopView::RenderWorlds(bool inShop) {
    if (!inShop) {
        if (!KitchenWorld()) return;
        RpWorld_Render(KitchenWorld());
        RenderAppliances(KitchenWorld());
        return;
    }
    if (!World()) return;
    RpWorld_Render(World());
    RenderAppliances(World());
    RenderUfoArrival();
    RenderCaptureBeam();
    // The selection may be empty or something other than a patron; the cast then gives null and no
    // marker is drawn.
    if (auto* patron = dynamic_cast<Patron*>(Customers().Selected()))
        patron->DrawMarker(selectionMarker_.get());
    RenderMessDecals();
    RenderTrashShadows();
}

void ShopView::RenderThoughts() {
    Patron* henchman = GetHenchman();
    if (henchman && henchman->Scene() == this) henchman->ChooseThought();
    for (Patron* customer : Customers().All()) customer->ChooseThought();
}

void ShopView::RenderStaffStatus() {
    RpWorld* shownWorld = RwCamera_GetWorld(Cameras().Current());
    for (GeneralStaff* member : Staff().General())
        if (member->GetWorld() == shownWorld) member->DrawStatusIcons();
    for (Zinnet* girl : Staff().Girls())
        if (girl->GetWorld() == shownWorld) girl->DrawStatusIcons();
}

void ShopView::RenderUfoArrival() {
    RpClump* ufo = Ufo().Clump();
    const float visitProgress = Ufo().VisitProgress();
    if (!ufo || visitProgress <= 0.0f) return;
    const float clamped = std::clamp(255.0f * std::sin(visitProgress * kHalfPi), 0.0f, 255.0f);
    // A sine fades the UFO in: progress 0.5 gives 255 * 0.707, cut to 180. From 1 on the value is
    // fixed, since the sine would fall again.
    uint8_t alpha = visitProgress >= 1.0f ? 255 : static_cast<uint8_t>(clamped);
    RpClump_ForAllDrawables(ufo, SetDrawableAlpha, &alpha);
    ImmediateLayer3D* layer = OverlayLayer();
    RwXform* eye = Cameras().Current()->object.xform;
    // Tested after the alpha is set, so an arrived UFO stays opaque though it has no more stars.
    if (visitProgress >= 1.0f || !layer || !eye || !ufo->xform) return;
    const RwVec3 centre = RwXform_GetWorldMatrix(ufo->xform)->pos;
    const RwXformMatrix* camera = RwXform_GetWorldMatrix(eye);
    RwVec3 toCamera = RwVec3_Sub(camera->pos, centre);
    const float length = RwVec3_Length(&toCamera);
    if (length > 0.0f) toCamera = Along({}, toCamera, 1.0f / length);
    // Star size rises from 0 to full at progress 0.5 and returns to 0 at 1.
    const float k = std::sin(visitProgress * kPi);
    SetAdditiveStates(layer, starsTexture_.get());
    for (int i = 0; i < 5; ++i) {
        // Five steps centred on the UFO: -1.524, -0.762, 0, 0.762 and 1.524 along the camera's
        // right.
        const float b = static_cast<float>(i - 2) * kStarSpacing;
        // New random numbers each frame shift the second star of a pair right by 0 to 0.254, which
        // makes it tremble.
        const float jitter = b + static_cast<float>(RpRandGen_Next() & 0xFFFF) * kStarJitter;
        const RwVec3 places[2] = {Along(Along(centre, camera->right, b), toCamera, kStarForward),
                                  Along(centre, camera->right, jitter)};
        for (const RwVec3& place : places) {
            RwXformMatrix facing{};
            const RwVec3 up{0.0f, 1.0f, 0.0f};
            BuildLookAtMatrix(&facing, &place, &camera->pos, &up);
            const float w = kStarHalfWidth * k;
            const float h = kStarHalfHeight * k;
            const RwVec3 corners[4] = {Along(Along(place, facing.right, -w), facing.up, h),
                                       Along(Along(place, facing.right, -w), facing.up, -h),
                                       Along(Along(place, facing.right, w), facing.up, h),
                                       Along(Along(place, facing.right, w), facing.up, -h)};
            AddQuad(layer, corners, kWhite, 0.25f, 0.5f);
        }
    }
}

void ShopView::RenderCaptureBeam() {
    RpDrawable* sparkles = captureSparkles_.GetAtomic();
    const Patron* beamedCustomer = Ufo().BeamedCustomer();
    const float abductionTimer = Ufo().AbductionTimer();
    const bool capturing = beamedCustomer && abductionTimer > 0.0f && abductionTimer < kCaptureTime;
    if (!capturing) {
        captureSparkles_.SetEnabled(false);
        // Reached on every frame without a capture; asking for the drawable's world first keeps it
        // from being removed twice.
        if (RpWorld* in = sparkles ? RpDrawable_GetWorld(sparkles) : nullptr)
            RpWorld_RemoveDrawable(in, sparkles);
        return;
    }
    // The same question on the way in: the sparkles are added on the capture's first frame and
    // left alone on later ones.
    if (sparkles && !RpDrawable_GetWorld(sparkles)) {
        RpWorld_AddDrawable(World(), sparkles);
        captureSparkles_.SetEnabled(true);
    }
    ImmediateLayer3D* layer = OverlayLayer();
    RpClump* ufo = Ufo().Clump();
    if (!layer || !ufo || !ufo->xform || !beamedCustomer->clump) return;
    const RwXformMatrix* bone = RwXform_GetWorldMatrix(beamedCustomer->clump->xform);
    const RwVec3 top = RwXform_GetWorldMatrix(ufo->xform)->pos;
    const RwVec3 foot = bone->pos;
    // A thin upright band 0.508 high: two corners at the customer, two at the UFO.
    const RwVec3 corners[4] = {
        foot, {foot.x, foot.y - Inches(0.2), foot.z}, top, {top.x, top.y - Inches(0.2), top.z}};
    SetAdditiveStates(layer, laserTexture_.get());
    AddQuad(layer, corners, 0xFF0000FFu, 1.0f, 0.8f);
    // Works on a copy, so the customer's own matrix stays as it is; the sparkles take its
    // orientation, moved by the beam target.
    RwXformMatrix placed = *bone;
    placed.pos = RwVec3_Add(placed.pos, Ufo().BeamTarget());
    captureSparkles_.SetMatrix(&placed);
}

// The customer is out of the world while captured: drawn here alone,
// dissolving in random specks.
void ShopView::RenderCapture() {
    const Patron* beamedCustomer = Ufo().BeamedCustomer();
    const float abductionTimer = Ufo().AbductionTimer();
    if (!(abductionTimer > 0.0f && abductionTimer < kCaptureTime) || !beamedCustomer) return;
    if (!FillCaptureMask(abductionTimer)) return;
    DrawClumpDissolved(beamedCustomer->clump, Cameras().Current(), captureSurface_.get(),
                       captureMask_->surface);
}

bool ShopView::FillCaptureMask(float timer) {
    RwSurface* mask = captureMask_ ? captureMask_->surface : nullptr;
    uint8_t* texels = mask ? RwSurface_Lock(mask, 0, RW_SURFACE_LOCK_WRITE) : nullptr;
    if (!texels) return false;
    // A texel stays clear (the customer shows) while its random byte is
    // below the shrinking threshold.
    const float threshold = 255.0f * std::cos(timer * 0.5f * kHalfPi);
    // At timer 1 the threshold is 255 * 0.707 = 180.3, so bytes 0 to 180 stay clear, 181 of 256.
    // Near 2 it nears 0 and almost all texels turn solid. New random bytes each frame make the
    // specks shimmer.
    for (int32_t y = 0; y < mask->height; ++y) {
        // The stride is in bytes and can exceed width * 4, so a row's start is worked out from it;
        // a texel is taken as 32 bits.
        uint32_t* row = reinterpret_cast<uint32_t*>(texels + y * mask->stride);
        for (int32_t x = 0; x < mask->width; ++x)
            row[x] = static_cast<float>(RpRandGen_Next() & 0xFF) < threshold ? 0u : 0xFFFFFFFFu;
    }
    RwSurface_Unlock(mask);
    return true;
}

void ShopView::ShowThoughtIcon(int icon, int kind, Actor* actor) {
    DrawThoughtIcon(*this, icon, kind, actor, Cameras().Current(),
                    GetGameServices().tutorialInputLocked());
}
