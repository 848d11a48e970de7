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
#include "game/minigames/zoz_iduzi.h"
#include "game/shop/shop_scene.h"

namespace {

enum SiegeHudText : int {
    kTextSiegeHowTo = 7173,
    kTextSiegeCount = 7174,
    kTextWideCount = 7176,
    kTextNarrowCount = 7177,
    kTextSiegeTime = 9744
};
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
constexpr float kSplatFade = 15.0f;
constexpr float kSiegeLastSeconds = 10.0f;
constexpr int32_t kWideCounts = 10;
constexpr int32_t kSiegeShadowFlags = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;

// Must be called between the camera's begin and end of update. RpWorld_Render draws through the
// current camera, so a camera that belongs to another world, or to none, leaves the picture
// without a world.
void DrawSiegeWorld(RwCamera* camera, RpWorld* world) {
    if (camera && world && RwCamera_GetWorld(camera) == world) RpWorld_Render(world);
}

}  // namespace

// Returns true on every path, even when a camera is missing or refuses to begin, so the result
// does not say that a frame was drawn. Each successful begin is paired with one end, and the early
// returns come before any update is open.
bool RatSiege::Render() {
    if (state == kPlay || state == kIntro) {
        if (!gameCamera || !RwCamera_BeginUpdate(gameCamera)) return true;
        RpWorld* world = shop ? shop->World() : nullptr;
        // The phase is tested before the state, so the camera intro and the how-to page hide the
        // play view even in kPlay. An intro frame whose phase matches neither opens and closes the
        // update with nothing drawn.
        if (phase == kCameraIntro) {
            DrawSiegeWorld(gameCamera, world);
            DrawLetterbox(gameCamera, introStart);
            // Drawing moves the siege on here: once FadeOut reports true the phase changes, and
            // the next frame no longer takes this branch.
            if (FadeOut(gameCamera, kSiegeFadeSeconds)) phase = kHowToSetUp;
        } else if (phase == kHowTo && howTo) {
            ClearCameraToBlack(gameCamera);
            DrawPanelText(Unicode::GetText(kTextSiegeHowTo));
        } else if (state == kPlay) {
            DrawSiegeWorld(gameCamera, world);
            RenderPlay();
        }
        RwCamera_EndUpdate(gameCamera);
        return true;
    }
    // The shop as usual through its own camera.
    RwCamera* camera = shop ? shop->currentCamera : nullptr;
    if (!camera || !RwCamera_BeginUpdate(camera)) return true;
    DrawSiegeWorld(camera, shop->World());
    RwCamera_EndUpdate(camera);
    return true;
}

// Runs inside Render's open camera update, after the world is drawn. The calls are in paint order,
// so moving one can change what covers what.
void RatSiege::RenderPlay() {
    const float width = float(Ui_ScreenWidth());
    const float height = float(Ui_ScreenHeight());
    if (pwnedTimer > 0.0f) {
        const int previous = Font_Select(hudFont);
        // Green follows the absolute cosine while red and blue take the rest, so the word swings
        // between pure green at 1 and magenta at 0. Halfway, at 0.5, b is 127 and the colour is a
        // near grey of 128, 127, 128.
        const auto b = uint8_t(std::fabs(std::cos(MiniGames_Now())) * 255.0f);
        Text_SetColour(uint8_t(255 - b), b, uint8_t(255 - b), 255);
        Text_SetScale(2.0f);
        const char16_t* pwned = u"PWNED!";
        // The 6 is the length of the literal, so the two must change together.
        Text_PrintN((width - Text_GetWidth(pwned)) / 2.0f,
                    (height - Text_GetHeight(pwned, nullptr)) / 2.0f, pwned, 6);
        // Scale goes back to a plain 1, while the font goes back to whatever was selected before.
        Text_SetScale(1.0f);
        Font_Select(previous);
    }
    // The shop view draws none of its floor's mess while a game runs.
    if (shop) shop->RenderMessDecals();
    DrawTexturedRect(kIconX, kRatIconY, kSiegeIconSide, kSiegeIconSide, ratIcon, 255, gameCamera,
                     0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    const float now = MiniGames_Now();
    // Each entry is the time a splat began, drawn over the rat icon until it fades. At age 5 alpha
    // is 255 - 75 = 180, and at age 17 it reaches 0 and the entry is erased. The index stays put
    // after an erase because the next entry has moved into its place.
    for (size_t i = 0; i < splats.size();) {
        const float alpha = 255.0f - (now - splats[i]) * kSplatFade;
        if (alpha <= 0.0f) {
            splats.erase(splats.begin() + long(i));
            continue;
        }
        DrawTexturedRect(kIconX, kRatIconY, kSiegeIconSide, kSiegeIconSide, splatIcon,
                         uint8_t(alpha), gameCamera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        ++i;
    }
    DrawTexturedRect(kIconX, kMasherIconY, kSiegeIconSide, kMasherIconHeight, masherIcon, 255,
                     gameCamera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    RenderCounts();
    RenderTimer();
    if (weapon) weapon->Render();
    RenderShadows();
}

void RatSiege::RenderCounts() {
    const int previous = Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    // The width comes from a sample text instead of the real number, so the counts keep a steady
    // left edge while digits change. With 11 rats left the wide sample is used, with 10 the narrow
    // one. The masher count shares this width and so shifts with the rats' number.
    const std::u16string measured =
        Unicode::GetText(rats.ratsLeft > kWideCounts ? kTextWideCount : kTextNarrowCount);
    const float w = Text_GetWidth(measured.c_str());
    const float h = Text_GetHeight(Unicode::GetText(kTextWideCount).c_str(), nullptr);
    const std::u16string ratsText = Unicode::GetText(kTextSiegeCount, rats.ratsLeft);
    Text_PrintN(kCountRight - w, kRatCountBottom - h, ratsText.c_str(), int(ratsText.size()));
    const std::u16string usesText =
        Unicode::GetText(kTextSiegeCount, weapon ? weapon->masherUses : 0);
    Text_PrintN(kCountRight - w, kMasherCountBottom - h, usesText.c_str(), int(usesText.size()));
    Font_Select(previous);
}

// Red in the last ten seconds, with a beep at each new seconds value.
void RatSiege::RenderTimer() {
    // Fractions are cut off: 75.9 becomes 75, shown as 1 minute and 15 seconds.
    const auto whole = int32_t(timeLeft);
    const int32_t minutes = whole / 60;
    const int32_t seconds = whole % 60;
    const bool last = timeLeft < kSiegeLastSeconds && minutes == 0;
    if (last && seconds != shownSeconds && gSoundInterface)
        gSoundInterface->PlayOnce("Bleeps/anotherbeep3");
    // Stored on every frame, white ones too, and only after the comparison above. That gives one
    // beep per value however many frames show it.
    shownSeconds = seconds;
    const int previous = Font_Select(hudFont);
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
    // Fading and gone rats cast no shadow, nor does one whose clump is in no world. The model is
    // tested first because the later checks reach through it.
    for (const auto& rat : rats.rats)
        if (rat->model && rat->state != SiegeRat::kFading && rat->state != SiegeRat::kGone &&
            RpClump_GetWorld(rat->model->clump))
            RenderClumpShadow(gameCamera, rat->model->clump, nullptr, kSiegeShadowFlags);
    for (const TrashPile& pile : rats.piles)
        if (pile.model && pile.model->clump)
            RenderClumpShadow(gameCamera, pile.model->clump, nullptr, kSiegeShadowFlags);
}
