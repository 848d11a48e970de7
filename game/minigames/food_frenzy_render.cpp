// What the food frenzy draws in each of its states.

#include "engine/core/camera.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/food_frenzy.h"
#include "game/model/text_ids.h"
#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"
#include "game/shop/thought_icon.h"

namespace {

constexpr TextKey kTextFrenzyHowTo{6405};
constexpr TextKey kTextFrenzyCount = TextId::kInteger;
constexpr TextKey kTextFrenzyTime{9744};
constexpr float kFrenzyHudFadeSeconds = 3.0f;
constexpr int kWishBubble = 13;
constexpr float kFrenzySlotStep = 75.0f;
constexpr float kFrenzySlotLeft = 18.0f;
// The Top and Bottom-edge offsets of the console are distances up from the bottom of the screen,
// so they are subtracted from the height and the panel keeps its place at any resolution.
constexpr float kSelectorTop = 86.0f;
constexpr float kSelectorSide = 69.0f;
constexpr uint8_t kSelectorAlpha = 200;
constexpr float kIconTop = 87.0f;
constexpr float kFrenzyIconSide = 64.0f;
constexpr float kStockRight = 66.0f;
constexpr float kStockTop = 49.0f;
constexpr float kSlotTextScale = 0.8f;
constexpr float kCountIconX = 10.0f;
// Indexed by Count, so the rows run angry, neutral, happy from the top; a step of 54 leaves 6
// pixels between icons 48 high.
constexpr float kCountIconY[FoodFrenzy::kCounts] = {10.0f, 64.0f, 118.0f};
constexpr float kCountIconSide = 48.0f;
constexpr float kCountX = 85.0f;
constexpr float kTimerX = 10.0f;
constexpr float kFrenzyTimerY = 168.0f;
constexpr float kFrenzyLastSeconds = 10.0f;
constexpr float kReticleSide = 48.0f;
constexpr const char* kBeep = "Bleeps/anotherbeep3";

// A camera renders only the world it has been added to, so a missing or different world draws
// nothing here.
void DrawFrenzyWorld(RwCamera* camera, RpWorld* world) {
    if (camera && world && RwCamera_GetWorld(camera) == world) RpWorld_Render(world);
}

void PrintText(float x, float y, const std::u16string& text) {
    Text_PrintN(x, y, text.c_str(), int(text.size()));
}

}  // namespace

// Draws one frame for the current state and returns true even when there is nothing to draw with.
// It also moves the game on in one place: the end of the fade is noticed here, not in an update.
bool FoodFrenzy::Render() {
    RpWorld* world = Scene() ? Scene()->World() : nullptr;
    // These states look through the game's own borrowed camera; the remaining ones use whichever
    // camera the scene has current.
    const bool own = state_ == State::kOrbit || state_ == State::kFade || state_ == State::kHowTo ||
                     state_ == State::kPlay;
    RwCamera* camera = own ? gameCamera_ : Scene() ? Scene()->Cameras().Current() : nullptr;
    // A camera that cannot begin its update skips the frame, and the matching end call must then
    // not run. Every case below leaves by break, so a begun update always reaches
    // RwCamera_EndUpdate.
    if (!camera || !RwCamera_BeginUpdate(camera)) return true;
    switch (state_) {
        case State::kOrbit:
            DrawFrenzyWorld(camera, world);
            DrawLetterbox(camera, letterboxStart_);
            break;
        case State::kFade:
            DrawFrenzyWorld(camera, world);
            DrawLetterbox(camera, letterboxStart_);
            // FadeOut draws over the world and letterbox and reports when it is done, so it has to
            // come after them and inside the camera update. Without rendered frames the state
            // would stay at kFade.
            if (FadeOut(camera, kFrenzyHudFadeSeconds)) state_ = State::kHowToSetUp;
            break;
        case State::kHowTo:
            // Once the instructions are closed, the case draws nothing.
            if (InstructionsOpen()) {
                ClearCameraToBlack(camera);
                DrawPanelText(Unicode::GetText(kTextFrenzyHowTo));
            }
            break;
        case State::kPlay:
            DrawFrenzyWorld(camera, world);
            RenderPlay();
            break;
        case State::kIntro:
        case State::kHowToSetUp:
        case State::kResult:
        case State::kFinished:
            DrawFrenzyWorld(camera, world);
            break;
    }
    RwCamera_EndUpdate(camera);
    return true;
}

