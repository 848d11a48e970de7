/*
 * Carries what the mini-games have in common: the how-to panel, the black bars and fade drawn over
 * the picture, two camera matrices and the characters taken over from the shop.
 * InitInstructionsScreen opens the panel, DrawPanelText redraws it with its text, and the continue
 * button's press deletes it; a null howTo_ tells the other methods that it is gone.
 * PlaceCameraAtSmacker has to run before PlaceIntroCamera, which starts from the matrix it wrote.
 * CleanUp leaves the pointers null and the actor list empty, so the destructor's own call finds
 * none of them left.
 */
#include "game/minigames/mini_game.h"

#include <cmath>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_xforms.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/needed_picture.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kContinueRollOver = "MiniGames/Textures/tex_mini_continueBtn_rollover";
constexpr const char* kPanelFont = "Misc/Textures/tx8_font_verdana10b1";
constexpr const char* kSting = "Music/Druvo/Stings/Mini Game Notification";
// Offsets from the panel's top left corner: the text runs from x 200 to 480 of the picture's 512.
constexpr float kTextLeft = 200.0f;
constexpr float kTextTop = 50.0f;
constexpr int kTextWidth = 280;
// The girl's bone the camera placements take her height from.
constexpr int32_t kHeightBone = 28;
constexpr float kIntroAhead = Inches(10);
constexpr float kIntroAbove = Inches(25);
constexpr uint8_t kBlack[4] = {0, 0, 0, 255};

// Half of what the panel leaves free: 1024 gives (1024 - 512) / 2 = 256. A window smaller than the
// panel gives a negative corner, so the panel hangs over both edges equally.
int32_t PanelCorner(int window) { return (window - MiniGameFrame::kPanelSize) / 2; }

// A missing girl or bone counts as height 0, so the camera placements still get a usable number.
float BoneHeight(Zinnet* girl) {
    const RwXformMatrix* bone = girl ? girl->GetBoneMatrix(kHeightBone) : nullptr;
    return bone ? bone->pos.y : 0.0f;
}

}  // namespace

MiniGameFrame::MiniGameFrame() = default;

// Whatever a game left when it is deleted goes with it.
MiniGameFrame::~MiniGameFrame() { MiniGameFrame::CleanUp(); }

bool MiniGameFrame::SetUp(bool) { return true; }

// The actors go while shop_ is still set, because the shop has to forget each of them before it is
// deleted.
bool MiniGameFrame::CleanUp() {
    Font_Release(font_);
    for (std::unique_ptr<Actor>& actor : actors_) {
        if (!actor) continue;
        // The doors and the staff keep no pointer to what is deleted.
        if (shop_) {
            shop_->ForgetActor(actor.get());
            shop_->ReleaseFromStaff(actor.get());
        }
        if (RpWorld* in = actor->GetWorld()) RpWorld_RemoveClump(in, actor->clump);
        actor.reset();
    }
    actors_.clear();
    // The continue button is the panel's child and goes with it, so its pointer is only cleared.
    delete howTo_;
    howTo_ = nullptr;
    continueButton_ = nullptr;
    shop_ = nullptr;
    return true;
}

bool MiniGameFrame::OnKey(KeyboardDevice*, int, bool) { return true; }

bool MiniGameFrame::OnMouse(MouseDevice*, int dx, int dy, int wheel, int pressed, int released) {
    // The press handled in here may run CloseInstructions and delete the panel, so howTo_ must not
    // be used after this call.
    if (howTo_) howTo_->HandleMouse(dx, dy, wheel, pressed, released, Ui_PointerX(), Ui_PointerY());
    return true;
}

