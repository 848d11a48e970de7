// The city view's picture: the world under fog with the ambient life and
// the district overlays, the glows of the icon overlay's open group, the
// dark scrolling bands at the top and bottom, the menus and dialogs over it
// and the tooltip line.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "game/city/ambient_life.h"
#include "game/city/black_book.h"
#include "game/city/camera_pass.h"
#include "game/city/city_billboards.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_landmark.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/city_def.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/shop/shop_process.h"

namespace {

// Share of the far clip used as the fog distance: a far clip of 1000 gives 800.
constexpr float kFogShare = 0.8f;
constexpr int32_t kGlowDuringWorld = 1;
constexpr uint32_t kBandColour = 0x50000000u;
// Opposite signs make the two passes over each band drift against each other.
constexpr float kBandScroll[2] = {-0.04854102f, 0.03f};
constexpr float kTopBand[2] = {110.0f, 100.0f};
constexpr float kBottomBand[2] = {130.0f, 120.0f};
constexpr int kSpecialPlaces = 3;

bool MiniGameRunning() { return GetShopProcess().runningHost != nullptr; }

// Changes this one bit and keeps the layer's other flags; a missing layer is ignored.
void SetLayerGlowBit(bool on) {
    Layer* glow = LayerManager::GetLayer(LAYER_GLOW);
    if (!glow) return;
    glow->flags = on ? (glow->flags | kGlowDuringWorld) : (glow->flags & ~kGlowDuringWorld);
}

void BandStrip(ImmediateLayer2D* layer, float outer, float inner, float width, float rhw, float u0,
               float u1, float vOuter, float vInner) {
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return;
    const float ys[2] = {outer, inner};
    const float vs[2] = {vOuter, vInner};
    // Strip order: outer left, outer right, inner left, inner right. The row picks y and v, the
    // column picks x and u.
    for (int i = 0; i < 4; ++i) {
        const int row = i / 2;
        const int column = i % 2;
        v[i] = RwDxIm2DVertex{column ? width : 0.0f, ys[row],          0.0f,   rhw,
                              kBandColour,           column ? u1 : u0, vs[row]};
    }
}

int CountSites() {
    const Company* company = GetGame().company.get();
    return company && company->GetCity() ? static_cast<int>(company->GetCity()->GetSites().size())
                                         : 0;
}

// Null for an index outside the city's sites as well as without a company or city, so callers need
// only test the pointer.
const RivalShop* RivalOf(int site) {
    const Company* company = GetGame().company.get();
    if (!company || !company->GetCity()) return nullptr;
    const auto& sites = company->GetCity()->GetSites();
    if (site < 0 || site >= static_cast<int>(sites.size())) return nullptr;
    return sites[site]->GetRival();
}

}  // namespace

// Draws from back to front: the city under fog, the glows, the bands with menus and dialogs, the
// contacts book and last the hover text. The Don's room replaces the whole picture while active,
// and a shown newspaper leaves the city undrawn but still answers true.
bool SKCity::Render() {
    MainFramework* app = GetApplication();
    if (app) app->clearColourToo = false;
    if (mafiaRoom_ && mafiaRoom_->active) return mafiaRoom_->Render();
    RwCamera* camera = Camera();
    if (!camera || GetGameServices().newspaperShown()) return true;
    const RwColour32 clear = app ? app->clearColour : RwColour32{0, 0, 0, 0};
    // Fog in the clear colour lets distant buildings fade into the background instead of ending at
    // an edge.
    const uint8_t fog[4] = {clear.red, clear.green, clear.blue, clear.alpha};
    LayerManager::SetFogColour(fog, camera->farClip * kFogShare);
    LayerManager::SetFogEnabled(1);
    SetLayerGlowBit(true);
    RenderCityPass();
    // The bit must be off again before the glows and overlays, as it is meant for the city pass
    // alone.
    SetLayerGlowBit(false);
    // While a mini game runs the city itself is still drawn, but the glows, overlays and contacts
    // book are left out.
    if (!MiniGameRunning()) {
        CameraPass(camera, [this] { DrawSelectionHighlights(); });
        MenuPage::SetSharedWorld(World());
    }
    // The glows above are still drawn with fog enabled; the overlays must not be tinted by it.
    LayerManager::SetFogEnabled(0);
    if (!MiniGameRunning()) RenderOverlays();
    if (blackBook_ && blackBook_->visible && !MiniGameRunning()) blackBook_->Render();
    // Drawn last so that nothing covers it, and left out once the book's node is 2 or more.
    if (!blackBook_ || blackBook_->Node() < 2)
        CameraPass(camera, [this, camera] { districts_.DrawHoverText(camera); });
    return true;
}

