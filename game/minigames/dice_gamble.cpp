/*
 * Plays a dice match of up to three throws between the shop's girl and the visiting henchman, from
 * a staged intro to the payment. Update steps introState_ until it reaches kPlaying and from then
 * on steps playState_; Render picks its picture by playState_ and can itself end the intro's
 * pause. The thrower makes the throws, while this code takes the bets from the message box, counts
 * the wins and turns a separate display die to the thrown face. The intro has to find the henchman
 * and create the camera before SetUp can place them for play. CleanUp also runs from the
 * destructor, so it has to cope with a game that was only partly built.
 */
#include "game/minigames/dice_gamble.h"

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/rat_siege_swarm.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/henchman_dialog.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kGambleMusic = "Music/Druvo/Mini Games/Zedeza Duzuva";
constexpr const char* kGambleHowToTexture = "MiniGames/Textures/tex_mini_geezaGambleHowTo";
constexpr const char* kGeezerIdle = "idle01";
constexpr const char* kDemand = "demand01";
constexpr const char* kCalm = "calm";
constexpr const char* kGesture = "gesture01";
constexpr float kSceneBlend = 0.5f;
constexpr float kGambleHowToVolume = 0.6f;
constexpr int kGambleTickOnly = 1;
constexpr int kGambleTickAndCross = 2;
constexpr int kClosesItself = 5;
// The intro camera stands this far to the side of the pair.
constexpr float kIntroSide = Inches(15);
constexpr int32_t kGeezerHeightBone = 0;
// The play camera: to the side of the girl and above her serve point.
constexpr float kTowardsPost = 0.3f;
constexpr float kPlaySide = Inches(15);
constexpr float kPlayAbove = Inches(10);
constexpr float kGeezerAcross = Inches(8);
// The display die's corner, its size a share of the window's width.
constexpr int32_t kCornerFromRight = 130;
constexpr int32_t kCornerTop = 20;
constexpr int32_t kCornerShare = 8;
constexpr float kDisplayFarClip = 100.0f;
constexpr float kRollDegreesPerSecond = 360.0f;
constexpr RwColourF kLightColour{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kLightBehind = 8.0f;

float Clock() { return GeezerGamble_Clock(); }

void PlayOn(Actor* actor, const char* name, float blend, bool loop) {
    if (actor) actor->PlayBlended(name, blend, loop);
}

// A missing actor counts as finished, and so does an animation that is not active, so the intro
// cannot hang on someone who is not there.
bool PlayedOut(Actor* actor, const char* name) {
    return !actor || actor->FindActiveAnim(name) == nullptr;
}

RwVec3 Normalised(const RwVec3& v) {
    RwVec3 unit{};
    RwVec3_Normalise(&unit, &v);
    return unit;
}

// A quarter turn in the floor plane: (1, 0, 0) gives (0, 0, 1). Height is dropped, so the result
// has unit length only for a level unit direction.
RwVec3 Side(const RwVec3& direction) { return {-direction.z, 0.0f, direction.x}; }

Company* GambleCompany() { return GetGame().company.get(); }

}  // namespace

// The call is qualified because virtual dispatch in a destructor reaches no further than this
// class anyway.
GeezerGamble::~GeezerGamble() { GeezerGamble::CleanUp(); }

bool GeezerGamble::Update(float dt) {
    // Whoever removed him, he is not drawn on again.
    if (geezer_ && GetHenchman() != geezer_) geezer_ = nullptr;
    RefreshCameraFrame(camera_);
    UpdateActors(dt);
    // Intro and play never step in the same frame. The frame in which FirstBet starts the play
    // still returns here.
    if (introState_ != Intro::kPlaying) {
        UpdateIntro(dt);
        return true;
    }
    UpdatePlay(dt);
    // Runs after the play step, so a turn that Verdict has just started makes its first move in
    // the same frame.
    displayTurn_.Advance(displayDie_ ? displayDie_->xform : nullptr, dt);
    return true;
}

