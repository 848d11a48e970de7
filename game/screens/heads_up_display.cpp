/*
 * Shows one girl of the current shop on a panel at the window's top right corner, faded in and out
 * as a whole. Update moves alpha_ towards full or zero according to showRequested_, and Render
 * then looks up scene, girl and portrait afresh and draws them through the panel's own camera.
 * Every quad, text and bar takes its alpha from alpha_, so they fade together. Init must have run
 * before quads can be drawn; portraits are read on first use and kept until Cleanup.
 */
#include "game/screens/heads_up_display.h"

#include <algorithm>
#include <string>

#include "engine/core/bounds.h"
#include "engine/core/im3d.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/key_codes.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/immediate_layer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

// Indexed by HeadsUpDisplay::Texture, so the order must match that enum.
constexpr const char* kTextureNames[HeadsUpDisplay::kTextureCount] = {
    "Menus/HeadsUp/tx8_hud_panel",           "Menus/HeadsUp/tx8_hud_counter_icon",
    "Menus/HeadsUp/tx8_hud_kitchen_icon",    "Menus/ContextMenus/tex_cxm_emoangry",
    "Menus/ContextMenus/tex_cxm_emoneutral", "Menus/ContextMenus/tex_cxm_emohappy"};
constexpr char kPortraitFolder[] = "Menus/HeadsUp/";
constexpr char kFontName[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr float kWorldReach = 1000.0f;
constexpr float kFullAlpha = 255.0f;

// The panel's pieces from the window's right edge, y downward.
constexpr float kPortraitLeft = 152.0f, kPortraitTop = 48.0f;
// The Left values are distances back from the right edge: in a window 1024 wide the panel spans x
// 766 to 1022.
constexpr float kPanelLeft = 258.0f, kPanelTop = 40.0f, kPanelSize = 256.0f;
constexpr float kFaceLeft = 60.0f, kFaceTop = 45.0f, kFaceSize = 48.0f;
constexpr float kDutyLeft = 60.0f, kDutyTop = 94.0f, kDutySize = 50.0f;
constexpr float kNameCentre = 82.0f, kNameTop = 168.0f;
constexpr float kStatBarLeft = 72.0f, kGaugeTop = 195.0f, kStatsTop = 222.0f;
constexpr int32_t kStatBarHeight = 13;

// The Ctrl-click area in units of the user-interface scale.
constexpr float kHelpLeft = 580.0f, kHelpRight = 800.0f, kHelpBottom = 360.0f;

// Null as soon as one link is missing: company, current shop, its view, or a scene that is a
// ShopScene.
ShopScene* CurrentScene() {
    const Company* company = GetGame().company.get();
    const Shop* shop = company ? company->GetCurrentShop() : nullptr;
    return shop && shop->GetView() ? dynamic_cast<ShopScene*>(shop->GetView()->GetScene())
                                   : nullptr;
}

}  // namespace

HeadsUpDisplay::~HeadsUpDisplay() { HeadsUpDisplay::Cleanup(); }

// A second call returns before anything is created, so the camera and font are not made twice.
bool HeadsUpDisplay::Init() {
    if (initialised_) return false;
    view_ = CreateMenuWorldCamera(kWorldReach);
    // A picture that cannot be read leaves its slot null and Init still succeeds; DrawQuad skips
    // such a slot.
    for (int i = 0; i < kTextureCount; ++i)
        textures_[size_t(i)].reset(RwTex_Read(kTextureNames[i], nullptr));
    font_ = Font_Load(kFontName);
    initialised_ = true;
    return true;
}

bool HeadsUpDisplay::Cleanup() {
    Font_Release(font_);
    for (TextureOwner& texture : textures_) texture.reset();
    portraits_.clear();
    // Only borrowed from textures_ or portraits_, both just emptied, so it must not outlive them.
    currentTexture_ = nullptr;
    DestroyMenuWorldCamera(view_);
    initialised_ = false;
    return true;
}

// Records the wish only; the visible change comes from Update, step by step.
bool HeadsUpDisplay::SetShown(bool show) {
    showRequested_ = show;
    return Screen::SetShown(show);
}

bool HeadsUpDisplay::OnKey(KeyboardDevice*, int key, bool down) {
    if (key != KeyCode::Escape || !down) return false;
    // Only the request is dropped, so the panel fades out rather than vanishing. The key is
    // consumed even when the panel is already hidden.
    showRequested_ = false;
    return true;
}

bool HeadsUpDisplay::Update(float dt) {
    // At 512 units a second a full fade takes about half a second; a dt of 0.1 moves alpha_ by
    // 51.2.
    const float step = kFadeRate * dt;
    alpha_ = showRequested_ ? std::min(kFullAlpha, alpha_ + step) : std::max(0.0f, alpha_ - step);
    // The exact comparison works because std::min returns kFullAlpha itself once the sum passes
    // it. During a fade the click does nothing.
    if (alpha_ == kFullAlpha) OpenHelpOnCtrlClick();
    return true;
}