void MiniGameFrame::InitInstructionsScreen(const char* texture, RwCamera* camera) {
    delete howTo_;
    howTo_ = new NinePanel(PanelCorner(Ui_ScreenWidth()), PanelCorner(Ui_ScreenHeight()),
                           kPanelSize, kPanelSize);
    const RwColour32 white{255, 255, 255, 255};
    howTo_->SetColours(&white, nullptr);
    // The words and the continue button's word are in the picture:
    // without it the player would face a blank panel.
    Ui_SetNeededPicture(*howTo_, texture, "the mini-game's how-to picture");
    continueButton_ = new TextButton(kHowToContinue.x, kHowToContinue.y, kHowToContinue.width,
                                     kHowToContinue.height, u"");
    continueButton_->LoadHoverLook(kContinueRollOver, nullptr);
    continueButton_->onPress = MakeCallback(this, &MiniGameFrame::CloseInstructions);
    continueButton_->SetVisible(false);
    howTo_->AddChild(continueButton_);
    ClearCameraToBlack(camera);
    // The panel is drawn into the camera at once, without waiting for the game's Render. If the
    // update cannot begin, only the black clear remains.
    if (camera && RwCamera_BeginUpdate(camera)) {
        howTo_->Draw(0.0f, 0.0f, 255);
        RwCamera_EndUpdate(camera);
    }
    // A font from an earlier call is released first, so repeated calls hold one font.
    Font_Release(font_);
    font_ = Font_Load(kPanelFont);
    if (OggInterface* sting = gMusicManager ? gMusicManager->OpenStream(kSting) : nullptr) {
        sting->Play(false);
        // Nothing here keeps the stream's pointer, so its reference is dropped as soon as it
        // plays.
        --sting->referenceCount;
    }
}

void MiniGameFrame::ShowContinueButton() {
    if (continueButton_) continueButton_->visible = 1;
}

void MiniGameFrame::CloseInstructions(int32_t) {
    // Called from the button's own press: nothing of the panel is touched
    // after this.
    NinePanel* panel = howTo_;
    // Both members are null before the delete, so whatever runs during it already finds the
    // instructions closed.
    howTo_ = nullptr;
    continueButton_ = nullptr;
    delete panel;
}

bool MiniGameFrame::CentreInstructions() {
    if (!howTo_) return true;
    howTo_->x = PanelCorner(Ui_ScreenWidth());
    howTo_->y = PanelCorner(Ui_ScreenHeight());
    return true;
}

void MiniGameFrame::DrawPanelText(const std::u16string& text) {
    if (!howTo_) return;
    howTo_->Draw(0.0f, 0.0f, 255);
    // The font is selected before the wrapping, which is given none of its own. Font and alignment
    // are put back at the end; scale and colour stay as set here, so later text must set its own.
    const int previous = Font_Select(font_);
    Text_SetScale(1.0f);
    const int align = Text_SetAlign(0);
    Text_SetColour(255, 255, 255, 255);
    std::u16string wrapped;
    Text_Wrap(wrapped, text.c_str(), kTextWidth);
    Text_PrintN(static_cast<float>(howTo_->x) + kTextLeft, static_cast<float>(howTo_->y) + kTextTop,
                wrapped.c_str(), static_cast<int>(wrapped.size()));
    Text_SetAlign(align);
    Font_Select(previous);
}

void MiniGameFrame::DrawLetterbox(RwCamera* camera, float startTime) {
    if (!camera) return;
    const MainFramework* app = GetApplication();
    const float t = (app ? app->totalTime : 0.0f) - startTime;
    const float width = static_cast<float>(Ui_ScreenWidth());
    const float height = static_cast<float>(Ui_ScreenHeight());
    // Each bar takes half of what the picture leaves: at 1024 by 768 the picture is about 551 high
    // and a bar about 108.
    const float bar = (height - width * kBarAspect) * 0.5f;
    // The factor 0.5 is one over kBarGrowTime, so the two must change together: after 1 s a bar of
    // 108 is 54 high, after 2 s it is whole.
    const float h = t <= kBarGrowTime ? t * 0.5f * bar : bar;
    DrawColourRect(camera, 0.0f, 0.0f, width, h, kBlack);
    DrawColourRect(camera, 0.0f, height - h, width, h, kBlack);
}

bool MiniGameFrame::FadeOut(RwCamera* camera, float seconds) {
    if (!camera) return false;
    if (fade_ < 255.0f) {
        const MainFramework* app = GetApplication();
        // Over 2 s, a frame of 0.02 s adds 2.55, so the fade takes about 100 frames. Without an
        // application it stands still.
        fade_ += 255.0f / seconds * (app ? app->frameTime : 0.0f);
    }
    // The last step may overshoot, and the limit has to come before the cast: 257 would wrap to 1,
    // almost clear.
    const uint8_t colour[4] = {0, 0, 0, static_cast<uint8_t>(std::min(RoundToInt(fade_), 255))};
    DrawColourRect(camera, 0.0f, 0.0f, static_cast<float>(Ui_ScreenWidth()),
                   static_cast<float>(Ui_ScreenHeight()), colour);
    return fade_ >= 255.0f;
}

