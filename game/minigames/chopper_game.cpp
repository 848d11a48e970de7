/*
 * Runs the helicopter mini-game as two state machines over a borrowed city view: an intro that
 * turns and zooms the camera across a UFO fleet, and the play with its result and pay-out. Update
 * hands each frame to one of them by introState_; the intro starts when the first box is ticked
 * and gives way to flying when the how-to panel closes. SetUp loads what play needs only after the
 * intro, in steps that rely on the ones before them. CleanUp releases it all and puts the camera
 * back, and the destructor runs it too.
 */
#include "game/minigames/chopper_game.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "game/city/city_view.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

// Clump names are looked up inside the loaded file, so they have to match the names stored there.
// A missing helicopter, UFO or wreck clump makes SetUp fail.
constexpr const char* kHeliFile = "MiniGames/Models/obj_mini_heli.rws";
constexpr const char* kUfoFile = "MiniGames/Models/obj_mini_ufo.rws";
constexpr const char* kExplosionFile = "MiniGames/Models/obj_part_explosion.rws";
constexpr const char* kGlowFile = "MiniGames/Models/obj_part_exglow.rws";
constexpr const char* kHeliClump = "obj_city_heli";
constexpr const char* kChopperWreckClump = "obj_mini_helidead";
constexpr const char* kUfoClump = "ufo";
constexpr const char* kChopperDeadUfoClump = "ufodead";
constexpr const char* kHeliAnim = "obj_city_heli";
constexpr const char* kHeliLoopSound = "helicopter/HeliLoop";
constexpr const char* kUfoLoopSound = "helicopter/UFOLoop";
constexpr const char* kChopperMusic = "Music/Druvo/Mini Games/Chopper";
constexpr const char* kChopperHowToTexture = "MiniGames/Textures/tex_mini_helicopterHowTo";
constexpr const char* kTimerFont = "Misc/Textures/tx8_font_impact59";
constexpr const char* kExplosionTexture = "MiniGames/Textures/tex_mini_explosion";
constexpr const char* kRadarTexture = "MiniGames/Textures/tex_mini_radar";
constexpr const char* kSweepTexture = "MiniGames/Textures/tex_mini_radarsweep";
constexpr const char* kDotTexture = "MiniGames/Textures/tex_mini_enemydot";
constexpr const char* kReflectionTexture = "MiniGames/Textures/tex_mini_office";
// Locators in the city's scene file. The intro survives without them: the camera stays where it
// is, or the fleet stays empty.
constexpr const char* kOrigin = "locator_UFOOrigin";
constexpr const char* kObserver = "locator_UFOObserver";
constexpr const char* kLookAt = "locator_UFOLookat";

constexpr int kChopperTickOnly = 1;
constexpr int kChopperLeftButton = 1;

constexpr float kZoomAngle = 0.43633232f;  // 25 degrees at zoom 1
// A turn starts just off 0, so a blend at 0 means none.
constexpr float kBlendStart = 0.000001f;
// Rates are shares of a turn per second: at 0.25 a whole turn takes 4 seconds, at 6 a sixth of a
// second.
constexpr float kSlowTurn = 0.25f;
constexpr float kFastTurn = 6.0f;
constexpr float kTurnBackShare = 0.2f;
// The pause counts from 0.6 and ends below kPauseLeft, so it lasts about 0.4 seconds.
constexpr float kTurnBackPause = 0.6f;
constexpr float kPauseLeft = 0.2f;
constexpr float kCutPause = 1.0f;
// From 1 down to kLowestZoom at 3 a second is 0.4 / 3, about 0.13 seconds.
constexpr float kZoomRate = 3.0f;
constexpr float kZoomedPause = 0.5f;
constexpr float kIntroDoppler = 100.0f;
constexpr float kIntroRolloff = 30.0f;
constexpr float kChopperHowToVolume = 0.6f;
constexpr float kHeliLoopVolume = 0.5f;
constexpr float kUfoLoopFar = 200.0f;
constexpr float kUfoLoopNear = 50.0f;
constexpr float kDamagePerSpeed = 1.0f / 3.0f;
constexpr RwVec3 kHeliStart{0.0f, 10.0f, 0.0f};
constexpr RwVec3 kHeliFacing{0.0f, 10.0f, 10.0f};
constexpr RwVec3 kWorldUp{0.0f, 1.0f, 0.0f};