// Once per press: a button held down does not ask again.
void HeadsUpDisplay::OpenHelpOnCtrlClick() {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse || !mouse->WasLeftPressed() || !Ui_CtrlHeld()) return;
    // The bounds grow with the scale: at 1.28 the click must lie between x 742.4 and 1024 and
    // above y 460.8, edges excluded.
    const float s = GetUiScale();
    const float x = static_cast<float>(mouse->GetX());
    const float y = static_cast<float>(mouse->GetY());
    if (x > kHelpLeft * s && x < kHelpRight * s && y > 0.0f && y < kHelpBottom * s)
        GetGameServices().helpShowTopic(kHelpTopic, u"", "");
}

// A limit belongs to the face above it: exactly 100 is neutral, exactly 200 is happy.
HeadsUpDisplay::Texture HeadsUpDisplay::FaceFor(float morale) {
    if (morale < 100.0f) return kAngryFace;
    return morale < 200.0f ? kNeutralFace : kHappyFace;
}

// 300 maps to 50 pixels and fractions are cut: 150 gives 25, 100 gives 16. There is no clamp here,
// so the gauge's range is what bounds the width.
int32_t HeadsUpDisplay::GaugeWidth(float gauge) {
    return static_cast<int32_t>(gauge * 0.16666667f);
}

// 150 gives 127. The clamp comes before the narrowing: 330 would give 280, which would wrap to 24
// in a byte instead of staying at 255.
uint8_t HeadsUpDisplay::GaugeGreen(float gauge) {
    return static_cast<uint8_t>(
        std::clamp(static_cast<int32_t>(gauge * 0.0033333334f * 255.0f), 0, 255));
}

// The same 50 pixels for a range twice as long: 300 gives 25, 450 gives 37.
int32_t HeadsUpDisplay::StatsWidth(float sum) { return static_cast<int32_t>(sum * 0.083333336f); }

uint8_t HeadsUpDisplay::StatsGreen(float sum) {
    return static_cast<uint8_t>(
        std::clamp(static_cast<int32_t>(sum * 0.0016666667f * 255.0f), 0, 255));
}

Zinnet* HeadsUpDisplay::ShownGirl(const ShopScene& scene) {
    if (scene.Cameras().KitchenShown()) {
        const auto grill =
            std::find_if(scene.Staff().Girls().begin(), scene.Staff().Girls().end(),
                         [](const Zinnet* member) { return member->Duty() == WorkerDuty::Grill; });
        if (grill != scene.Staff().Girls().end()) return *grill;
    }
    return scene.Staff().LeadGirl();
}

RwTex* HeadsUpDisplay::PortraitOf(const GirlDef& girl) {
    const auto cached = portraits_.find(girl.id);
    if (cached != portraits_.end()) return cached->second.get();
    RwTex* portrait = RwTex_Read((kPortraitFolder + girl.headsup).c_str(), nullptr);
    // A failed read is stored as null too, so a missing file is not tried again every frame. The
    // map owns the texture; callers only borrow it until Cleanup.
    portraits_.emplace(girl.id, TextureOwner(portrait));
    return portrait;
}

RwTex* HeadsUpDisplay::ReadPortrait(int32_t staffId) const {
    const auto found = portraits_.find(staffId);
    return found != portraits_.end() ? found->second.get() : nullptr;
}

bool HeadsUpDisplay::Render() {
    // Invisible at alpha_ 0: nothing is looked up or read for it.
    if (alpha_ <= 0.0f || ContactsBookPageOpen()) return true;
    const ShopScene* scene = CurrentScene();
    Zinnet* member = scene ? ShownGirl(*scene) : nullptr;
    // DrawGirl dereferences the record unchecked and relies on this test.
    if (!member || !member->Record()) return true;
    // Fetched before the camera pass, so a first read from file happens outside it.
    RwTex* portrait = PortraitOf(*member->Record());
    const float width = static_cast<float>(Ui_ScreenWidth());
    CameraPass(view_.camera, [&] { DrawGirl(*member, portrait, width); });
    return true;
}