// Each case waits for its condition and then starts the next action, so one animation follows
// another. Time comes from the clock and the animations, which is why dt is not used.
void GeezerGamble::UpdateIntro(float) {
    switch (introState_) {
        case Intro::kIntroBegin:
            BeginIntro();
            break;
        case Intro::kAwaitGeezer:
            if (geezer_ && !geezer_->IsSettled()) break;
            PlayOn(geezer_, kDemand, kSceneBlend, false);
            if (Participant() && geezer_) Participant()->StopWalkingFacing(&geezer_->Position());
            introState_ = Intro::kAwaitDemand;
            break;
        case Intro::kAwaitDemand:
            // Both have to be ready: his demand played out and her turn towards him finished.
            if (!PlayedOut(geezer_, kDemand) || (Participant() && !Participant()->IsSettled()))
                break;
            PlayOn(Participant(), kCalm, kSceneBlend, false);
            introState_ = Intro::kAwaitCalm;
            break;
        case Intro::kAwaitCalm:
            if (!PlayedOut(Participant(), kCalm)) break;
            PlayOn(geezer_, kGesture, kSceneBlend, false);
            introState_ = Intro::kAwaitGesture;
            break;
        case Intro::kAwaitGesture:
            if (!PlayedOut(geezer_, kGesture)) break;
            introTimer_ = Clock();
            introState_ = Intro::kPause;
            break;
        case Intro::kPause:
            // The fade in Render covers the same pause and may set the next state first. Whichever
            // is earlier wins, and both lead to the same state.
            if (Clock() - introTimer_ > kPauseSeconds) introState_ = Intro::kHowToSetUp;
            break;
        case Intro::kHowToSetUp:
            StartHowTo();
            break;
        case Intro::kHowTo:
            // The state rests here until the player closes the instructions, and the bet opens in
            // that same frame.
            if (!InstructionsOpen()) FirstBet();
            break;
        case Intro::kPlaying:
            break;
    }
}

// Without the henchman in this shop there is nobody to gamble with: the
// game ends before it changes anything.
void GeezerGamble::BeginIntro() {
    geezer_ = GetHenchman();
    // The henchman has to be in this very shop, as the camera and the floor used below belong to
    // its scene.
    if (!Scene() || !geezer_ || geezer_->Scene() != Scene()) {
        geezer_ = nullptr;
        playState_ = PlayState::kFinished;
        return;
    }
    AppCursor_SetVisible(false);
    // The stream is opened once and kept, and CleanUp gives back the reference held on it.
    if (gMusicManager && !music_) music_ = gMusicManager->OpenStream(kGambleMusic);
    if (music_) music_->Play(true);
    // She is moved to her post before the positions are read, because the camera below is placed
    // from where the two then stand.
    if (Participant() && Participant()->AssignedServePoint())
        Participant()->TeleportTo(&Participant()->AssignedServePoint()->ServePos(),
                                  &geezer_->Position());
    const RwVec3 from = geezer_->Position();
    const RwVec3 to = Participant() ? Participant()->Position() : from;
    const RwVec3 apart = RwVec3_Sub(to, from);
    const RwVec3 h = Normalised(apart);
    // The camera looks at the midpoint of the pair from the side. With him at x = 0 and her at x =
    // 40, it aims at x = 20 and stands 38.1 units off along z.
    RwVec3 middle = RwVec3_Add(from, RwVec3_Scale(h, RwVec3_Length(&apart) * 0.5f));
    // Her bone sets the height of the midpoint. The side vector has no height, so the eye ends up
    // level with it and the view is horizontal.
    if (const RwXformMatrix* bone =
            Participant() ? Participant()->GetBoneMatrix(kGeezerHeightBone) : nullptr)
        middle.y = bone->pos.y;
    const RwVec3 eye = RwVec3_Add(middle, RwVec3_Scale(Side(h), kIntroSide));
    RwXformMatrix look{};
    BuildLookAtMatrix(&look, &eye, &middle, nullptr);
    CreateCamera(look);
    ResetParticipantAndShop();
    MiniGames_ReadFrameTimerOnce();
    letterboxStart_ = Clock();
    introState_ = Intro::kAwaitGeezer;
}