MainFramework* App() { return GetApplication(); }

void SetMouseWrap(int wrap) {
    MainFramework* app = App();
    if (MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr)
        mouse->SetWrap(wrap);
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
void ReleaseFile(RWSfile*& file) {
    if (file) file->Release();
    file = nullptr;
}

// Gives the locator's place in the world, not relative to its parent. On failure the output is
// left untouched, so callers must test the result.
bool LocatorPosition(const SKCity* city, const char* name, RwVec3* out) {
    RwXform* frame = city && city->File() ? city->File()->FindLocator(name) : nullptr;
    if (!frame) return false;
    *out = RwXform_GetWorldMatrix(frame)->pos;
    return true;
}

RwCamera* CameraOf(const SKCity* city) { return city ? city->Camera() : nullptr; }

}  // namespace

ChopperGame::ChopperGame() {
    city_ = FindCityView();
    // Kept before the intro moves the camera; CleanUp writes it back. It is the matrix relative to
    // the parent, the same field that is restored.
    if (RwCamera* camera = CameraOf(city_)) savedCameraMatrix_ = camera->object.xform->modelling;
}

// The name is qualified because virtual dispatch does not reach a derived class during
// destruction. CleanUp may already have been called by then.
ChopperGame::~ChopperGame() { ChopperGame::CleanUp(); }

bool ChopperGame::Update(float dt) {
    if (city_) city_->Update(dt);
    clock_ += dt;
    // Both ends of the intro belong to the play machine: kNotStarted waits for the first box,
    // kPlaying flies and then shows the result. The end of the game is told through finished_, not
    // through the return value.
    if (introState_ == IntroState::kNotStarted || introState_ == IntroState::kPlaying) {
        UpdatePlayState(dt);
    } else {
        UpdateIntro(dt);
    }
    return true;
}

void ChopperGame::UpdatePlayState(float dt) {
    switch (playState_) {
        case PlayState::kAwaitIntroBox:
            AwaitIntroBox();
            break;
        case PlayState::kFlying:
            if (music_) music_->SetVolume(1.0f);
            PlayUpdate(dt);
            break;
        // Lasts a single pass, so the box is opened once and the next frames only wait for its
        // tick.
        case PlayState::kResult:
            ShowResult();
            playState_ = PlayState::kAwaitResultBox;
            break;
        case PlayState::kAwaitResultBox:
            if (!Box().TakeTicked()) break;
            // Paid in the same step that leaves this state, so one tick pays once.
            PayReward();
            playState_ = PlayState::kFinished;
            finished_ = 1;
            break;
        case PlayState::kInIntro:
        case PlayState::kFinished:
            break;
    }
}

void ChopperGame::AwaitIntroBox() {
    if (!Box().TakeTicked()) return;
    RwVec3 eye{};
    RwVec3 target{};
    RwCamera* camera = CameraOf(city_);
    // Both locators must be found before the camera moves; with one missing it keeps its view and
    // the intro starts from there.
    if (camera && LocatorPosition(city_, kObserver, &eye) &&
        LocatorPosition(city_, kLookAt, &target))
        XformLookAt(camera->object.xform, &eye, &target, nullptr);
    playState_ = PlayState::kInIntro;
    introState_ = IntroState::kStartIntro;
}

void ChopperGame::UpdateIntro(float dt) {
    // The ranges here and below compare enumerator values, so a new intro state needs a number
    // that puts it on the right side of them.
    if (introState_ >= IntroState::kTurnToOrigin && introState_ <= IntroState::kFadeOut) {
        if (city_) city_->Update(dt);
        UpdateFleet(dt);
        ListenAtCamera();
    }
    // Applied before the state's own step, so a zoom changed by ZoomIn shows on the next frame. It
    // is set again on each frame up to the fade, which keeps the narrow view during the hops.
    if (introState_ >= IntroState::kZoomIn && introState_ <= IntroState::kFadeOut)
        SetCameraZoom(zoom_, CameraOf(city_));
    switch (introState_) {
        case IntroState::kStartIntro:
            StartIntro();
            break;
        case IntroState::kTurnToOrigin:
            TurnToOrigin(dt);
            break;
        case IntroState::kTurnBack:
            TurnBack(dt);
            break;
        case IntroState::kCutToFleet:
            CutToFleet(dt);
            break;
        case IntroState::kZoomIn:
            ZoomIn(dt);
            break;
        case IntroState::kHop:
            Hop();
            break;
        case IntroState::kHopTurn:
            HopTurn(dt);
            break;
        case IntroState::kHopPause:
            pauseTimer_ -= dt;
            if (pauseTimer_ <= 0.0f) introState_ = IntroState::kHop;
            break;
        case IntroState::kHowToSetUp:
            StartHowTo(dt);
            break;
        case IntroState::kHowTo:
            // Play stands still while the panel is up; closing it is what starts the flight.
            if (!InstructionsOpen()) StartPlay();
            break;
        case IntroState::kNotStarted:
        // No step of its own: during the fade this machine only keeps the city, the fleet and the
        // listener going.
        case IntroState::kFadeOut:
        case IntroState::kPlaying:
            break;
    }
}

