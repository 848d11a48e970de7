// What the robbery draws: the cut-scene under its bars, the play with its
// blood and blinking robbers, and the heads-up display.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_blits.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/shadows.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/robbery.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kRobberyFadeSeconds = 5.0f;
constexpr int32_t kRobberyShadowFlags = COLLIDE_ONLY_EXCLUDED;
constexpr float kRightMargin = 10.0f;
constexpr float kRobberyBarGap = 20.0f;
constexpr float kRobbersBarLength = 200.0f;
constexpr float kPowerBarLength = 100.0f;
constexpr float kFrame = 3.0f;
constexpr float kBlinkBelow = 0.4f;
constexpr float kPlateIcon = 32.0f;
constexpr float kPlateStep = 12.0f;
constexpr float kCounterSide = 64.0f;
constexpr float kAimTarget = 32.0f;
constexpr float kBreakingShadow = 0.8f;
constexpr uint8_t kWhite[3] = {255, 255, 255};

// Takes a value already scaled to 0..255, not a share, and clamps it before the cast so that it
// cannot wrap.
uint8_t Byte(float value) { return uint8_t(std::clamp(value, 0.0f, 255.0f)); }

void Print(float x, float y, const std::u16string& text) {
    Text_PrintN(x, y, text.c_str(), int(text.size()));
}

// A frame of the thickness round the rectangle, outside it.
void DrawOutline(RwCamera* camera, float x, float y, float w, float h, float t) {
    static const uint8_t black[4] = {0, 0, 0, 255};
    // The top and bottom strips run past both sides by t and so cover the corners; the side strips
    // are only h tall and do not draw them twice.
    DrawColourRect(camera, x - t, y - t, w + 2.0f * t, t, black);
    DrawColourRect(camera, x - t, y + h, w + 2.0f * t, t, black);
    DrawColourRect(camera, x - t, y, t, h, black);
    DrawColourRect(camera, x + w, y, t, h, black);
}

// The frame always has the full length and only the fill follows the share: 0.25 of 200 fills 50.
// The share is not capped here, so callers must keep it at 1 or less to stay inside the frame.
void DrawBar(RwCamera* camera, float x, float y, float full, float h, float share,
             const uint8_t* rgba) {
    DrawOutline(camera, x, y, full, h, kFrame);
    if (share > 0.0f) DrawColourRect(camera, x, y, full * share, h, rgba);
}

}  // namespace

// Chooses the drawing by state. States without a drawing of their own, and a cut-scene whose
// introStart_ is still 0, show just the world. It needs a scene, and returns false only when there
// is no camera.
bool Robbery::Render() {
    RwCamera* camera = Camera();
    if (!camera) return false;
    if (state_ == State::kCutScene && introStart_ != 0.0f) {
        RenderCutScene(camera);
    } else if (state_ == State::kPlay) {
        RenderPlay(camera);
    } else if (RwCamera_BeginUpdate(camera)) {
        if (Scene()->World()) RpWorld_Render(Scene()->World());
        RwCamera_EndUpdate(camera);
    }
    return true;
}

void Robbery::RenderCutScene(RwCamera* camera) {
    // While the instructions are open they stand on black and the world is not drawn at all.
    if (InstructionsOpen()) {
        ClearCameraToBlack(camera);
        if (!RwCamera_BeginUpdate(camera)) return;
        DrawPanelText(Unicode::GetText(kTextRobberyHowTo));
        RwCamera_EndUpdate(camera);
        return;
    }
    if (!RwCamera_BeginUpdate(camera)) return;
    DrawLetterbox(camera, introStart_);
    // Drawing moves the game on here: when the fade reports its end, the phase goes from the dolly
    // to setting up the instructions. The phase is tested first, so the fade is not called in any
    // other phase. The camera update must be closed before this early return too.
    if (phase_ == Phase::kDolly && FadeOut(camera, kRobberyFadeSeconds)) {
        phase_ = Phase::kHowToSetUp;
        RwCamera_EndUpdate(camera);
        return;
    }
    if (Scene()->World()) RpWorld_Render(Scene()->World());
    if (gunman_ && gunman_->clump)
        RenderClumpShadow(camera, gunman_->clump, nullptr, kRobberyShadowFlags);
    Scene()->RenderCharacterShadows(camera);
    RwCamera_EndUpdate(camera);
}