// A die file without a clump leaves nothing to play with: the game ends
// with nothing changed, the girl sent back to work.
void GeezerGamble::StartHowTo() {
    // The screen is opened before the slower building of the match, and its continue button is
    // shown only after that has worked. The player therefore cannot reach the first bet, which
    // needs the thrower, too early.
    InitInstructionsScreen(kGambleHowToTexture, camera_);
    if (!SetUp(true)) {
        if (Participant()) Participant()->ReturnToPost();
        playState_ = PlayState::kFinished;
        return;
    }
    ShowContinueButton();
    AppCursor_SetVisible(true);
    MiniGames_ReadFrameTimerOnce();
    introState_ = Intro::kHowTo;
}

void GeezerGamble::FirstBet() {
    SetMusicVolume(kGambleHowToVolume);
    // Mouse input still waiting is dropped, so that the click on the continue button does not
    // carry over into the bet.
    AppMouse_Flush();
    ShowBox(kTextFirstBet, kGambleTickAndCross);
    playState_ = PlayState::kBet;
    // Both states change together: Update goes by the intro state and Render by the play state.
    introState_ = Intro::kPlaying;
}

// Builds the match in order: thrower, camera, henchman, display die, light. The light copies the
// camera's pose and so has to come last. On a failure halfway, what was made stays for CleanUp.
bool GeezerGamble::SetUp(bool build) {
    if (!build) return true;
    if (!Scene() || !Participant()) return false;
    Scene()->ResetCharacters();
    thrower_ = std::make_unique<DiceThrower>();
    // A thrower that could not be set up is dropped at once, so a non-null thrower_ always means a
    // usable one.
    if (!thrower_->SetUp(Participant(), Scene()->World())) {
        thrower_.reset();
        return false;
    }
    thrower_->BetOn(false);
    const RwVec3 p = Participant()->Position();
    // Without an assigned post the vector is zero, and the spot below is then her own position.
    const RwVec3 toPost = RwVec3_Sub(
        Participant()->AssignedServePoint() ? Participant()->AssignedServePoint()->ServePos() : p,
        p);
    // The match centres on a spot 0.3 of the way to her post: with the post 100 units off, 30
    // units from her.
    const RwVec3 l = RwVec3_Add(p, RwVec3_Scale(toPost, kTowardsPost));
    const RwVec3 side = Side(Normalised(toPost));
    PlaceGameCamera(l, side);
    PlaceGeezer(l, side);
    if (!MakeDisplayDie()) return false;
    MakeLight();
    return true;
}

void GeezerGamble::CreateCamera(const RwXformMatrix& matrix) {
    // The intro's camera is reused for the play, so a second call does not create another.
    if (!camera_) camera_ = MiniGames_CreateCamera(matrix, Scene()->World());
}

void GeezerGamble::PlaceGameCamera(const RwVec3& l, const RwVec3& side) {
    const RwVec3 above{0.0f, kPlayAbove, 0.0f};
    // Eye and target are raised by the same 25.4 units, so the camera looks level across the spot
    // from 38.1 units to its side.
    const RwVec3 eye = RwVec3_Add(RwVec3_Add(l, RwVec3_Scale(side, kPlaySide)), above);
    const RwVec3 lookTarget = RwVec3_Add(l, above);
    if (camera_ && camera_->object.xform)
        XformLookAt(camera_->object.xform, &eye, &lookTarget, nullptr);
}

// Across from her, on the floor, facing the spot between them.
void GeezerGamble::PlaceGeezer(const RwVec3& l, const RwVec3& side) {
    if (!geezer_) return;
    // Subtracting the side vector puts him on the far side of the spot from the camera, 20.32
    // units away, so he faces the lens.
    RwVec3 spot = RwVec3_Sub(l, RwVec3_Scale(side, kGeezerAcross));
    spot.y = SwarmFloorHeight(Participant()->Grid(), spot);
    geezer_->TeleportTo(&spot, &l);
    PlayOn(geezer_, kGeezerIdle, 0.0f, true);
}