void SKCity::RenderCityPass() {
    RwCamera* camera = Camera();
    CameraPass(camera, [this, camera] {
        RwEngine->driver.setRenderState(RW_STATE_FOG_TYPE,
                                        reinterpret_cast<void*>(intptr_t{RW_FOG_LINEAR}));
        ambientLife_->Render(camera);
        RpWorld_Render(World());
        districts_.Render(camera);
    });
}

// The context menu and the two DrawHost calls run outside the camera passes, which is why the
// drawing is split up. The bands come first, so menus, tips and dialogs lie on top of them.
void SKCity::RenderOverlays() {
    RwCamera* camera = Camera();
    CameraPass(camera, [this] { DrawScreenBands(); });
    GetGameServices().contextMenuRender();
    CameraPass(camera, [this, camera] {
        GetHoverTip().Draw();
        if (billboards_) billboards_->Draw(camera);
        landmark_->DrawDialog();
    });
    if (billboards_) billboards_->DrawHost();
    landmark_->DrawHost();
}

void SKCity::DrawScreenBands() {
    ImmediateLayer2D* layer = GetLayer2D();
    const RwCamera* camera = Camera();
    const RwTex* bandTexture = scene_.BandTexture();
    RwSurface* raster = camera->frameBuffer;
    if (!layer || !raster || !bandTexture || !bandTexture->surface) return;
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    // With a zero source factor nothing is added: the picture is only multiplied by one minus the
    // alpha. The band colour's alpha is 80 of 255, so where the texture is opaque one pass leaves
    // about 69 percent and two leave about 47.
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_ZERO);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(bandTexture->surface));
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_WRAP);
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
    const float w = static_cast<float>(raster->width);
    const float h = static_cast<float>(raster->height);
    const float tw = static_cast<float>(bandTexture->surface->width);
    const float th = static_cast<float>(bandTexture->surface->height);
    // The strips are placed at the near plane, so the reciprocal depth is one over the near clip.
    const float rhw = 1.0f / camera->nearClip;
    const float total = GetApplication() ? GetApplication()->totalTime : 0.0f;
    // Staying one texel inside the texture keeps linear filtering with wrap from mixing in the
    // opposite edge. A height of 64 gives 63/64 and 1/64.
    const float vOuter = 1.0f - 1.0f / th;
    const float vInner = 1.0f / th;
    for (int pass = 0; pass < 2; ++pass) {
        const float a = total * kBandScroll[pass];
        // One texel for each pixel across: a picture 1024 wide over a texture 256 wide repeats it
        // four times. Values beyond 1 rely on the wrap addressing set above.
        const float u1 = a + w / tw;
        BandStrip(layer, 0.0f, kTopBand[pass], w, rhw, a, u1, vOuter, vInner);
        // Starts at the lower edge and goes up, so the same v values mirror the top band.
        BandStrip(layer, h, h - kBottomBand[pass], w, rhw, a, u1, vOuter, vInner);
    }
}

void SKCity::DrawSelectionHighlights() {
    CityIconsScreen* icons = FindCityIcons();
    const int group = icons ? icons->OpenGroupId() : 0;
    // The districts group passes this test, but no branch below gives it a model, so nothing glows
    // for it.
    if (group < CityIconsScreen::kDistricts || group > CityIconsScreen::kSpecials) return;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return;
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    const int count = group == CityIconsScreen::kSpecials ? kSpecialPlaces : CountSites();
    const HoverCode code = districts_.HoveredCode();
    const float total = GetApplication() ? GetApplication()->totalTime : 0.0f;
    // Pulses between 8 and 72, as the sine plus one runs from 0 to 2; one cycle takes about 1.26
    // of the total time's units.
    const uint8_t alpha =
        static_cast<uint8_t>(8 + static_cast<int>((std::sin(total * 5.0f) + 1.0f) * 32.0f));
    for (int k = 0; k < count; ++k) {
        RpClump* model = nullptr;
        RwColour32 colour{0, 0, 0, alpha};
        float scale = 1.0f;
        bool single = false;
        if (group == CityIconsScreen::kStores) {
            const int hovered = districts_.GetHoveredStoreSite();
            // With a store hovered only that one glows and the loop ends after its first round;
            // otherwise each k is tried. The other groups work the same way.
            single = hovered != -1;
            model = districts_.GetOwnStoreModel(single ? hovered : k);
            colour = RwColour32{0, 255, 0, alpha};
        } else if (group == CityIconsScreen::kRivals) {
            // Bits 8 to 11 hold the site plus one: 0x0300 gives 3, site 2. Zero means no rival is
            // hovered.
            const int nibble = (code >> 8) & 0xF;
            single = nibble != 0;
            const int site = single ? nibble - 1 : k;
            const RivalShop* rival = RivalOf(site);
            // A rival whose reputation has fallen to zero gets no glow, even when hovered.
            if (rival && rival->GetReputation() > 0.0f) model = districts_.GetRivalStoreModel(site);
            colour = RwColour32{255, 0, 0, alpha};
            scale = 2.0f;
        } else if (group == CityIconsScreen::kSpecials) {
            // The special places use bits 12 to 15 in the same way, so 0x2000 is place 1.
            const int nibble = (code >> 12) & 0xF;
            single = nibble != 0;
            model = districts_.GetSpecialBuilding(single ? nibble - 1 : k);
            colour = RwColour32{50, 50, 255, alpha};
            scale = 1.5f;
        }
        if (model) DrawModelGlow(model, colour, scale);
        if (single) break;
    }
}

