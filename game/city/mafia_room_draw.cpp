// The Don's room's picture: the room's world, the two panels, the Don's
// line and the fade from black.

#include "engine/core/camera.h"
#include "engine/world/world.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/mafia_room.h"

namespace {

// Draws one frame from back to front: the 3D world, the dialogue panel, the menu panel, the
// current text, and last a black sheet that thins out as the fade runs down. Render opens and
// closes the camera update, and DrawLine has to run between the two. Font and text scale are
// shared drawing state, so DrawLine sets them for itself and puts them back.
constexpr float kRoomTextLeft = 330.0f;
constexpr float kTextTop = 35.0f;
constexpr int32_t kFitMargin = 105;
constexpr float kScaleStep = 0.05f;
constexpr uint8_t kTextColour[4] = {190, 160, 120, 255};

}  // namespace

bool MafiaRoom::Render() {
    if (!camera_ || !RwCamera_BeginUpdate(camera_)) return true;
    if (world_ && !ownCamera_) RpWorld_Render(world_);
    if (dialoguePanel_) dialoguePanel_->Draw(0.0f, 0.0f, 255);
    if (menuPanel_) menuPanel_->Draw(0.0f, 0.0f, 255);
    DrawLine();
    if (fadeTimer_ > 0.0f) {
        // A timer of 2 is full black: 2.0 gives alpha 255 and 1.0 gives 127. Above 2 the cast to a
        // byte would no longer hold the value.
        const uint8_t black[4] = {
            0, 0, 0, static_cast<uint8_t>(static_cast<int32_t>(fadeTimer_ * 0.5f * 255.0f))};
        DrawColourRect(camera_, 0.0f, 0.0f, static_cast<float>(Ui_ScreenWidth()),
                       static_cast<float>(Ui_ScreenHeight()), black);
    }
    RwCamera_EndUpdate(camera_);
    return true;
}

// The text shrinks until it fits the panel, measured every frame.
void MafiaRoom::DrawLine() {
    const int previous = Font_Select(font_);
    const float panelHeight = dialoguePanel_ ? static_cast<float>(dialoguePanel_->height) : 0.0f;
    float scale = 1.0f;
    Text_SetScale(scale);
    // Height is measured at the scale just set, so each step sets before it measures. A panel 405
    // high takes text up to 300.
    while (scale > kScaleStep &&
           Text_GetHeight(displayText_.c_str(), nullptr) + kFitMargin > panelHeight) {
        scale -= kScaleStep;
        Text_SetScale(scale);
    }
    Text_SetColourRgba(kTextColour);
    Text_PrintN(static_cast<float>(Ui_ScreenWidth() / 2) - kRoomTextLeft,
                static_cast<float>(Ui_ScreenHeight() / 2) - kTextTop, displayText_.c_str(),
                static_cast<int>(displayText_.size()));
    Text_SetScale(1.0f);
    if (previous > 0) Font_Select(previous);
}