bool GeezerGamble::MakeDisplayDie() {
    displayDie_ = GeezerDie_LoadClump();
    if (!displayDie_ || !displayDie_->xform) return false;
    // The pose as loaded is kept because DisplayPose derives each face from it. It has to be saved
    // before the die is first turned.
    displayBase_ = displayDie_->xform->modelling;
    RwSphere sphere{};
    GetClumpWorldSphere(displayDie_, &sphere);
    target_.CreateWithClip(DisplayDieCorner(Ui_ScreenWidth()), sphere.radius, kDisplayFarClip);
    return true;
}

// Always square, with the size in whole pixels. A window 800 wide gives a 100 pixel square at x =
// 670, y = 20.
RenderTargetRect GeezerGamble::DisplayDieCorner(int32_t width) {
    const int32_t side = width / kCornerShare;
    return {width - kCornerFromRight, kCornerTop, side, side};
}

void GeezerGamble::MakeLight() {
    light_ = MakeFramedLight(Scene()->World(), RP_LIGHT_DIRECTIONAL);
    if (!light_) return;
    RpLight_SetColour(light_, &kLightColour);
    RwXform* frame = light_->object.xform;
    // The light takes over the pose the camera has by now, so it shines the way the camera looks.
    if (camera_ && camera_->object.xform)
        RwXform_Transform(frame, RwXform_GetWorldMatrix(camera_->object.xform), RW_COMBINE_REPLACE);
    const RwVec3 behind{0.0f, 0.0f, -kLightBehind};
    // Combined in front, the offset runs along the light's own axes and ends up behind the camera.
    // Combined after, it would run along the world's z.
    RwXform_Translate(frame, &behind, RW_COMBINE_PRE);
}

// Steps bet, roll, verdict, then either the next bet or payment and settlement. The thrower is
// updated in the first three and is assumed to exist, which a successful SetUp ensures.
void GeezerGamble::UpdatePlay(float dt) {
    switch (playState_) {
        case PlayState::kBet:
            thrower_->Update(dt);
            TakeBet();
            // The bet ends when the die is in the air with no result yet. Until then the thrower
            // keeps running, so that the player can answer the box and throw.
            if (thrower_->CurrentState() == DiceThrower::State::kThrown &&
                thrower_->ThrowResult() == DiceThrower::Result::kNoResult)
                playState_ = PlayState::kRolling;
            break;
        case PlayState::kRolling:
            thrower_->Update(dt);
            if (displayDie_ && displayDie_->xform) {
                const RwVec3 x{1.0f, 0.0f, 0.0f};
                // The tumble is for show and knows nothing of the outcome. The turn to the thrown
                // face later starts from whatever pose this leaves.
                RwXform_Rotate(displayDie_->xform, &x, dt * kRollDegreesPerSecond, RW_COMBINE_POST);
            }
            if (thrower_->ThrowResult() != DiceThrower::Result::kNoResult)
                playState_ = PlayState::kVerdict;
            break;
        case PlayState::kVerdict:
            thrower_->Update(dt);
            // Verdict leaves this state on every path, so a throw is counted once.
            Verdict(dt);
            break;
        case PlayState::kPayment:
            // The verdict stays readable for this long before the payment text takes its place.
            if (Clock() - resultTime_ <= kVerdictSeconds) break;
            AppCursor_SetVisible(true);
            Settle();
            playState_ = PlayState::kSettlement;
            break;
        case PlayState::kSettlement:
            // The game ends when the player has ticked the payment box, and she is sent back to
            // work just before.
            if (!Box().TakeTicked()) break;
            if (Participant()) Participant()->ReturnToPost();
            playState_ = PlayState::kFinished;
            break;
        case PlayState::kInIntro:
        case PlayState::kFinished:
            break;
    }
}

// Until the player answers, nothing changes. A tick is passed on as true and a cross as false. The
// cursor then stays hidden for the throw and comes back with the next bet or the payment.
void GeezerGamble::TakeBet() {
    const bool ticked = Box().TakeTicked();
    if (!ticked && !Box().TakeCrossed()) return;
    thrower_->BetOn(ticked);
    AppCursor_SetVisible(false);
    AppMouse_Flush();
}

