// The chopper's picture: the city, then the intro's fleet, bars and fade,
// or the play's HUD and the helicopter's shadow.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "framework/app/text_table.h"
#include "framework/scene/shadows.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "game/minigames/chopper_game.h"
#include "game/model/text_ids.h"

namespace {

constexpr TextKey kTextChopperHowTo{6657};
constexpr TextKey kTextNumber = TextId::kInteger;

constexpr float kRadarSize = 256.0f;
constexpr float kRadarLeft = 2.0f;
constexpr float kRadarFromBottom = 258.0f;
constexpr float kRadarCentreX = 130.0f;
constexpr float kRadarCentreFromBottom = 130.0f;
constexpr float kSweepWidth = 114.0f;
constexpr float kSweepHeight = 68.0f;
constexpr uint8_t kSweepAlpha = 128;
constexpr float kRadarRange = 300.0f;
constexpr float kRadarScale = 0.36f;
constexpr float kDotLeft = 128.0f;
constexpr float kDotFromBottom = 132.0f;
constexpr float kDotSize = 5.0f;
constexpr uint8_t kDotAlpha = 128;
constexpr float kBarLeft = 110.0f;
constexpr float kBarFromBottom = 468.0f;
constexpr float kBarWidth = 40.0f;
constexpr float kBarHeight = 200.0f;
constexpr float kFillLeft = 112.0f;
constexpr float kFillWidth = 36.0f;
constexpr float kFillMost = 196.0f;
constexpr float kFillBottom = 198.0f;
constexpr uint8_t kBarBack[4] = {0, 0, 0, 128};
constexpr float kChopperFadeSeconds = 2.0f;

// The shadow's look for the helicopter, and what is put back after it.
constexpr ShadowSettings kHeliShadow{1.0f, 3.0f, 3, 1, 1, 0.0f};

}  // namespace

bool ChopperGame::Render() {
    if (!city_) return true;
    city_->Render();
    RwCamera* camera = city_->Camera();
    if (!camera) return true;
    if (playState_ == PlayState::kInIntro) {
        RenderIntro(camera);
    } else {
        RenderPlay(camera);
    }
    return true;
}

void ChopperGame::RenderIntro(RwCamera* camera) {
    if (InstructionsOpen()) {
        ClearCameraToBlack(camera);
        if (RwCamera_BeginUpdate(camera)) {
            DrawPanelText(Unicode::GetText(kTextChopperHowTo));
            RwCamera_EndUpdate(camera);
        }
        return;
    }
    if (!RwCamera_BeginUpdate(camera)) return;
    DrawLetterbox(camera, letterboxStart_);
    if (introState_ == IntroState::kFadeOut) {
        if (FadeOut(camera, kChopperFadeSeconds)) {
            introState_ = IntroState::kHowToSetUp;
            ClearCameraToBlack(camera);
        }
    } else {
        // The fleet never enters the world: it is drawn here alone.
        for (const std::unique_ptr<IntroUfo>& ufo : fleet_) RpClump_Render(ufo->clump);
    }
    RwCamera_EndUpdate(camera);
}

void ChopperGame::RenderPlay(RwCamera* camera) {
    if (!RwCamera_BeginUpdate(camera)) return;
    if (playState_ == PlayState::kFlying) DrawHud(camera);
    RwCamera_EndUpdate(camera);
    if (playState_ == PlayState::kFlying && heli_.clump) RenderHeliShadow(camera);
}

void ChopperGame::RenderHeliShadow(RwCamera* camera) {
    ShadowSettings& settings = GetShadowSettings();
    settings = kHeliShadow;
    RenderClumpShadow(camera, heli_.clump, shadowLight_, 0);
    settings.fade = 1;
    settings.offsetFactor = 1.0f;
}

void ChopperGame::DrawHud(RwCamera* camera) {
    DrawRadar(camera);
    DrawTimeLeft();
    DrawHealthBar(camera);
}

void ChopperGame::DrawRadar(RwCamera* camera) {
    const float h = float(Ui_ScreenHeight());
    DrawTexturedRect(kRadarLeft, h - kRadarFromBottom, kRadarSize, kRadarSize, radarTexture_, 255,
                     camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    // The sweep turns about its corner, which sits on the radar's centre.
    const float c = std::cos(sweepAngle_ * kDegreesToRadians);
    const float s = std::sin(sweepAngle_ * kDegreesToRadians);
    const float corners[4][2] = {
        {0.0f, 0.0f}, {0.0f, kSweepHeight}, {kSweepWidth, 0.0f}, {kSweepWidth, kSweepHeight}};
    float points[4][3] = {};
    for (int i = 0; i < 4; ++i) {
        points[i][0] = corners[i][0] * c - corners[i][1] * s + kRadarCentreX;
        points[i][1] = corners[i][0] * s + corners[i][1] * c + h - kRadarCentreFromBottom;
    }
    if (sweepTexture_)
        DrawTexturedQuadPoints(points, sweepTexture_->surface, kSweepAlpha, camera, 0.0f, 0.0f,
                               1.0f, 1.0f);
    // Dots in the helicopter's flattened axes: ahead is up the radar.
    const RwVec3& right = radarMatrix_.right;
    const RwVec3& forward = radarMatrix_.at;
    for (const std::unique_ptr<TargetUfo>& ufo : targets_) {
        const RwVec3 d = RwVec3_Sub(ufo->Position(), radarMatrix_.pos);
        float x = -(d.x * right.x + d.z * right.z);
        float y = -(d.x * forward.x + d.z * forward.z);
        const float length = std::sqrt(x * x + y * y);
        if (length > kRadarRange) {
            x *= kRadarRange / length;
            y *= kRadarRange / length;
        }
        x *= kRadarScale;
        y *= kRadarScale;
        DrawTexturedRect(std::trunc(x) + kDotLeft, std::trunc(y) + h - kDotFromBottom, kDotSize,
                         kDotSize, dotTexture_, kDotAlpha, camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    }
}

int32_t ChopperGame::SecondsShown() const { return static_cast<int32_t>(std::ceil(timeLeft_)); }

void ChopperGame::DrawTimeLeft() {
    const int previous = Font_Select(timerFont_);
    Text_SetScale(1.0f);
    const std::u16string text = Unicode::GetText(kTextNumber, SecondsShown());
    const float x = float(Ui_ScreenWidth()) / 2.0f - Text_GetWidth(text.c_str()) / 2.0f;
    const float y = float(Ui_ScreenHeight()) - Text_GetHeight(text.c_str(), nullptr);
    Text_SetColour(0, 0, 0, 200);
    Text_PrintN(x, y, text.c_str(), int(text.size()));
    Text_SetColour(0, 255, 0, 255);
    Text_PrintN(x, y, text.c_str(), int(text.size()));
    Text_SetColour(255, 255, 255, 255);
    Font_Select(previous);
}

// Green above a half, yellow down to a quarter, red below.
void ChopperGame::DrawHealthBar(RwCamera* camera) {
    const float top = float(Ui_ScreenHeight()) - kBarFromBottom;
    DrawColourRect(camera, kBarLeft, top, kBarWidth, kBarHeight, kBarBack);
    const float fill = std::trunc(std::clamp(health_ * kFillMost, 0.0f, kFillMost));
    const uint8_t colour[4] = {uint8_t(health_ <= 0.5f ? 255 : 0),
                               uint8_t(health_ > 0.25f ? 255 : 0), 0, 128};
    DrawColourRect(camera, kFillLeft, top + kFillBottom - fill, kFillWidth, fill, colour);
}
