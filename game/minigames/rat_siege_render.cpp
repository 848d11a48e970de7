// What the rat siege draws in each of its states.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/shadows.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/rat_siege.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr TextKey kTextSiegeHowTo{7173};
constexpr TextKey kTextSiegeCount{7174};
constexpr TextKey kTextWideCount{7176};
constexpr TextKey kTextNarrowCount{7177};
constexpr TextKey kTextSiegeTime{9744};
constexpr float kSiegeFadeSeconds = 10.0f;
constexpr float kIconX = 34.0f;
constexpr float kRatIconY = 32.0f;
constexpr float kSiegeIconSide = 48.0f;
constexpr float kMasherIconY = 144.0f;
constexpr float kMasherIconHeight = 64.0f;
constexpr float kCountRight = 82.0f;
constexpr float kRatCountBottom = 80.0f;
constexpr float kMasherCountBottom = 208.0f;
constexpr float kSiegeTimerY = 272.0f;
// Alpha lost per second from a start of 255, so a splat is gone after 255 / 15 = 17 seconds.
constexpr float kSplatFade = 15.0f;
constexpr float kSiegeLastSeconds = 10.0f;
constexpr int kWideCounts = 10;
constexpr int32_t kSiegeShadowFlags = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;

// Draws nothing for a null camera, a null world or a camera that is attached to another world, so
// callers may pass the results of their lookups unchecked.
void DrawSiegeWorld(RwCamera* camera, RpWorld* world) {
    if (camera && world && RwCamera_GetWorld(camera) == world) RpWorld_Render(world);
}

}  // namespace

bool RatSiege::Render() {
    if (state_ == State::kPlay || state_ == State::kIntro) {
        if (!gameCamera_ || !RwCamera_BeginUpdate(gameCamera_)) return true;
        RpWorld* world = Scene() ? Scene()->World() : nullptr;
        if (phase_ == Phase::kCameraIntro) {
            DrawSiegeWorld(gameCamera_, world);
            DrawLetterbox(gameCamera_, introStart_);
            // The phase moves on from drawing, in the frame in which FadeOut returns true. A frame
            // whose camera can't begin its update returns earlier and leaves the intro where it
            // was.
            if (FadeOut(gameCamera_, kSiegeFadeSeconds)) phase_ = Phase::kHowToSetUp;
        } else if (phase_ == Phase::kHowTo && InstructionsOpen()) {
            ClearCameraToBlack(gameCamera_);
            DrawPanelText(Unicode::GetText(kTextSiegeHowTo));
        } else if (state_ == State::kPlay) {
            DrawSiegeWorld(gameCamera_, world);
            RenderPlay();
        }
        // Every branch above ends here, even when none of them drew, so each update that began is
        // also ended.
        RwCamera_EndUpdate(gameCamera_);
        return true;
    }
    // The shop as usual through its own camera.
    RwCamera* camera = Scene() ? Scene()->Cameras().Current() : nullptr;
    // An update that failed to begin must not be ended, hence the return before the draw.
    if (!camera || !RwCamera_BeginUpdate(camera)) return true;
    DrawSiegeWorld(camera, Scene()->World());
    RwCamera_EndUpdate(camera);
    return true;
}