void MiniGameFrame::ClearCameraToBlack(RwCamera* camera) {
    if (!camera) return;
    const RwColour32 black{0, 0, 0, 255};
    RwCamera_Clear(camera, &black, RW_CLEAR_FRAME_BUFFER);
}

void MiniGameFrame::RefreshCameraFrame(RwCamera* camera) {
    RwXform* frame = camera ? camera->object.xform : nullptr;
    if (!frame) return;
    RwXformMatrix straight{};
    RwXformMatrix_Orthonormalise(&straight, &frame->modelling);
    RwXform_Transform(frame, &straight, RW_COMBINE_REPLACE);
}

void MiniGameFrame::PlaceCameraAtSmacker() {
    if (!shop_ || shop_->Doors().List().size() < 2) return;
    const RwVec3 a = shop_->Doors().List()[0].Point();
    const RwVec3 b = shop_->Doors().List()[1].Point();
    RwVec3 d{};
    const RwVec3 ab = RwVec3_Sub(a, b);
    RwVec3_Normalise(&d, &ab);
    // Level and at right angles to the line between the doors. Doors at (0, 0, 0) and (4, 0, 0)
    // give d = (-1, 0, 0) and side = (0, 0, -1); a smacker at positive z then turns it to (0, 0,
    // 1). Without the locator the order of the doors decides the side.
    RwVec3 side{-d.z, 0.0f, d.x};
    RwVec3 m = RwVec3_Scale(RwVec3_Add(a, b), 0.5f);
    m.y = BoneHeight(participant_);
    RwVec3 smacker{};
    if (shop_->GetLocator("smacker", &smacker, nullptr)) {
        RwVec3 v{};
        const RwVec3 towards = RwVec3_Sub(smacker, m);
        RwVec3_Normalise(&v, &towards);
        // The smaller angle is the larger cosine.
        if (RwVec3_Dot(v, RwVec3_Scale(side, -1.0f)) > RwVec3_Dot(v, side))
            side = RwVec3_Scale(side, -1.0f);
    }
    const RwVec3 target = RwVec3_Add(m, side);
    BuildLookAtMatrix(&cameraMatrix_, &m, &target, nullptr);
}

void MiniGameFrame::PlaceIntroCamera() {
    const RwVec3& at = cameraMatrix_.at;
    const RwVec3& pos = cameraMatrix_.pos;
    const float y = BoneHeight(participant_);
    const RwVec3 eye{pos.x + at.x * kIntroAhead, y + kIntroAbove, pos.z + at.z * kIntroAhead};
    const RwVec3 target{eye.x, y, eye.z};
    // The view is straight down, so a vertical up vector would be parallel to it and fix no
    // rotation; the reversed direction of the smacker camera is used instead.
    const RwVec3 up = RwVec3_Scale(at, -1.0f);
    BuildLookAtMatrix(&introCameraMatrix_, &eye, &target, &up);
}

// The size is read again on each pass, so an actor added during the loop is updated in the same
// frame.
void MiniGameFrame::UpdateActors(float dt) {
    // By index: an actor's update may add another.
    for (size_t i = 0; i < actors_.size(); ++i)
        if (actors_[i]) actors_[i]->Update(dt);
}

void MiniGameFrame::ResetParticipantAndShop() {
    if (participant_) participant_->StopAll();
    if (!shop_) return;
    std::vector<Patron*> customers;
    // The customers leave the shop before its characters are reset, and from here actors_ owns
    // them until CleanUp deletes them.
    shop_->HandOverCustomers(&customers);
    for (Patron* customer : customers) actors_.emplace_back(customer);
    shop_->ResetCharacters();
}

float MiniGames_Now() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

// 2.5 becomes 2 and 3.5 becomes 4, where a plain cast would drop the fraction.
int RoundToInt(float value) { return static_cast<int>(std::lrint(value)); }

// The point is drawn in a cube and then normalised, so directions towards the corners come up more
// often. A component is never exactly 0, since the draw's divisor 65535 is odd.
RwVec3 RandomUnitVector() {
    RwVec3 v{};
    v.x = MiniGames_RandomUnit() - 0.5f;
    v.y = MiniGames_RandomUnit() - 0.5f;
    v.z = MiniGames_RandomUnit() - 0.5f;
    RwVec3 unit{};
    RwVec3_Normalise(&unit, &v);
    return unit;
}