// Best of three: the first to two throws decides the match.
void GeezerGamble::Verdict(float dt) {
    // The result is not needed here: Update goes on advancing the turn while the match moves on.
    StartDisplayTurn(thrower_->Face(), dt);
    const int32_t n = thrower_->ThrowCount();
    const bool lost = thrower_->ThrowResult() == DiceThrower::Result::kLost;
    // After the last throw that throw alone decides, since a match at two wins or two losses has
    // ended earlier and the sides are level. Loss, win, loss leaves one win and is lost; loss,
    // win, win makes the second win.
    if (n >= kThrows) {
        if (!lost) ++wins_;
        ShowFinal(lost ? kTextMatchLost : kTextMatchWon);
    } else if (lost) {
        // Two throws without a win cannot be made good by a third, so the match ends here.
        if (n == 2 && wins_ == 0) {
            ShowFinal(kTextMatchLost);
        } else {
            ShowNextBet(kTextBetAfterLoss);
        }
    } else if (++wins_ == kWinsNeeded) {
        // Settle goes by wins_, so the count has to be raised before the match is declared won.
        ShowFinal(kTextMatchWon);
    } else {
        ShowNextBet(kTextBetAfterWin);
    }
}

void GeezerGamble::ShowFinal(TextKey text) {
    ShowBox(text, kClosesItself);
    // The start of the delay that kPayment waits out before it settles.
    resultTime_ = Clock();
    playState_ = PlayState::kPayment;
}

void GeezerGamble::ShowNextBet(TextKey text) {
    ShowBox(text, kGambleTickAndCross);
    AppCursor_SetVisible(true);
    // The thrower still holds the last throw's result and must be reset before kBet looks at it
    // again.
    thrower_->ReadyForNextThrow();
    playState_ = PlayState::kBet;
}

// What the company owes the Don; twice that after a lost match, or the
// Don's patience when it cannot pay.
void GeezerGamble::Settle() {
    Company* company = GambleCompany();
    // A won match costs nothing, and without a company there is nobody to charge, so both show the
    // same text.
    if (wins_ >= kWinsNeeded || !company) {
        ShowBox(kTextNothingPaid, kGambleTickOnly);
        return;
    }
    // The payment is tried first, and the Don's disposition falls only when it is refused, so a
    // loss costs one or the other.
    if (!company->PayLostGamble()) {
        company->ChangeDonDisposition(-kDispositionLoss);
        ShowBox(kTextCannotPay, kGambleTickOnly);
        return;
    }
    ShowBox(kTextPaid, kGambleTickOnly);
}

// Builds the pose that shows a face by exchanging and negating the axes of the loaded pose,
// keeping its position. The face is an index from 0 to 5 and is not checked here. Face 2 is the
// loaded pose itself.
RwXformMatrix GeezerGamble::DisplayPose(int face) const {
    const RwVec3 r = displayBase_.right;
    const RwVec3 u = displayBase_.up;
    const RwVec3 a = displayBase_.at;
    const auto minus = [](const RwVec3& v) { return RwVec3_Scale(v, -1.0f); };
    const RwVec3 poses[6][3] = {
        {minus(r), minus(a), minus(u)}, {minus(a), u, r}, {r, u, a}, {a, u, minus(r)},
        {minus(r), u, minus(a)},        {r, a, u}};
    RwXformMatrix pose{};
    pose.right = poses[face][0];
    pose.up = poses[face][1];
    pose.at = poses[face][2];
    pose.pos = displayBase_.pos;
    RwXformMatrix straight{};
    RwXformMatrix_Orthonormalise(&straight, &pose);
    return straight;
}

bool GeezerGamble::StartDisplayTurn(int face, float dt) {
    RwXform* frame = displayDie_ ? displayDie_->xform : nullptr;
    if (!frame) return false;
    // A running turn keeps its old goal and ignores the face given. When none is running, one is
    // started and false is returned, as the die has yet to get there.
    if (!displayTurn_.Running()) {
        displayTurn_.Start(frame->modelling, DisplayPose(face));
        return false;
    }
    return displayTurn_.Advance(frame, dt);
}