void ChopperGame::StartIntro() {
    RwCamera* camera = CameraOf(city_);
    if (camera) {
        // Zero means there is nothing to restore; StartHowTo and CleanUp both test for that and
        // clear it afterwards.
        savedFarClip_ = camera->farClip;
        RwCamera_SetFarClip(camera, kIntroFarClip);
    }
    blendStart_ = CameraRotation();
    RwVec3 origin{};
    // Without the origin both ends of the turn are the same, so the camera holds still for the
    // turn's time and the intro still moves on.
    blendEnd_ = LocatorPosition(city_, kOrigin, &origin) ? LookRotation(origin) : blendStart_;
    PrepareBlend(blendStart_, blendEnd_);
    // The fleet is laid out along the camera's axes as they are now, so it has to be built before
    // the first blend step turns the camera.
    BuildFleet();
    if (gSoundInterface) {
        // Out of the listener's range: the sound layer keeps its values.
        gSoundInterface->SetDopplerFactor(kIntroDoppler);
        gSoundInterface->SetRolloffFactor(kIntroRolloff);
    }
    MiniGames_ReadFrameTimerOnce();
    AppCursor_SetVisible(false);
    // The bars grow over the application's time, which DrawLetterbox reads.
    letterboxStart_ = MiniGames_Now();
    introState_ = IntroState::kTurnToOrigin;
}

void ChopperGame::BuildFleet() {
    RwCamera* camera = CameraOf(city_);
    // Loaded once and held: MakeTargets takes its clumps from the same file later.
    if (!ufoFile_) ufoFile_ = RWSfile::Load(kUfoFile, 0);
    FleetLayout layout{};
    // An early return leaves the fleet empty. CutToFleet and Hop check for that before they pick a
    // UFO.
    if (!camera || !ufoFile_ || !LocatorPosition(city_, kOrigin, &layout.origin) ||
        !LocatorPosition(city_, kObserver, &layout.observer))
        return;
    const RwXformMatrix* axes = RwXform_GetWorldMatrix(camera->object.xform);
    layout.right = axes->right;
    layout.up = axes->up;
    layout.forward = axes->at;
    SoundInstance* loop =
        gSoundInterface ? gSoundInterface->LoadSound(kUfoLoopSound, true) : nullptr;
    ChopperUfos_BuildFleet(layout, ufoFile_, loop, &clock_, &fleet_);
    SoundInstance_Release(loop);
}

void ChopperGame::TurnToOrigin(float dt) {
    if (!AdvanceBlend(dt, kSlowTurn)) return;
    PrepareBlend(blendEnd_, blendStart_);
    introState_ = IntroState::kTurnBack;
}

// Part of the way back, a short look, then the quick turn to the fleet.
void ChopperGame::TurnBack(float dt) {
    // A timer of exactly 0 marks the first phase, so the state must be entered with the timer at
    // 0. Setting the pause below switches to the second phase, which ends the state before the
    // timer can count as 0 again.
    if (pauseTimer_ == 0.0f) {
        AdvanceBlend(dt, kSlowTurn);
        if (blend_ >= kTurnBackShare) {
            pauseTimer_ = kTurnBackPause;
            PrepareBlend(blendEnd_, blendStart_);
        }
        return;
    }
    pauseTimer_ -= dt;
    if (pauseTimer_ < kPauseLeft) introState_ = IntroState::kCutToFleet;
}