void RatSiege::RenderPlay() {
    const float width = float(Ui_ScreenWidth());
    const float height = float(Ui_ScreenHeight());
    if (pwnedTimer_ > 0.0f) {
        const int previous = Font_Select(hudFont_);
        // The colour swings between green and magenta: b = 255 gives (0, 255, 0) and b = 0 gives
        // (255, 0, 255). The absolute value keeps the product within 0 to 255, so the cast to a
        // byte can't wrap.
        const auto b = uint8_t(std::fabs(std::cos(MiniGames_Now())) * 255.0f);
        Text_SetColour(uint8_t(255 - b), b, uint8_t(255 - b), 255);
        // The scale is set before the text is measured, so the centring uses the doubled size. It
        // goes back to 1 afterwards because the text state is shared with the counts and the
        // timer.
        Text_SetScale(2.0f);
        const char16_t* pwned = u"PWNED!";
        Text_PrintN((width - Text_GetWidth(pwned)) / 2.0f,
                    (height - Text_GetHeight(pwned, nullptr)) / 2.0f, pwned, 6);
        Text_SetScale(1.0f);
        Font_Select(previous);
    }
    // The shop view draws none of its floor's mess while a game runs.
    if (Scene()) Scene()->RenderMessDecals();
    DrawTexturedRect(kIconX, kRatIconY, kSiegeIconSide, kSiegeIconSide, ratIcon_, 255, gameCamera_,
                     0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    const float now = MiniGames_Now();
    // The index moves on only past a splat that is kept, since erasing one puts its successor at
    // the same index. A splat from time 100 has alpha 255 - 10 * 15 = 105 at time 110.
    for (size_t i = 0; i < splats_.size();) {
        const float alpha = 255.0f - (now - splats_[i]) * kSplatFade;
        if (alpha <= 0.0f) {
            splats_.erase(splats_.begin() + long(i));
            continue;
        }
        // Splats share the rat icon's rectangle, so several recent kills lie on top of each other
        // there.
        DrawTexturedRect(kIconX, kRatIconY, kSiegeIconSide, kSiegeIconSide, splatIcon_,
                         uint8_t(alpha), gameCamera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        ++i;
    }
    DrawTexturedRect(kIconX, kMasherIconY, kSiegeIconSide, kMasherIconHeight, masherIcon_, 255,
                     gameCamera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    RenderCounts();
    RenderTimer();
    if (weapon_) weapon_->Render();
    RenderShadows();
}

void RatSiege::RenderCounts() {
    const int previous = Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    // Both counts start at an x found from a fixed sample text, not from the printed number, so
    // digits of different widths don't shift them. Eleven rats select the wide sample and ten the
    // narrow one.
    const std::u16string measured =
        Unicode::GetText(rats_.RatsLeft() > kWideCounts ? kTextWideCount : kTextNarrowCount);
    const float w = Text_GetWidth(measured.c_str());
    // The height comes from the wide sample in either case, so the lines keep their y when the
    // width changes.
    const float h = Text_GetHeight(Unicode::GetText(kTextWideCount).c_str(), nullptr);
    const std::u16string ratsText = Unicode::GetText(kTextSiegeCount, rats_.RatsLeft());
    Text_PrintN(kCountRight - w, kRatCountBottom - h, ratsText.c_str(), int(ratsText.size()));
    const std::u16string usesText =
        Unicode::GetText(kTextSiegeCount, weapon_ ? weapon_->MasherUsesLeft() : 0);
    Text_PrintN(kCountRight - w, kMasherCountBottom - h, usesText.c_str(), int(usesText.size()));
    Font_Select(previous);
}

// Red in the last ten seconds, with a beep at each new seconds value.
void RatSiege::RenderTimer() {
    // The fraction is cut off: 75.9 seconds left shows as 1 minute and 15 seconds.
    const auto whole = int32_t(timeLeft_);
    const int32_t minutes = whole / 60;
    const int32_t seconds = whole % 60;
    const bool last = timeLeft_ < kSiegeLastSeconds && minutes == 0;
    if (last && seconds != shownSeconds_ && gSoundInterface)
        gSoundInterface->PlayOnce("Bleeps/anotherbeep3");
    // Stored in every frame, not just near the end, so the step from 10.0 to 9.9 compares 9 with
    // 10 and beeps once, then stays silent until 8.
    shownSeconds_ = seconds;
    const int previous = Font_Select(hudFont_);
    if (last) {
        Text_SetColour(255, 0, 0, 255);
    } else {
        Text_SetColour(255, 255, 255, 255);
    }
    const std::u16string shown = Unicode::GetText(kTextSiegeTime, minutes, seconds);
    Text_PrintN(kIconX, kSiegeTimerY, shown.c_str(), int(shown.size()));
    Font_Select(previous);
}

void RatSiege::RenderShadows() {
    // A rat that is fading, gone or out of the world casts no shadow, while a pile needs only a
    // model with a clump.
    for (const auto& rat : rats_.Rats())
        if (rat->Model() && rat->CurrentState() != SiegeRat::State::kFading &&
            rat->CurrentState() != SiegeRat::State::kGone && RpClump_GetWorld(rat->Model()->clump))
            RenderClumpShadow(gameCamera_, rat->Model()->clump, nullptr, kSiegeShadowFlags);
    for (const TrashPile& pile : rats_.Piles())
        if (pile.Model() && pile.Model()->clump)
            RenderClumpShadow(gameCamera_, pile.Model()->clump, nullptr, kSiegeShadowFlags);
}