void FoodFrenzy::RenderPlay() {
    for (const std::unique_ptr<Actor>& actor : OwnedActors()) {
        auto* customer = dynamic_cast<Customer*>(actor.get());
        // Customers still walking to their spot, or without a favourite, show no wish. The cast
        // also filters out actors of other kinds.
        if (!customer || customer->State() == CustomerState::Walking || !customer->VisitProfile() ||
            customer->VisitProfile()->favourites.empty())
            continue;
        Scene()->ShowThoughtIcon(kWishBubble, kThoughtBubble, customer);
        // The first favourite is the wish on show; the bubble is requested before the product it
        // frames.
        Scene()->ShowThoughtIcon(customer->VisitProfile()->favourites.front(), kProductIcon,
                                 customer);
    }
    RenderConsole(float(Ui_ScreenHeight()));
    RenderCounts();
    RenderTimer();
    // Last, so that the pointer's reticle is drawn over the panels.
    DrawReticle();
}

void FoodFrenzy::RenderConsole(float height) {
    DrawTexturedRect(0.0f, height - float(FrenzyConsole::kHeight), float(FrenzyConsole::kWidth),
                     float(FrenzyConsole::kHeight), consoleTexture_, 255, gameCamera_, 0.0f, 0.0f,
                     1.0f, 1.0f, nullptr);
    // The selector goes down before the icons, so the product covers it and it shows as a rim. For
    // index 2 its left edge is 2 x 75 + 18 = 168, the same as that slot's icon, but it is 5 pixels
    // wider.
    DrawTexturedRect(float(console_.SelectedIndex()) * kFrenzySlotStep + kFrenzySlotLeft,
                     height - kSelectorTop, kSelectorSide, kSelectorSide, selectorTexture_,
                     kSelectorAlpha, gameCamera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    const int previous = Font_Select(hudFont_);
    Text_SetColour(255, 255, 255, 255);
    Text_SetScale(kSlotTextScale);
    for (int32_t i = 0; i < FrenzyConsole::kSlots; ++i) {
        const FrenzySlot& slot = console_.Slots()[size_t(i)];
        RwTex* icon = Scene()->Assets().ProductIcon(slot.product);
        // A slot whose product has no icon shows no stock number either.
        if (!icon) continue;
        const float x = kFrenzySlotStep * float(i);
        DrawTexturedRect(x + kFrenzySlotLeft, height - kIconTop, kFrenzyIconSide, kFrenzyIconSide,
                         icon, 255, gameCamera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        PrintText(x + kStockRight, height - kStockTop,
                  Unicode::GetText(kTextFrenzyCount, slot.stock));
    }
    // Scale is shared text state that the counts and timer do not set themselves, so it must be
    // back at 1 before they print. The colour is left as it is because each of them sets its own.
    Text_SetScale(1.0f);
    Font_Select(previous);
}

void FoodFrenzy::RenderCounts() {
    const int previous = Font_Select(hudFont_);
    Text_SetColour(255, 255, 255, 255);
    for (int i = 0; i < kCounts; ++i) {
        // Without an icon the count is still printed.
        if (emotionIcons_[i])
            DrawTexturedRect(kCountIconX, kCountIconY[i], kCountIconSide, kCountIconSide,
                             emotionIcons_[i], 255, gameCamera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        PrintText(kCountX, kCountIconY[i], Unicode::GetText(kTextFrenzyCount, counts_[i]));
    }
    Font_Select(previous);
}

// Red in the last ten seconds, with a beep at each new seconds value.
void FoodFrenzy::RenderTimer() {
    // Fractions are cut off, not rounded: 60.0 gives 1 and 0, 59.9 gives 0 and 59, and 9.7 gives 0
    // and 9.
    const auto whole = int32_t(timeLeft_);
    const int32_t minutes = whole / 60;
    const int32_t seconds = whole % 60;
    const bool last = minutes == 0 && timeLeft_ < kFrenzyLastSeconds;
    const int previous = Font_Select(hudFont_);
    if (last) {
        // Many frames share one seconds value, so the last one is remembered to keep the beep from
        // restarting each frame. The field starts at 10, which lets the first value below ten, 9,
        // sound as well.
        if (seconds != lastBeepSecond_ && gSoundInterface) gSoundInterface->PlayOnce(kBeep);
        lastBeepSecond_ = seconds;
        Text_SetColour(255, 32, 32, 255);
    } else {
        Text_SetColour(255, 255, 255, 255);
    }
    PrintText(kTimerX, kFrenzyTimerY, Unicode::GetText(kTextFrenzyTime, minutes, seconds));
    Font_Select(previous);
}

void FoodFrenzy::DrawReticle() {
    RwTex* reticle = reticles_[pointerOnCustomer_ ? 1 : 0];
    // Half the side is taken off to centre the image on the pointer: at x = 400 it spans 376 to
    // 424.
    const float x = float(Ui_PointerX()) - kReticleSide / 2.0f;
    const float y = float(Ui_PointerY()) - kReticleSide / 2.0f;
    DrawTexturedRect(x, y, kReticleSide, kReticleSide, reticle, 255, gameCamera_, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
}