void ChopperGame::CutToFleet(float dt) {
    if (!AdvanceBlend(dt, kFastTurn)) return;
    RwCamera* camera = CameraOf(city_);
    // A hard cut: the eye stays in place and the camera faces a random UFO at once, without a
    // blend.
    if (camera && !fleet_.empty()) {
        const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        const RwVec3 target = RandomFleetPosition();
        XformLookAt(camera->object.xform, &eye, &target, nullptr);
    }
    pauseTimer_ = kCutPause;
    zoom_ = 1.0f;
    introState_ = IntroState::kZoomIn;
}

void ChopperGame::ZoomIn(float dt) {
    if (pauseTimer_ > 0.0f) {
        pauseTimer_ -= dt;
        return;
    }
    // The clamp returns kLowestZoom itself at the end, so the exact comparison below holds. With a
    // step of 0.05 seconds the zoom goes 1, 0.85, 0.7, 0.6.
    zoom_ = std::clamp(zoom_ - dt * kZoomRate, kLowestZoom, 1.0f);
    if (zoom_ != kLowestZoom) return;
    pauseTimer_ = kZoomedPause;
    introState_ = IntroState::kHop;
}

// Four hops to other UFOs; the fifth pass ends them.
void ChopperGame::Hop() {
    if (hopCounter_++ == kHops) {
        introState_ = IntroState::kFadeOut;
        return;
    }
    const RtRotQuat from = CameraRotation();
    // The UFO's position is taken once, at the start of the turn, though the fleet flies on
    // meanwhile. The draw can pick the UFO already in view; the turn then still takes its full
    // time.
    PrepareBlend(from, fleet_.empty() ? from : LookRotation(RandomFleetPosition()));
    introState_ = IntroState::kHopTurn;
}

void ChopperGame::HopTurn(float dt) {
    if (!AdvanceBlend(dt, kFastTurn)) return;
    // Drawn anew for each hop, so the looks differ in length.
    pauseTimer_ = MiniGames_RandomUnit();
    introState_ = IntroState::kHopPause;
}

void ChopperGame::StartHowTo(float dt) {
    RwCamera* camera = CameraOf(city_);
    if (camera && savedFarClip_ > 0.0f) RwCamera_SetFarClip(camera, savedFarClip_);
    savedFarClip_ = 0.0f;
    // A stream that cannot be opened leaves music_ null and the game goes on without music.
    if (gMusicManager && !music_) music_ = gMusicManager->OpenStream(kChopperMusic);
    if (music_) music_->Play(true);
    InitInstructionsScreen(kChopperHowToTexture, camera);
    // Clears the intro's UFOs before the targets are made; ufoFile_ stays loaded for them.
    fleet_.clear();
    // Without everything play needs there is no play: the game ends at once
    // and nothing is paid.
    if (!SetUp(true)) {
        playState_ = PlayState::kFinished;
        finished_ = 1;
        return;
    }
    // One step of play runs before the panel is waited on, while playState_ is still kInIntro; the
    // next comes only after StartPlay.
    PlayUpdate(dt);
    ShowContinueButton();
    // Must follow SetUp, which hides the cursor; the player needs it to close the panel.
    AppCursor_SetVisible(true);
    if (gSoundInterface) gSoundInterface->SetDopplerFactor(1.0f);
    MiniGames_ReadFrameTimerOnce();
    introState_ = IntroState::kHowTo;
}

void ChopperGame::StartPlay() {
    if (music_) music_->SetVolume(kChopperHowToVolume);
    AppCursor_SetVisible(false);
    playState_ = PlayState::kFlying;
    // Started here and not when it is loaded, so the rotor is silent under the how-to panel.
    if (heliLoop_) heliLoop_->PlayLooped();
    introState_ = IntroState::kPlaying;
}

RwVec3 ChopperGame::RandomFleetPosition() const {
    // The fleet must not be empty: the remainder would divide by zero. Callers test for it first.
    return fleet_[MiniGames_Random() % fleet_.size()]->Position();
}

void ChopperGame::UpdateFleet(float dt) {
    for (const std::unique_ptr<IntroUfo>& ufo : fleet_) ufo->Update(dt);
}

void ChopperGame::ListenAtCamera() {
    RwCamera* camera = CameraOf(city_);
    if (!gSoundInterface || !camera) return;
    // The camera turns and cuts but counts as still, so the Doppler shift comes from the UFOs' own
    // movement.
    const RwVec3 still{0.0f, 0.0f, 0.0f};
    gSoundInterface->SetListener(RwXform_GetWorldMatrix(camera->object.xform));
    gSoundInterface->SetListenerVelocity(&still);
}