// DrawQuad turns the depth test off, so call order decides what covers what: the portrait lies
// under the panel, and the face and duty icons lie on top of it.
void HeadsUpDisplay::DrawGirl(const Zinnet& member, RwTex* portrait, float width) {
    const GirlDef& girl = *member.Record();
    if (portrait && portrait->surface)
        DrawTexture(width - kPortraitLeft, kPortraitTop, portrait,
                    static_cast<float>(portrait->surface->width),
                    static_cast<float>(portrait->surface->height));
    DrawQuad(width - kPanelLeft, kPanelTop, kPanel, kPanelSize, kPanelSize);
    DrawQuad(width - kFaceLeft, kFaceTop, FaceFor(girl.morale), kFaceSize, kFaceSize);
    DrawQuad(width - kDutyLeft, kDutyTop,
             member.Duty() == WorkerDuty::Grill ? kKitchenIcon : kCounterIcon, kDutySize,
             kDutySize);
    DrawName(girl, width);
    DrawBar(width - kStatBarLeft, kGaugeTop, GaugeWidth(girl.secondGauge),
            GaugeGreen(girl.secondGauge));
    const float sum = girl.GetStatSum();
    DrawBar(width - kStatBarLeft, kStatsTop, StatsWidth(sum), StatsGreen(sum));
}

void HeadsUpDisplay::DrawName(const GirlDef& girl, float width) {
    // Font, depth and alignment are saved here and put back at the end for whoever prints next;
    // scale and colour are left as set.
    const int previousFont = Font_Select(font_);
    const float previousDepth = Text_GetDepth();
    const int previousAlign = Text_SetAlign(0);
    Text_SetScale(1.0f);
    Text_SetDepth(0.0f);
    Text_SetColour(255, 255, 255, static_cast<uint8_t>(alpha_));
    // Centres the name by hand: 60 pixels wide in a 1024 window, it starts at 1024 - 82 - 30 =
    // 912.
    const float left = width - kNameCentre - Text_GetWidth(girl.name.c_str()) / 2.0f;
    Text_PrintN(left, kNameTop, girl.name.c_str(), static_cast<int>(girl.name.size()));
    Text_SetAlign(previousAlign);
    Text_SetDepth(previousDepth);
    Font_Select(previousFont);
}

// Red at the left to (0, green, 0) at the right, at the panel's alpha_.
void HeadsUpDisplay::DrawBar(float x, float y, int32_t width, uint8_t green) {
    // Update keeps alpha_ within 0..255, so the conversion to a byte cannot overflow.
    const uint8_t a = static_cast<uint8_t>(alpha_);
    const uint8_t left[4] = {255, 0, 0, a};
    const uint8_t right[4] = {0, green, 0, a};
    DrawGradientRect({static_cast<int32_t>(x), static_cast<int32_t>(y), width, kStatBarHeight},
                     left, right, -1, -1);
}

bool HeadsUpDisplay::DrawQuad(float x, float y, int texture, float w, float h) {
    if (!initialised_) return false;
    if (texture >= kTextureCount) return false;
    if (texture >= 0) {
        if (!textures_[size_t(texture)]) return false;
        // Stays current after the call, so a later call with a negative index draws with it again.
        currentTexture_ = textures_[size_t(texture)].get();
    }
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return false;
    const RwSurface* surface = currentTexture_ ? currentTexture_->surface : nullptr;
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(surface));
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
    layer->SetState(RW_STATE_FOG_ENABLE, 0);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    // With depth neither written nor tested, quads simply paint over each other in call order.
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    // The far edges below reach past 1, for a 256 texel texture to about 1.002; clamping keeps the
    // opposite edge from wrapping in.
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
    // Half a texel in, so nearest sampling takes each texel's centre.
    const float du = surface ? 0.5f / static_cast<float>(surface->width) : 0.0f;
    const float dv = surface ? 0.5f / static_cast<float>(surface->height) : 0.0f;
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return false;
    // Alpha goes in the top byte over white: 128 gives 0x80FFFFFF. It is widened to unsigned
    // before the shift because 128 and above would reach the sign bit of an int.
    const uint32_t colour = uint32_t(static_cast<uint8_t>(alpha_)) << 24 | 0xFFFFFFu;
    // Strip order is top left, bottom left, top right, bottom right; the two triangles share the
    // diagonal between the middle two.
    v[0] = NearScreenVertex(x, y, colour, du, dv);
    v[1] = NearScreenVertex(x, y + h, colour, du, 1.0f + dv);
    v[2] = NearScreenVertex(x + w, y, colour, 1.0f + du, dv);
    v[3] = NearScreenVertex(x + w, y + h, colour, 1.0f + du, 1.0f + dv);
    return true;
}

// Draws a texture from outside textures_ by making it current and passing -1, which tells DrawQuad
// to keep it.
bool HeadsUpDisplay::DrawTexture(float x, float y, RwTex* texture, float w, float h) {
    currentTexture_ = texture;
    return DrawQuad(x, y, -1, w, h);
}

HeadsUpDisplay* FindHeadsUpDisplay() {
    // A screen of another class under that id gives null as well.
    return dynamic_cast<HeadsUpDisplay*>(GetScreenById(ScreenId::HeadsUpDisplay));
}