void SKCity::DrawModelGlow(RpClump* model, const RwColour32& colour, float scale) {
    RwSphere sphere{};
    if (!GetClumpWorldSphere(model, &sphere)) return;
    RwCamera* camera = Camera();
    const RwVec3& right = RwXform_GetWorldMatrix(camera->object.xform)->right;
    // The second point lies the scaled radius to the camera's right of the centre. Once both are
    // projected, their distance on screen is the glow's half width, so it shrinks with distance as
    // the model does.
    const RwVec3 points[2] = {
        sphere.centre, RwVec3_Add(sphere.centre, RwVec3_Scale(right, sphere.radius * scale))};
    RwVec3 projected[2] = {};
    ProjectToRaster(projected, points, 2, camera, nullptr);
    // A centre at or behind the camera has no usable screen position; written this way, the test
    // also rejects a depth that is not a number.
    if (!(projected[0].z > 0.0f)) return;
    const float dx = projected[1].x - projected[0].x;
    const float dy = projected[1].y - projected[0].y;
    const float r = std::sqrt(dx * dx + dy * dy);
    ImmediateLayer2D* layer = GetLayer2D();
    const RwTex* highlight = scene_.HighlightTexture();
    layer->SetState(RW_STATE_TEXTURE_RASTER,
                    highlight ? reinterpret_cast<intptr_t>(highlight->surface) : 0);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    // Turned on again for each glow, so buildings in front of the model can hide it. The blend
    // adds light, so a glow brightens and never darkens.
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_ONE);
    layer->SetState(RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    DrawHighlightQuad(colour, projected[0].x - r, projected[0].y - r, projected[0].x + r,
                      projected[0].y + r, projected[0].z);
}

void SKCity::DrawHighlightQuad(const RwColour32& colour, float x0, float y0, float x1, float y1,
                               float z) {
    ImmediateLayer2D* layer = GetLayer2D();
    RwDxIm2DVertex* v = layer ? layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4) : nullptr;
    if (!v) return;
    const RwCamera* camera = Camera();
    // Turns the distance from the camera into the depth buffer's scale, so the quad is tested
    // against the city already drawn. Below 1e-6 both values become 0 to avoid dividing by almost
    // nothing.
    const float screenZ = z < 1e-6f ? 0.0f : camera->depthScale / z + camera->depthShift;
    const float rhw = z < 1e-6f ? 0.0f : 1.0f / z;
    // Packed as alpha, red, green, blue from the top byte down: green at alpha 72 gives
    // 0x4800FF00.
    const uint32_t argb = (uint32_t{colour.alpha} << 24) | (uint32_t{colour.red} << 16) |
                          (uint32_t{colour.green} << 8) | colour.blue;
    const float xs[2] = {x0, x1};
    const float ys[2] = {y0, y1};
    // Strip order is top left, top right, bottom left, bottom right; column and row also serve as
    // the texture coordinates, so the image fills the quad once.
    for (int i = 0; i < 4; ++i) {
        const int column = i % 2;
        const int row = i / 2;
        v[i] = RwDxIm2DVertex{xs[column],
                              ys[row],
                              screenZ,
                              rhw,
                              argb,
                              static_cast<float>(column),
                              static_cast<float>(row)};
    }
}