RtRotQuat ChopperGame::CameraRotation() const {
    RtRotQuat q{0.0f, 0.0f, 0.0f, 1.0f};
    if (RwCamera* camera = CameraOf(city_))
        RtRotQuat_FromMatrix(&q, RwXform_GetWorldMatrix(camera->object.xform));
    return q;
}

RtRotQuat ChopperGame::LookRotation(const RwVec3& target) const {
    RwCamera* camera = CameraOf(city_);
    // With no camera this falls through to the identity rotation.
    if (!camera) return CameraRotation();
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    RwXformMatrix look{};
    BuildLookAtMatrix(&look, &eye, &target, nullptr);
    RtRotQuat q{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat_FromMatrix(&q, &look);
    return q;
}

void ChopperGame::PrepareBlend(const RtRotQuat& from, const RtRotQuat& to) {
    blendStart_ = from;
    blendEnd_ = to;
    // The cache belongs to this pair of rotations; AdvanceBlend reads all three together, so an
    // end must not be changed later without preparing again.
    RtRotQuat_PrepareSlerp(&blendStart_, &blendEnd_, &blendCache_);
    blend_ = kBlendStart;
}

bool ChopperGame::AdvanceBlend(float dt, float rate) {
    // Capped at 1, so the last step lands on the end rotation however long the frame was.
    blend_ = std::min(blend_ + dt * rate, 1.0f);
    // Eases out: fast at first, slow at the end. Halfway through the time, at 0.5, the turn is
    // already about 0.71 done.
    const float s = std::sin(blend_ * kHalfPi);
    if (RwCamera* camera = CameraOf(city_)) {
        // Only the rotation is blended; the camera keeps its place in the world.
        const RwVec3 position = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        const RwXformMatrix pose =
            QuatMatrix(Slerp(blendCache_, blendStart_, blendEnd_, s), position);
        SetXformWorldMatrix(camera->object.xform, &pose, RW_COMBINE_REPLACE);
    }
    return blend_ >= 1.0f;
}

void ChopperGame::SetCameraZoom(float factor, RwCamera* camera) {
    if (!camera) return;
    VideoSubsystem* video = App() ? App()->video : nullptr;
    const float aspect = video ? video->GetAspect() : 1.0f;
    const float angle = factor * kZoomAngle;
    // The longer side of the screen gets the full angle and the shorter side the angle scaled by
    // the aspect, before the tangent is taken. At zoom 1 and aspect 4:3 that is 25 and 18.75
    // degrees, a window of about 0.466 by 0.339; at zoom 0.6 the 25 degrees become 15.
    const RwVec2 window = aspect > 1.0f ? RwVec2{std::tan(angle), std::tan(angle / aspect)}
                                        : RwVec2{std::tan(angle * aspect), std::tan(angle)};
    RwCamera_SetViewWindow(camera, &window);
}

int32_t ChopperGame::Destroyed() const {
    // With 17 targets left this gives 3. Before MakeTargets has run the list is empty and the
    // result would be 20, so it means something only after SetUp has succeeded.
    return kTargetCount - static_cast<int32_t>(targets_.size());
}

// 50 dollars a bubble, and the bonus for three UFOs or more.
int32_t ChopperGame::RewardDollars() const {
    return ChopperRewardDollars(Destroyed(), cashCollected_);
}

void ChopperGame::ShowResult() {
    const int32_t destroyed = Destroyed();
    // The two texts take different arguments: the lost one the UFOs and the collected cash, the
    // won one the UFOs, the total of 20 and the dollars. Their order must fit the texts.
    const std::u16string text =
        destroyed < ChopperPay::kBonusFrom
            ? Unicode::GetText(kTextChopperLost, destroyed, cashCollected_)
            : Unicode::GetText(kTextChopperWon, destroyed, kTargetCount, RewardDollars());
    Box().Show(text.c_str(), kChopperTickOnly, true, nullptr, nullptr);
    AppCursor_SetVisible(true);
}

void ChopperGame::PayReward() {
    // The company gets the UFO count and the collected cash, not the dollar sum from the box.
    if (Company* company = GetGame().company.get())
        company->EndChopperGame(Destroyed(), cashCollected_);
}

bool ChopperGame::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    return city_ ? city_->OnKey(keyboard, key, down) : false;
}