bool GeezerGamble::Render() {
    if (playState_ == PlayState::kInIntro) {
        if (InstructionsOpen()) {
            // The instructions stand on plain black, so the world is not drawn behind them. The
            // clear comes before the camera's update begins.
            ClearCameraToBlack(camera_);
            if (camera_ && RwCamera_BeginUpdate(camera_)) {
                DrawPanelText(Unicode::GetText(kTextHowTo));
                RwCamera_EndUpdate(camera_);
            }
            return true;
        }
        // True is returned even when there is nothing to draw with, as after an intro that found
        // no henchman.
        if (!camera_ || !Scene() || !RwCamera_BeginUpdate(camera_)) return true;
        if (Scene()->World()) RpWorld_Render(Scene()->World());
        DrawLetterbox(camera_, letterboxStart_);
        if (introState_ == Intro::kPause && FadeOut(camera_, kPauseSeconds))
            introState_ = Intro::kHowToSetUp;
        RwCamera_EndUpdate(camera_);
        return true;
    }
    if (!camera_ || !Scene() || !RwCamera_BeginUpdate(camera_)) return true;
    if (Scene()->World()) RpWorld_Render(Scene()->World());
    RwCamera_EndUpdate(camera_);
    // Drawn after EndUpdate because it borrows the same camera, which cannot be inside two updates
    // at once.
    RenderDisplayDie();
    return true;
}

// Through the game camera moved in front of the die for the moment, into
// the corner's render target.
void GeezerGamble::RenderDisplayDie() {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    RwSphere sphere{};
    if (!frame || !displayDie_ || !GetClumpWorldSphere(displayDie_, &sphere)) return;
    const float r = sphere.radius;
    // In a parallel projection the window is half the view's size, so the radius both ways just
    // fits the whole die.
    target_.SetViewWindow(r, r, RW_PROJECTION_PARALLEL);
    // The eye stands one radius in front of the centre. For a radius of 5 the planes lie at 0.5
    // and 15, and the far side of the die, 10 away, is well inside.
    target_.SetClipPlanes(r * 0.1f, r * 3.0f);
    // The camera is moved for this one picture. Its pose is put back below, or the next frame
    // would show the shop from in front of the die.
    const RwXformMatrix saved = frame->modelling;
    const RwVec3 eye{sphere.centre.x, sphere.centre.y, sphere.centre.z - r};
    XformLookAt(frame, &eye, &sphere.centre, nullptr);
    LayerManager::SetHooksEnabled(false);
    if (target_.Begin(camera_)) {
        RpClump_Render(displayDie_);
        target_.End(camera_);
    }
    // Switched back on outside the test, so the hooks return even when the target could not begin.
    LayerManager::SetHooksEnabled(true);
    frame->modelling = saved;
    // The matrix was written directly, so the frame has to be told that whatever is derived from
    // it is out of date.
    RwXform_MarkDirty(frame);
}

bool GeezerGamble::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    // The continue button's click is no shake of the die.
    if (InstructionsOpen()) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    // Clicks reach the thrower only in play. Before SetUp there is none, and during the intro a
    // click must not throw.
    if (thrower_ && introState_ == Intro::kPlaying) thrower_->OnMouse(mouse, released);
    return true;
}

void GeezerGamble::ShowBox(TextKey text, int buttons) {
    Box().Show(Unicode::GetText(text).c_str(), buttons, true, nullptr, nullptr);
}

void GeezerGamble::SetMusicVolume(float volume) {
    if (music_) music_->SetVolume(volume);
}

// His visit ends with the game, whatever became of it.
bool GeezerGamble::CleanUp() {
    if (Scene()) Scene()->RemoveHenchman();
    // Removing the henchman ends his visit, so the pointer is cleared at once and nothing below
    // can follow it.
    geezer_ = nullptr;
    if (music_) {
        music_->Stop();
        // Gives back the hold taken with OpenStream. The stream itself is stopped first, as it may
        // live on in the music manager.
        --music_->referenceCount;
        music_ = nullptr;
    }
    MiniGames_DestroyCamera(camera_);
    DestroyClumpInWorld(displayDie_);
    DestroyFramedLight(light_);
    thrower_.reset();
    target_.Release();
    // The base class goes last, after everything this class built on its scene has been released.
    return MiniGameFrame::CleanUp();
}