// The blood goes on after the world, then the shadows and the HUD, all within one camera update.
// Blinking robbers wait until that update has ended.
void Robbery::RenderPlay(RwCamera* camera) {
    if (!RwCamera_BeginUpdate(camera)) return;
    if (Scene()->World()) RpWorld_Render(Scene()->World());
    for (const std::unique_ptr<Robber>& robber : robbers_) robber->RenderBloodSprays();
    // Without splats, or if the layer is of another kind, no layer state is touched.
    if (auto* layer = dynamic_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3DX));
        layer && !bloodDecals_.empty()) {
        layer->SetState(RW_STATE_TEXTURE_RASTER,
                        intptr_t(bloodTexture_ ? bloodTexture_->surface : nullptr));
        // Depth is tested but not written: a splat is hidden by things in front of it, yet
        // overlapping splats blend and do not cut each other out. Clamping stops the texture from
        // repeating past its edges.
        for (const auto& [renderState, value] :
             {RwRenderStateValue{RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
              {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
              {RW_STATE_VERTEX_ALPHA, 1},
              {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
              {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
              {RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP},
              {RW_STATE_DEPTH_WRITE, 0},
              {RW_STATE_DEPTH_TEST, 1}})
            layer->SetState(renderState, value);
        for (const std::unique_ptr<DecalProjector>& decal : bloodDecals_) decal->Submit(layer);
    }
    RenderShadows(camera);
    RenderHud(camera);
    RwCamera_EndUpdate(camera);
    RenderBlinkingRobbers(camera);
}

// Each fade runs a camera update of its own into the screen copy, so it
// comes after the frame's: within it, it would end the frame early, the
// frame's layers drawn into the copy and the heads-up display left undrawn.
void Robbery::RenderBlinkingRobbers(RwCamera* camera) {
    if (!screenCopy_) return;
    for (const std::unique_ptr<Robber>& robber : robbers_) {
        if (!robber->clump || !robber->Blinking()) continue;
        // Runs from 0, when the fall time left equals the blink threshold, to 1 when it is used
        // up. The threshold must not be 0.
        const float t = 1.0f - robber->FallTimeLeft() / robber->BlinkThreshold();
        // Squaring t makes the blinking speed up: of ten blinks, two and a half fall in the first
        // half and seven and a half in the second. At t = 0 the alpha is 255; at t = 0.5 the
        // cosine is -1 and the robber is gone.
        const uint8_t alpha = Byte((std::cos(t * t * 62.831856f) + 1.0f) * 0.5f * 255.0f);
        DrawClumpFaded(robber->clump, camera, screenCopy_, alpha);
        // The bag gets the same alpha, so it blinks in step with the robber carrying it.
        if (robber->CashBag()) DrawClumpFaded(robber->CashBag(), camera, screenCopy_, alpha);
    }
}

void Robbery::RenderShadows(RwCamera* camera) {
    // A blinking robber is out of the world and casts no shadow.
    for (const std::unique_ptr<Robber>& robber : robbers_)
        if (robber->clump && RpClump_GetWorld(robber->clump))
            RenderClumpShadow(camera, robber->clump, nullptr, kRobberyShadowFlags);
    // Again with the softer, longer shadows of the shop's own characters.
    ShopScene::UseCharacterShadowSettings();
    for (const std::unique_ptr<Robber>& robber : robbers_)
        if (robber->clump && RpClump_GetWorld(robber->clump))
            RenderClumpShadow(camera, robber->clump, nullptr, kRobberyShadowFlags);
    // A reference to the shared settings, so what is changed here stays changed after this method
    // returns.
    ShadowSettings& settings = GetShadowSettings();
    for (const FlyingPlate& plate : plates_) {
        // The shadow of a breaking plate weakens from 0.8 to 0.6, being 0.7 halfway, while an
        // intact plate keeps full strength.
        settings.strength = plate.breakDuration > 0.0f
                                ? kBreakingShadow - 0.2f * plate.breakElapsed / plate.breakDuration
                                : 1.0f;
        RenderClumpShadow(camera, plate.model->clump, nullptr, kRobberyShadowFlags);
    }
    // Set once more so that the last plate's strength does not carry over to whatever casts a
    // shadow next.
    settings.strength = kBreakingShadow;
}

// Lays everything out from the measured line height h and margin m, so another font or text moves
// all the rows together. The font chosen before is selected again at the end.
void Robbery::RenderHud(RwCamera* camera) {
    const int previous = Font_Select(hudFont_);
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    const float width = float(Ui_ScreenWidth());
    const float scale = Text_GetUiScale();
    const float h = Text_GetHeight(Unicode::GetText(kTextLineHeight).c_str(), nullptr);
    const float m = Text_GetWidth(Unicode::GetText(kTextMargin).c_str());
    const std::u16string lines[4] = {
        Unicode::GetText(kTextRobberyScore, score_), Unicode::GetText(kTextEscaped, escaped_),
        Unicode::GetText(kTextStolen, stolen_), Unicode::GetText(kTextTill, till_)};
    // Right-aligned: each line starts its own width plus ten pixels in from the screen's edge, one
    // line height below the last.
    for (int i = 0; i < 4; ++i)
        Print(width - kRightMargin - Text_GetWidth(lines[i].c_str()), h * float(i + 1), lines[i]);
    const std::u16string robbersLabel = Unicode::GetText(kTextRobbersLabel);
    Print(m, h, robbersLabel);
    const float barX = m + Text_GetWidth(robbersLabel.c_str()) + kRobberyBarGap;
    // The share of robbers still to come; with no robbers in total it is 0, which avoids dividing
    // by zero.
    const float f = robberTotal_ > 0 ? float(robbersToCome_) / float(robberTotal_) : 0.0f;
    // From 0.4 up the bar is steady. Below that it is hidden whenever the sine is at or under
    // -0.5, a third of each cycle, and the sine's rate climbs from 5 at 0.4 to 25 at 0.
    const bool shown = f >= kBlinkBelow || std::sin(((kBlinkBelow - f) * 2.5f * 20.0f + 5.0f) *
                                                    MiniGames_Now()) > -0.5f;
    if (shown) {
        // Fades from green when all robbers are still to come to red when none are; at one half
        // both channels are 127.
        const uint8_t colour[4] = {Byte((1.0f - f) * 255.0f), Byte(f * 255.0f), 0, 255};
        DrawBar(camera, barX, h + 4.0f, kRobbersBarLength * scale, h - 4.0f, f, colour);
    }
    Print(m, 2.0f * h + 8.0f, Unicode::GetText(kTextPowerLabel));
    const uint8_t power[4] = {Byte(charge_ * 255.0f), Byte(charge_ * 255.0f), 0, 255};
    DrawBar(camera, barX, 2.0f * h + 12.0f, kPowerBarLength * scale, h - 4.0f, charge_, power);
    // One icon for each plate left. At a scale of 1 they are 32 wide but only 12 apart, so they
    // overlap like a fanned stack.
    for (int32_t i = 0; i < platesLeft_; ++i)
        DrawTexturedRect(m + kPlateStep * float(i), 3.0f * h + 18.0f, kPlateIcon * scale,
                         kPlateIcon * scale, plateTexture_, 255, camera, 0.0f, 0.0f, 1.0f, 1.0f,
                         kWhite);
    // The centre of the headshot counter's icon, 32 in from the margin so that its left edge lies
    // on m. It is kept in fields and refreshed with each HUD drawing.
    counterX_ = m + 32.0f;
    counterY_ = 2.0f * h + 62.0f + kCounterSide * scale;
    DrawTexturedRect(counterX_ - kCounterSide / 2, counterY_ - kCounterSide / 2, kCounterSide,
                     kCounterSide, headshotTexture_, 255, camera, 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
    Print(counterX_ + 36.0f, counterY_ - h / 2.0f, Unicode::GetText(kTextHeadshots, headshots_));
    for (const HeadshotIcon& icon : headshotIcons_) {
        // The icon pulses by up to 30 percent of its size, and the pulse dies away over the last
        // 50 units of distance: a size of 20 swings by 6 at 50 or more, by 3 at 25 and not at all
        // at 0.
        const float k = icon.distance > 50.0f ? 1.0f : icon.distance * 0.02f;
        const float s = icon.size + 0.3f * icon.size * std::sin(5.0f * icon.age) * k;
        // Fades in over the first half second, slowly at first: alpha 74 at 0.25 and 255 at 0.5,
        // where the cosine reaches 0.
        const uint8_t alpha =
            icon.age > 0.5f ? 255 : Byte((1.0f - std::cos(icon.age * kPi)) * 255.0f);
        DrawTexturedRect(icon.at.x - s / 2, icon.at.y - s / 2, s, s, headshotTexture_, alpha,
                         camera, 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
    }
    for (const ScoreText& text : scoreTexts_) {
        // Stays bright early and fades quickly at the end of its life. The lifetime divides here,
        // so it must not be 0.
        Text_SetColour(255, 255, 255, Byte(std::cos(text.age / text.lifetime * kHalfPi) * 255.0f));
        Print(text.at.x, text.at.y, text.text);
    }
    RwVec3 aim{};
    ProjectToRaster(&aim, &aimPoint_, 1, camera, nullptr);
    // A point behind the camera also projects to screen coordinates, so the target is drawn only
    // when its depth is positive.
    if (aim.z > 0.0f)
        DrawTexturedRect(aim.x - kAimTarget / 2, aim.y - kAimTarget / 2, kAimTarget, kAimTarget,
                         targetTexture_, 255, camera, 0.0f, 0.0f, 1.0f, 1.0f, kWhite);
    // The last score text may have left a faded colour behind, so full white is set again for the
    // next user of the text state.
    Text_SetColour(255, 255, 255, 255);
    Font_Select(previous);
}