bool ChopperGame::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    if (InstructionsOpen()) MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    // A click that closes the how-to panel does not fire as well, since the intro state is still
    // kHowTo at this point.
    if (introState_ != IntroState::kPlaying || pressed != kChopperLeftButton || !loaded_)
        return false;
    // The click counts as handled even when no missile is fired.
    FireMissile();
    return true;
}

bool ChopperGame::SetUp(bool build) {
    if (!build) return true;
    if (!city_ || !city_->World() || !city_->Camera()) return false;
    // Comes early because the animation, the missiles and the placing of the helicopter below all
    // use its file or its model.
    if (!LoadHeli()) return false;
    city_->SetAmbientLifeVisible(false);
    LoadSounds();
    // Must come before LoadEffects, which hands the flight path to the targets that exist by then.
    if (!MakeTargets()) return false;
    if (!LoadEffects()) return false;
    if (!heliFile_->animations.empty()) heli_.AddAnim(kHeliAnim, heliFile_->animations.front());
    Font_Release(timerFont_);
    timerFont_ = Font_Load(kTimerFont);
    flight_ = HeliFlight{};
    finished_ = 0;
    timeLeft_ = kPlaySeconds;
    deathCount_ = 0;
    health_ = 1.0f;
    damageFactor_ = kDamagePerSpeed;
    if (!LoadHud()) return false;
    if (!missiles_.LoadMissile(heliFile_)) return false;
    PlaceHeli();
    SetMouseWrap(1);
    MakeShadowLight();
    // Not checked, unlike the HUD's textures: play starts without it.
    explosionTexture_ = RwTex_Read(kExplosionTexture, nullptr);
    AppCursor_SetVisible(false);
    // Set last, after each step that can fail; until then OnMouse does not fire.
    loaded_ = true;
    return true;
}

// The wreck comes from the same file when the helicopter is destroyed: a
// file without it fails here, not in the middle of play.
bool ChopperGame::LoadHeli() {
    heliFile_ = RWSfile::Load(kHeliFile, 0);
    if (!heliFile_) return false;
    RpClump* source = heliFile_->FindClump(kHeliClump);
    return source && heliFile_->FindClump(kChopperWreckClump) && heli_.Init(source);
}

void ChopperGame::LoadSounds() {
    // Sounds are optional: nothing here can fail SetUp, and heliLoop_ is tested for null before
    // use.
    if (!gSoundInterface) return;
    missiles_.LoadSounds();
    heliLoop_ = gSoundInterface->LoadSound(kHeliLoopSound, false);
    if (heliLoop_) heliLoop_->SetVolume(kHeliLoopVolume);
}

bool ChopperGame::MakeTargets() {
    if (!ufoFile_) ufoFile_ = RWSfile::Load(kUfoFile, 0);
    RpClump* ufo = ufoFile_ ? ufoFile_->FindClump(kUfoClump) : nullptr;
    if (!ufo || !ufoFile_->FindClump(kChopperDeadUfoClump)) return false;
    // Each target plays a duplicate, which keeps these distances.
    SoundInstance* loop =
        gSoundInterface ? gSoundInterface->LoadSound(kUfoLoopSound, true) : nullptr;
    if (loop) {
        loop->SetMaxDistance(kUfoLoopFar);
        loop->SetMinDistance(kUfoLoopNear);
    }
    bool made = true;
    for (int32_t i = 0; i < kTargetCount && made; ++i) {
        auto target = std::make_unique<TargetUfo>();
        made = target->Init(ufo, loop, city_->World());
        // Added even when its Init failed, so that ReleaseTargets also takes the half-made one out
        // of the world.
        targets_.push_back(std::move(target));
    }
    SoundInstance_Release(loop);
    return made;
}

bool ChopperGame::LoadEffects() {
    explosionFile_ = RWSfile::Load(kExplosionFile, 0);
    // The path is set here, and a city without one fails the whole set-up.
    if (!explosionFile_ || !LoadUfoSplines()) return false;
    if (!bubblePrototype_.LoadPrototype()) return false;
    cashCollected_ = 0;
    glowFile_ = RWSfile::Load(kGlowFile, 0);
    return glowFile_ && missiles_.LoadEffects(explosionFile_, glowFile_, city_->World());
}

bool ChopperGame::LoadHud() {
    radarTexture_ = RwTex_Read(kRadarTexture, nullptr);
    sweepTexture_ = RwTex_Read(kSweepTexture, nullptr);
    dotTexture_ = RwTex_Read(kDotTexture, nullptr);
    reflectionTexture_ = RwTex_Read(kReflectionTexture, nullptr);
    // One missing texture is enough to fail; those already read are released by CleanUp.
    return radarTexture_ && sweepTexture_ && dotTexture_ && reflectionTexture_;
}

void ChopperGame::PlaceHeli() {
    RpWorld_AddClump(city_->World(), heli_.clump);
    heli_.PlayAnim({kHeliAnim, 1, 0.0f, 0.0f, 0});
    heli_.speed = 1.0f;
    RwXformMatrix pose{};
    BuildLookAtMatrix(&pose, &kHeliStart, &kHeliFacing, &kWorldUp);
    // Starts at height 10 over the city's origin, level and facing along positive z.
    SetXformWorldMatrix(heli_.clump->xform, &pose, RW_COMBINE_REPLACE);
}

// Black, straight down: it only projects the helicopter's shadow.
void ChopperGame::MakeShadowLight() {
    shadowLight_ = MakeFramedLight(city_->World(), RP_LIGHT_DIRECTIONAL);
    // A missing light is not an error; the helicopter is flown without it.
    if (!shadowLight_) return;
    const RwColourF black{0.0f, 0.0f, 0.0f, 0.0f};
    // Black adds no light to the scene.
    RpLight_SetColour(shadowLight_, &black);
    const RwVec3 from{0.0f, 0.0f, 0.0f};
    const RwVec3 down{0.0f, -1.0f, 0.0f};
    XformLookAt(shadowLight_->object.xform, &from, &down, nullptr);
}

bool ChopperGame::LoadUfoSplines() {
    const Company* company = GetGame().company.get();
    // -1 stands for no company or no city; whether a path exists for it is left to the loader.
    const int32_t cityId = company && company->GetCity() ? company->GetCity()->GetId() : -1;
    CubicSpline path;
    if (!ChopperUfos_LoadPath(cityId, &path)) return false;
    for (const std::unique_ptr<TargetUfo>& ufo : targets_) ufo->StartOnPath(path);
    return true;
}

void ChopperGame::ReleaseTargets() {
    // The clump has to leave the city's world before its UFO is destroyed, since that world lives
    // on after the game.
    for (const std::unique_ptr<TargetUfo>& ufo : targets_) RemoveClumpFromWorld(ufo->clump);
    targets_.clear();
}

bool ChopperGame::CleanUp() {
    // The pointer is nulled once the reference is given back, so a second CleanUp skips the
    // stream.
    if (music_) {
        music_->Stop();
        --music_->referenceCount;
        music_ = nullptr;
    }
    ReleaseTexture(explosionTexture_);
    ReleaseTexture(radarTexture_);
    ReleaseTexture(sweepTexture_);
    ReleaseTexture(dotTexture_);
    ReleaseTexture(reflectionTexture_);
    DestroyFramedLight(shadowLight_);
    AppCursor_SetVisible(true);
    SetMouseWrap(0);
    if (RwCamera* camera = CameraOf(city_)) {
        camera->object.xform->modelling = savedCameraMatrix_;
        // The matrix was written straight into the node, so it has to be marked as changed by
        // hand.
        RwXform_MarkDirty(camera->object.xform);
        // An intro cut short keeps its long view otherwise.
        if (savedFarClip_ > 0.0f) RwCamera_SetFarClip(camera, savedFarClip_);
        savedFarClip_ = 0.0f;
    }
    // The targets, and the fleet further down, were built from ufoFile_ and go before it is
    // released. The helicopter and the missiles likewise go before their files.
    ReleaseTargets();
    bubbles_.clear();
    bubblePrototype_.DropCash();
    bubblePrototype_.Release();
    SoundInstance_Release(heliLoop_);
    Font_Release(timerFont_);
    // The wreck's smoke rides on the wreck's frames.
    ReleaseDebris(&wreck_);
    // Out of the world first, while heli_ still holds the clump.
    RemoveClumpFromWorld(heli_.clump);
    heli_.Release();
    missiles_.Release();
    ReleaseFile(heliFile_);
    ReleaseFile(explosionFile_);
    ReleaseFile(glowFile_);
    fleet_.clear();
    ReleaseFile(ufoFile_);
    loaded_ = false;
    return MiniGameFrame::CleanUp();
}
