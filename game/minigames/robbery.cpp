/*
 * Runs the robbery as a state machine that Update advances once per frame: intro box, cut-scene,
 * play, result, finished, with a hand-over as the way out when she cannot or will not fight. The
 * cut-scene's first robber goes into robbers_ like the rest, and gunman_ is only a borrowed
 * pointer to him until play begins. During play the mouse sets aimPoint_ and charge_, while till_,
 * robbers_ and robbersToCome_ decide the end. SetUp and PlaceParticipant change the scene, camera
 * and girl, and CleanUp, which the destructor also runs, puts them back.
 */
#include "game/minigames/robbery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/mini_game_camera.h"
#include "game/minigames/mini_game_random.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kRobberyHudFont = "Misc/Textures/tx8_font_impact15-1";
constexpr const char* kRobberyHowToTexture = "MiniGames/Textures/tex_mini_robberyHowTo";
constexpr const char* kTargetTexture = "minigames/textures/tx8_robb_robberytarget.png";
constexpr const char* kHeadshotTexture = "minigames/textures/tx8_robb_headshot.png";
constexpr const char* kRobberyBloodTexture = "misc/textures/tx8_misc_blood.png";
constexpr const char* kPlateTexture = "minigames/textures/tx8_robb_plate.png";
constexpr const char* kWinSting = "Music/Druvo/Stings/Win Mini Game";
constexpr const char* kLoseSting = "Music/Druvo/Stings/Lose Mini Game";
constexpr const char* kStand = "robZn";
constexpr int kRobberyTickOnly = 1;
// Plates and robbers by city id.
constexpr int32_t kPlatesByCity[3] = {50, 45, 40};
constexpr int32_t kRobbersByCity[3] = {20, 25, 30};
// Only the height of this bone is used, for the gunman's target and the start of the dolly.
constexpr int32_t kRobberyHeightBone = 28;
constexpr int32_t kRobberyEyeBone = 1;
constexpr int32_t kRobberyHeadBone = 0;
// Used in both directions along the smacker camera's view: robbers start this far behind it and
// the gunman walks to this far in front.
constexpr float kDoorsAhead = Inches(10);
constexpr float kAboveHer = Inches(25);
constexpr float kEyeForward = Inches(5);
constexpr float kDollyStop = Inches(10);
constexpr float kDollyRate = 0.2f;
constexpr float kDollySeconds = 5.0f;
constexpr float kRobberyAimAhead = Inches(50);
constexpr float kPickReach = Inches(70);
// In radians, turned into degrees where it is used: -0.25 is about -14.3 degrees.
constexpr float kStandTilt = -0.25f;
constexpr float kStandLift = Inches(3);
constexpr float kRobberyHowToVolume = 0.6f;
constexpr float kDoorSpeed = 2.0f;
// Tiny but not zero, because a charge of exactly zero means that no throw is being wound up and
// PlayFrame then leaves it alone.
constexpr float kChargeStart = 0.000001f;
// The fixed part of the wait between robbers; a random share of kSpawnSpread is added. A draw of
// 0.5 gives 0.8 + 0.5 * 2 = 1.8 seconds.
constexpr float kSpawnGap = 0.8f;
constexpr float kSpawnSpread = 2.0f;
constexpr float kIconSpeed = 300.0f;
constexpr float kTextRise = 20.0f;
constexpr float kRobberyRetryStart = 0.000001f;
constexpr int kRobberyLeftButton = 1;

// The reading itself is thrown away; the call is made for its effect on the timer, at the end of
// the long set-up steps.
void RestartFrameTimer() {
    if (MainFramework* app = GetApplication(); app && app->frameTimer) app->frameTimer->Elapsed();
}

// The reference is given back as soon as the sting plays, since nobody stops it later. The game's
// music differs: it keeps its reference until StopMusic.
void PlaySting(const char* name) {
    if (OggInterface* sting = gMusicManager ? gMusicManager->OpenStream(name) : nullptr) {
        sting->Play(false);
        --sting->referenceCount;
    }
}

Company* RobberyCompany() { return GetGame().company.get(); }

// Clamped because the result indexes the three-entry city tables: an id of 7 gives 2, and a
// missing company or city counts as 0.
int32_t CityIndex() {
    const Company* company = RobberyCompany();
    const int32_t id = company && company->GetCity() ? company->GetCity()->GetId() : 0;
    return std::clamp(id, 0, 2);
}

RwVec3 RobberyUnit(const RwVec3& v) {
    RwVec3 out{};
    RwVec3_Normalise(&out, &v);
    return out;
}

// A missing model or bone gives height 0, so callers can use the result without a check.
float ModelBoneHeight(SceneModel* model, int32_t bone) {
    const RwXformMatrix* matrix = model ? model->GetBoneMatrix(bone) : nullptr;
    return matrix ? matrix->pos.y : 0.0f;
}

// Does nothing for a null actor or one that is in no world, such as a robber who is blinking at
// the end of his fall.
void TakeOutOfWorld(Actor* actor) {
    if (RpWorld* in = actor ? actor->GetWorld() : nullptr) RpWorld_RemoveClump(in, actor->clump);
}

}  // namespace

Robbery::Robbery() = default;

Robbery::~Robbery() { Robbery::CleanUp(); }

// Her place is recorded here, before the game moves her to the stand; CleanUp teleports her back
// to it.
void Robbery::SetParticipant(Zinnet* girl) {
    MiniGameFrame::SetParticipant(girl);
    if (girl) savedParticipantMatrix_ = girl->GetWorldMatrix();
}

// Null without a scene. Callers also test the camera's frame before they move it.
RwCamera* Robbery::Camera() const { return Scene() ? Scene()->Cameras().Current() : nullptr; }

// SetUp makes this the till's contents, from which the escaping robbers take their shares.
int32_t Robbery::HandOverBase() const {
    const Company* company = RobberyCompany();
    const Shop* owner = Scene() ? Scene()->GetShop() : nullptr;
    return company ? company->RobberyStake(owner) : RobberyPay::kLeastStake;
}

bool Robbery::Update(float dt) {
    // Taken before the switch, so a change of state made in this frame shows as a difference
    // between the two until the next Update.
    previousState_ = state_;
    switch (state_) {
        case State::kIntroBox:
            UpdateIntroBox();
            break;
        case State::kCutScene:
            RunCutScene(dt);
            break;
        case State::kHandOver:
            HandOver();
            break;
        case State::kPlay:
            // The end is tested before anything moves, so the frame that ends play shows the
            // result box and does not step the robbers or plates.
            if (!EndOfPlay()) PlayFrame(dt);
            break;
        case State::kResult:
            UpdateResult(dt);
            break;
        case State::kFinished:
            break;
    }
    return true;
}

// Only a strong girl gets to the cut-scene by a tick; a weak one hands the takings over whichever
// button is used.
void Robbery::UpdateIntroBox() {
    if (Box().TakeTicked()) {
        if (Participant() && MiniGames_IsStrong(Participant())) {
            phase_ = Phase::kCutSceneSetUp;
            state_ = State::kCutScene;
        } else {
            state_ = State::kHandOver;
        }
    }
    // Tested after the tick, so a cross wins if both are set in the same frame.
    if (Box().TakeCrossed()) state_ = State::kHandOver;
}

void Robbery::HandOver() {
    // Tells UpdateResult not to teleport the girl when the box is ticked.
    handedOver_ = true;
    Company* company = RobberyCompany();
    const Shop* owner = Scene() ? Scene()->GetShop() : nullptr;
    const int32_t taken = company ? company->HandOverToRobbers(owner, MiniGames_Random()) : 0;
    ShowResult(Unicode::GetText(kTextHandOver, taken));
}

// Every ending, won, lost or handed over, comes through here. The box has a tick only, and kResult
// waits for that tick.
void Robbery::ShowResult(const std::u16string& shown) {
    Box().Show(shown.c_str(), kRobberyTickOnly, true, nullptr, nullptr);
    AppCursor_SetVisible(true);
    state_ = State::kResult;
}

// Steps the cut-scene by phase_, while state_ stays kCutScene. The set-up phases last one frame
// each; kGunmanIn and kHowTo wait for the gunman and the player.
void Robbery::RunCutScene(float dt) {
    switch (phase_) {
        case Phase::kCutSceneSetUp:
            BeginCutScene();
            break;
        case Phase::kGunmanIn:
            if (gunman_) gunman_->UpdateBehaviour(dt, *this);
            UpdateActors(dt);
            // Relies on the order of the Sequence values: he may already be past kAiming when he
            // is looked at, and the dolly must still start.
            if (gunman_ && gunman_->CurrentSequence() >= Robber::Sequence::kAiming) StartDolly();
            break;
        case Phase::kDolly:
            if (gunman_) gunman_->UpdateBehaviour(dt, *this);
            UpdateActors(dt);
            DollyStep(dt);
            break;
        case Phase::kHowToSetUp:
            StartHowTo();
            break;
        case Phase::kHowTo:
            if (InstructionsOpen()) break;
            SetMusicVolume(kRobberyHowToVolume);
            AppCursor_SetVisible(false);
            phase_ = Phase::kPlaying;
            state_ = State::kPlay;
            break;
        case Phase::kBeforeCutScene:
        case Phase::kPlaying:
            break;
    }
}

// Saves what must be restored, sets the intro view and sends the gunman in. Each failure leads to
// kHandOver, so the player always gets a result box.
void Robbery::BeginCutScene() {
    LoadRoute();
    RwCamera* camera = Camera();
    // Without a route, a camera or the girl there is no robbery to play:
    // the takings are handed over.
    if (route_.Empty() || !camera || !camera->object.xform || !Participant()) {
        state_ = State::kHandOver;
        return;
    }
    // Held open until StartHowTo lets go. The failure path below, which never gets there, has to
    // release the doors itself.
    Scene()->Doors().HoldOpen(true);
    AppCursor_SetVisible(false);
    if (gMusicManager) {
        music_ = gMusicManager->OpenStream(kMusic);
        if (!music_) music_ = gMusicManager->OpenStream(kFallbackMusic);
    }
    if (music_) music_->Play(true);
    ResetParticipantAndShop();
    PlaceCameraAtSmacker();
    PlaceIntroCamera();
    Participant()->ResetToIdle();
    RwXform* frame = camera->object.xform;
    // Read before the intro view replaces it. With cameraSaved_ set, SetUp does not save again and
    // so cannot record a cut-scene view as the one to restore.
    savedCameraMatrix_ = *RwXform_GetWorldMatrix(frame);
    savedViewWindow_ = camera->viewWindow;
    cameraSaved_ = true;
    SetXformWorldMatrix(frame, &IntroCameraMatrix(), RW_COMBINE_REPLACE);
    gunman_ = SpawnRobber();
    if (!gunman_) {
        Scene()->Doors().HoldOpen(false);
        state_ = State::kHandOver;
        return;
    }
    RwVec3 target =
        RwVec3_Add(SmackerCameraMatrix().pos, RwVec3_Scale(SmackerCameraMatrix().at, kDoorsAhead));
    // The camera's height is dropped for that of a bone of the girl, so the target is level with
    // her and not with the camera.
    target.y = ModelBoneHeight(Participant(), kRobberyHeightBone);
    gunman_->WalkIn(*this, target);
    const RwVec3 her = Participant()->GetWorldMatrix().pos;
    for (const std::unique_ptr<Actor>& bystander : OwnedActors())
        if (bystander) bystander->StopWalkingFacing(&her);
    RestartFrameTimer();
    introStart_ = MiniGames_Now();
    phase_ = Phase::kGunmanIn;
}

// Puts the camera above the girl, a little towards the gunman's head, and works out the speed of
// the run-in. The gunman must exist; RunCutScene tests that before the call.
void Robbery::StartDolly() {
    RwCamera* camera = Camera();
    const RwXformMatrix* head = gunman_->GetBoneMatrix(kRobberyHeadBone);
    const RwVec3 aim = head ? head->pos : gunman_->Position();
    RwVec3 eye = Participant()->GetWorldMatrix().pos;
    eye.y = ModelBoneHeight(Participant(), kRobberyHeightBone) + kAboveHer;
    const RwVec3 along = RobberyUnit(RwVec3_Sub(aim, eye));
    eye = RwVec3_Add(eye, RwVec3_Scale(along, kEyeForward));
    if (camera && camera->object.xform) XformLookAt(camera->object.xform, &eye, &aim, nullptr);
    const RwVec3 gap = RwVec3_Sub(aim, eye);
    // Measured after the eye was moved. A fifth of the way per second for five seconds covers
    // everything but kDollyStop: a gap of 60 inches gives 10 inches per second, 50 in all, and
    // leaves 10. A gap below kDollyStop gives a negative speed, which backs the camera away.
    dollySpeed_ = (RwVec3_Length(&gap) - kDollyStop) * kDollyRate;
    const RwVec3 at = gunman_->Position();
    for (const std::unique_ptr<Actor>& bystander : OwnedActors())
        if (bystander) bystander->StopWalkingFacing(&at);
    dollyStart_ = MiniGames_Now();
    phase_ = Phase::kDolly;
}

// Raises at most one more bystander's hands per call, so they go up one after another, and then
// moves the camera towards the gunman's head.
void Robbery::DollyStep(float dt) {
    for (const std::unique_ptr<Actor>& bystander : OwnedActors()) {
        if (!bystander || bystander->Movement() != Actor::MoveMode::Standing ||
            !bystander->IsSettled() || bystander->PlayingAnimation() == "handsup")
            continue;
        bystander->PlayBlended("handsup", 0.25f, true);
        // The test above reads this name, so from the next frame on he is passed over and the next
        // bystander gets his turn.
        bystander->SetPlayingAnimationName("handsup");
        break;
    }
    RwCamera* camera = Camera();
    // When the time is up only the camera stops; the phase is not changed here, and gunman and
    // bystanders are still updated.
    if (MiniGames_Now() - dollyStart_ > kDollySeconds || !camera || !camera->object.xform ||
        !gunman_)
        return;
    RwXform* frame = camera->object.xform;
    const RwXformMatrix* head = gunman_->GetBoneMatrix(kRobberyHeadBone);
    const RwVec3 from = RwXform_GetWorldMatrix(frame)->pos;
    const RwVec3 towards = RobberyUnit(RwVec3_Sub(head ? head->pos : gunman_->Position(), from));
    // For the small step of one frame the sine is nearly the step itself. The direction is taken
    // anew each frame, so the camera follows a moving head.
    const RwVec3 step = RwVec3_Scale(towards, std::sin(dt * dollySpeed_));
    RwXform_Translate(frame, &step, RW_COMBINE_POST);
}

// Swaps the cut-scene for the how-to screen and builds the game behind it. The continue button
// comes after SetUp, so the player cannot go on before loading is done.
void Robbery::StartHowTo() {
    RwCamera* camera = Camera();
    InitInstructionsScreen(kRobberyHowToTexture, camera);
    for (std::unique_ptr<Actor>& bystander : OwnedActors()) {
        TakeOutOfWorld(bystander.get());
        bystander.reset();
    }
    // The loop leaves null entries behind, which go here. Each actor had to leave the world before
    // he was destroyed.
    OwnedActors().clear();
    if (camera && camera->object.xform) {
        RwXformMatrix m = Participant()->GetWorldMatrix();
        if (const RwXformMatrix* eye = Participant()->GetBoneMatrix(kRobberyEyeBone))
            m.pos = eye->pos;
        const RwVec3 ahead{0.0f, 0.0f, kEyeForward};
        // PRE moves along the matrix's own axes, so the eye goes forward the way she faces.
        RwXformMatrix_Translate(&m, &ahead, RW_COMBINE_PRE);
        SetXformWorldMatrix(camera->object.xform, &m, RW_COMBINE_REPLACE);
        aimPoint_ = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kRobberyAimAhead));
    }
    if (gunman_) gunman_->JoinTheOthers();
    const bool hadGunman = gunman_ != nullptr;
    // Only the borrowed pointer is dropped. He stays in robbers_ and plays on as the first of the
    // robbers.
    gunman_ = nullptr;
    AppCursor_SetVisible(true);
    setUpDone_ = SetUp(true);
    ShowContinueButton();
    Scene()->Doors().HoldOpen(false);
    RestartFrameTimer();
    phase_ = Phase::kHowTo;
    // Nothing to throw, nobody to throw at: the takings are handed over.
    if (!setUpDone_ || !hadGunman) {
        CloseInstructions(0);
        // Closes the cut-scene's phases too, so that nothing of them is left to run once state_
        // has changed.
        phase_ = Phase::kPlaying;
        state_ = State::kHandOver;
    }
}

// Resets the counters and loads whatever is not loaded yet, so it can be called again after a
// failure. False means no plate or no cash bag; a missing texture or font does not stop the game.
bool Robbery::SetUp(bool build) {
    if (!build) return true;
    if (!hudFont_) hudFont_ = Font_Load(kRobberyHudFont);
    PlaceParticipant();
    score_ = 0;
    playOver_ = false;
    stolen_ = 0;
    escaped_ = 0;
    till_ = HandOverBase();
    platesLeft_ = kPlatesByCity[CityIndex()];
    robberTotal_ = kRobbersByCity[CityIndex()];
    headshots_ = 0;
    // One less because the gunman is already in robbers_: in city 0 that is him and 19 more.
    robbersToCome_ = robberTotal_ - 1;
    if (!plateFile_) plateFile_ = RWSfile::Load(kPlateFile, 0);
    if (!plateFile_) return false;
    if (!plateTemplate_) {
        RpClump* source = plateFile_->FindClump("plate");
        // Kept local until it is complete, so a failed Init leaves plateTemplate_ empty and a
        // later call tries again.
        auto made = std::make_unique<SceneModel>();
        if (!source || !made->Init(source)) return false;
        RtKeyAnim* first =
            plateFile_->animations.empty() ? nullptr : plateFile_->animations.front();
        // The list gives the first animation but not its name, so the map is searched for the same
        // pointer.
        for (const auto& [animName, anim] : plateFile_->animationMap)
            if (anim == first) made->AddAnim(animName, anim);
        plateTemplate_ = std::move(made);
    }
    if (!cashBag_) {
        RWSfile* cashFile = RWSfile::Load(kCashFile, 0);
        if (!cashFile) return false;
        RpClump* first = cashFile->clumps.empty() ? nullptr : cashFile->clumps.front();
        // A clone, so the bag outlives the file released on the next line.
        cashBag_ = first ? RpClump_Clone(first) : nullptr;
        cashFile->Release();
        if (!cashBag_) return false;
    }
    if (!targetTexture_) targetTexture_ = RwTex_Read(kTargetTexture, nullptr);
    if (!headshotTexture_) headshotTexture_ = RwTex_Read(kHeadshotTexture, nullptr);
    if (!bloodTexture_) bloodTexture_ = RwTex_Read(kRobberyBloodTexture, nullptr);
    if (!plateTexture_) plateTexture_ = RwTex_Read(kPlateTexture, nullptr);
    if (!screenCopy_) screenCopy_ = MiniGames_CreateScreenCopy();
    if (Scene()) Scene()->Doors().SetSpeedFactor(kDoorSpeed);
    // The camera goes back where it was, also when no cut-scene saved it.
    RwCamera* camera = Camera();
    if (!cameraSaved_ && camera && camera->object.xform) {
        savedCameraMatrix_ = *RwXform_GetWorldMatrix(camera->object.xform);
        savedViewWindow_ = camera->viewWindow;
        cameraSaved_ = true;
    }
    return true;
}

void Robbery::PlaceParticipant() {
    const RwXformMatrix* stand = Scene() ? Scene()->FindLocator(kStand) : nullptr;
    if (stand && Participant() && Participant()->clump && Participant()->clump->xform) {
        RwXformMatrix m = *stand;
        RwXformMatrix_Rotate(&m, &stand->right, kStandTilt * kRadiansToDegrees, RW_COMBINE_PRE);
        const RwVec3 lift{0.0f, kStandLift, 0.0f};
        // POST lifts her straight up in the world; PRE would follow the tilted up axis and shift
        // her sideways as well.
        RwXformMatrix_Translate(&m, &lift, RW_COMBINE_POST);
        Participant()->PlaceModel(m);
        Participant()->UpdateBones();
    }
    // The girl at the first serve point would be in the way, so she leaves the world unless she is
    // the player's own. CleanUp puts her back.
    ServePoint* first = Scene() && !Scene()->Grids().Points().empty()
                            ? Scene()->Grids().Points().front().get()
                            : nullptr;
    if (first && first->Girl() && first->Girl() != Participant() && Scene()->World())
        first->Girl()->SetInWorld(Scene()->World(), false);
    // Set even when the stand was not found; it makes CleanUp return her to her saved place.
    participantPlaced_ = Participant() != nullptr;
    if (Participant()) Participant()->UpdateIdle(0.0f, nullptr);
}

// An empty till loses at once, even with robbers still inside. Otherwise play goes on until nobody
// is in robbers_ and nobody is to come, which includes waiting for the last one's fall to finish.
bool Robbery::EndOfPlay() {
    Shop* owner = Scene() ? Scene()->GetShop() : nullptr;
    Company* company = RobberyCompany();
    // An exact zero is enough, since UpdateRobbers never takes more than the till holds.
    if (till_ == 0) {
        StopMusic();
        PlaySting(kLoseSting);
        if (company) company->EndRobbery(owner, RobberyEnding::TillEmptied, score_, stolen_);
        ShowResult(Unicode::GetText(kTextTillEmpty, stolen_));
        return true;
    }
    if (!robbers_.empty() || robbersToCome_ > 0) return false;
    playOver_ = true;
    StopMusic();
    PlaySting(kWinSting);
    if (escaped_ == 0) {
        if (company) company->EndRobbery(owner, RobberyEnding::NoneEscaped, score_, stolen_);
        ShowResult(Unicode::GetText(kTextNoneEscaped, score_));
    } else {
        if (company) company->EndRobbery(owner, RobberyEnding::SomeEscaped, score_, stolen_);
        // Robbers stopped are the total less the escaped: with 20 in all and 3 away it shows 17.
        ShowResult(
            Unicode::GetText(kTextSomeEscaped, robberTotal_ - escaped_, escaped_, score_, stolen_));
    }
    return true;
}

void Robbery::PlayFrame(float dt) {
    SetMusicVolume(1.0f);
    UpdateRobbers(dt);
    if (charge_ != 0.0f) charge_ = std::min(charge_ + kChargeRate * dt, kMostCharge);
    FollowParticipant();
    UpdateDebris(dt);
    UpdatePlates(dt);
}

void Robbery::FollowParticipant() {
    RwCamera* camera = Camera();
    if (!camera || !camera->object.xform || !Participant()) return;
    const RwXformMatrix* bone = Participant()->GetBoneMatrix(kRobberyEyeBone);
    const RwXformMatrix her = Participant()->GetWorldMatrix();
    const RwVec3 eye = bone ? bone->pos : her.pos;
    // Her facing without its height, so that the tilt PlaceParticipant gave her does not tip the
    // view.
    const RwVec3 flat = RobberyUnit(RwVec3{her.at.x, 0.0f, her.at.z});
    const RwVec3 target = RwVec3_Add(eye, flat);
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m{};
    BuildLookAtMatrix(&m, &eye, &target, &up);
    // Along the look-at matrix's own axes. The last value is in world units, not inches like the
    // other two.
    const RwVec3 offset{Inches(0.8), -Inches(1.5), 5.5f};
    RwXformMatrix_Translate(&m, &offset, RW_COMBINE_PRE);
    SetXformWorldMatrix(camera->object.xform, &m, RW_COMBINE_REPLACE);
}

void Robbery::UpdateResult(float dt) {
    // The robbers keep moving behind the box, but removals and thefts belong to UpdateRobbers,
    // which no longer runs.
    for (size_t i = 0; i < robbers_.size(); ++i) robbers_[i]->UpdateBehaviour(dt, *this);
    if (!Box().TakeTicked()) return;
    if (!handedOver_ && Participant()) {
        const RwVec3 at = Participant()->Position();
        Participant()->TeleportTo(&at, nullptr);
    }
    state_ = State::kFinished;
}

void Robbery::SetMusicVolume(float volume) {
    if (music_) music_->SetVolume(volume);
}

// The pointer is cleared so that a second call, as from CleanUp after EndOfPlay, does not give the
// reference back twice.
void Robbery::StopMusic() {
    if (!music_) return;
    music_->Stop();
    --music_->referenceCount;
    music_ = nullptr;
}

bool Robbery::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (InstructionsOpen()) return MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
    if (state_ != State::kPlay) return false;
    // Aimed before the buttons are looked at, so a release throws at the pointer's position in
    // this same event.
    AimAt(Ui_PointerX(), Ui_PointerY());
    if (pressed == kRobberyLeftButton) charge_ = kChargeStart;
    if (released == kRobberyLeftButton) ThrowPlate();
    return false;
}

// Picks the first thing under the pointer within kPickReach of the ray's start. If there is no
// pixel ray, aimPoint_ keeps its last value.
void Robbery::AimAt(int x, int y) {
    RwCamera* camera = Camera();
    if (!camera || !camera->object.xform || !Scene() || !Scene()->World()) return;
    RwLine ray{};
    const RwVec2 pixel{float(x), float(y)};
    if (!RwCamera_GetPixelRay(camera, &ray, &pixel)) return;
    const RwVec3 along = RobberyUnit(RwVec3_Sub(ray.end, ray.start));
    const RwLine reach{ray.start, RwVec3_Add(ray.start, RwVec3_Scale(along, kPickReach))};
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (WorldLineHitAtomics(Scene()->World(), &reach, &hit, 0)) {
        aimPoint_ = hit.point;
        return;
    }
    // Nothing was hit: the aim is a point in the air kRobberyAimAhead from the eye, so a throw
    // still has a direction.
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    aimPoint_ =
        RwVec3_Add(eye, RwVec3_Scale(RobberyUnit(RwVec3_Sub(ray.start, eye)), kRobberyAimAhead));
}

void Robbery::LoadRoute() { route_.Load(Scene()); }

// The result is borrowed; robbers_ owns him, and it stays valid while the list grows because the
// list holds pointers. Null means nothing was added.
Robber* Robbery::SpawnRobber() {
    if (!Scene() || route_.Empty()) return nullptr;
    auto robber = std::make_unique<Robber>();
    if (!robber->Init(Scene(), Participant())) return nullptr;
    Scene()->AddCharacter(robber.get());
    const RwVec3 outside =
        RwVec3_Sub(SmackerCameraMatrix().pos, RwVec3_Scale(SmackerCameraMatrix().at, kDoorsAhead));
    RwVec3 spot = outside;
    Scene()->FindFreeSpotNear(robber.get(), &outside, &spot, false, &Scene()->Grids().Floor(), 0,
                              nullptr, false);
    robber->TeleportTo(&spot, nullptr);
    const int32_t last = route_.Size() - 1;
    // Picks the stop at EntranceCount() or the one after it, held to the last stop: with 3
    // entrance stops and 4 in all, a draw of 1 gives 4, cut to 3.
    robber->StartAtStop(std::min(route_.EntranceCount() + int32_t(MiniGames_Random() & 1), last));
    robber->UpdateBehaviour(0.0f, *this);
    robber->BeginBlockedWait(kRobberyRetryStart);
    robbers_.push_back(std::move(robber));
    return robbers_.back().get();
}

// Takes him out of the world, the scene's characters and the decals before erase destroys him, so
// none of them keeps a pointer to him. A robber not in the list is ignored. The caller's pointer
// is dead afterwards.
void Robbery::RemoveRobber(Robber* robber) {
    auto found =
        std::find_if(robbers_.begin(), robbers_.end(),
                     [robber](const std::unique_ptr<Robber>& r) { return r.get() == robber; });
    if (found == robbers_.end()) return;
    TakeOutOfWorld(robber);
    if (Scene()) Scene()->RemoveCharacter(robber);
    DropDecalsOn(robber);
    // Also true for a robber with a bag when CleanUp clears the list, so the escape sound can play
    // then too.
    if (robber->CashBag()) {
        robber->DestroyCashBag();
        if (gSoundInterface) gSoundInterface->PlayOnce("Druvo/Robbery/RobberEscape");
    }
    if (gunman_ == robber) gunman_ = nullptr;
    robbers_.erase(found);
}

// Needs a clump on the robber, or a drawable without one would match a robber without one.
Robber* Robbery::FindRobberByDrawable(const RpDrawable* drawable) {
    if (!drawable) return nullptr;
    for (const std::unique_ptr<Robber>& robber : robbers_)
        if (robber->clump && drawable->clump == robber->clump) return robber.get();
    return nullptr;
}

void Robbery::UpdateRobbers(float dt) {
    // The index moves on only when nobody was removed, since erase puts the next robber in the
    // same place.
    for (size_t i = 0; i < robbers_.size();) {
        Robber* robber = robbers_[i].get();
        robber->UpdateBehaviour(dt, *this);
        if (robber->HasEscaped() && robber->CashBag()) {
            ++escaped_;
            // A remainder of 25 makes 35, but with 20 left in the till he gets 20. The cap keeps
            // till_ from going below zero.
            const int32_t amount = std::min(int32_t(MiniGames_Random() % 30) + 10, till_);
            stolen_ += amount;
            till_ -= amount;
            if (gSoundInterface) gSoundInterface->PlayOnce("money noises/coins");
            RemoveRobber(robber);
            continue;
        }
        if (robber->IsDown() && robber->FallTimeLeft() == 0.0f) {
            RemoveRobber(robber);
            continue;
        }
        ++i;
    }
    // An emptied till brings no more robbers, as EndOfPlay ends the game on its next call.
    if (till_ != 0 && robbersToCome_ > 0) {
        spawnTimer_ -= dt;
        if (spawnTimer_ <= 0.0f) {
            spawnTimer_ = kSpawnGap + MiniGames_RandomUnit() * kSpawnSpread;
            SpawnRobber();
            // Counted down even if SpawnRobber failed; otherwise a model that will not load would
            // keep play from ever ending.
            --robbersToCome_;
        }
    }
    for (size_t i = 0; i < headshotIcons_.size();) {
        HeadshotIcon& icon = headshotIcons_[i];
        const RwVec3 to = RwVec3_Sub(RwVec3{counterX_, counterY_, 0.0f}, icon.at);
        icon.distance = RwVec3_Length(&to);
        if (icon.distance < 1.0f) {
            headshotIcons_.erase(headshotIcons_.begin() + long(i));
            // The counter goes up when the icon arrives, not when the shot lands.
            ++headshots_;
            continue;
        }
        icon.age += dt;
        // Never further than the distance left, so it cannot overshoot: a frame of 0.02 seconds
        // allows 6, but an icon 4 away moves 4 and is counted in the next frame.
        icon.at = RwVec3_Add(
            icon.at, RwVec3_Scale(RobberyUnit(to), std::min(icon.distance, kIconSpeed * dt)));
        ++i;
    }
    for (size_t i = 0; i < scoreTexts_.size();) {
        ScoreText& text = scoreTexts_[i];
        text.age += dt;
        if (text.age > text.lifetime) {
            scoreTexts_.erase(scoreTexts_.begin() + long(i));
            continue;
        }
        // Screen y grows downwards, so taking away makes the text rise.
        text.at.y -= kTextRise * dt;
        ++i;
    }
}

// Fill the entry in at once: adding or erasing texts can make the reference invalid.
Robbery::ScoreText& Robbery::AddScoreText() {
    scoreTexts_.emplace_back();
    return scoreTexts_.back();
}

Robbery::HeadshotIcon& Robbery::AddHeadshotIcon() {
    headshotIcons_.emplace_back();
    return headshotIcons_.back();
}

// Undoes what BeginCutScene, SetUp and PlaceParticipant did. Each part is tested first, because
// the game may end before any of them ran.
bool Robbery::CleanUp() {
    if (!Scene()) return MiniGameFrame::CleanUp();
    AppCursor_SetVisible(true);
    Scene()->Doors().SetSpeedFactor(1.0f);
    StopMusic();
    MiniGames_DestroyScreenCopy(screenCopy_);
    ReleaseTexture(targetTexture_);
    ReleaseTexture(headshotTexture_);
    ReleaseTexture(bloodTexture_);
    ReleaseTexture(plateTexture_);
    RwCamera* camera = Camera();
    if (cameraSaved_ && camera && camera->object.xform) {
        SetXformWorldMatrix(camera->object.xform, &savedCameraMatrix_, RW_COMBINE_REPLACE);
        RwCamera_SetViewWindow(camera, &savedViewWindow_);
    }
    // Cleared so that the next game saves the view it finds and does not restore this old one.
    cameraSaved_ = false;
    DestroyClumpInWorld(cashBag_);
    // Thrown plates go before their template, and the template before plateFile_, whose clump it
    // was made from.
    ReleasePlates();
    plateTemplate_.reset();
    while (!robbers_.empty()) RemoveRobber(robbers_.back().get());
    while (!debris_.empty()) RemoveDebris(debris_.size() - 1);
    bloodDecals_.clear();
    Font_Release(hudFont_);
    // Zero makes SetUp load the font again.
    hudFont_ = 0;
    if (plateFile_) plateFile_->Release();
    plateFile_ = nullptr;
    ServePoint* first =
        Scene()->Grids().Points().empty() ? nullptr : Scene()->Grids().Points().front().get();
    // Only a girl who is out of the world is put in, so one who was never taken out is not added
    // twice.
    if (first && first->Girl() && first->Girl() != Participant() && !first->Girl()->GetWorld() &&
        Scene()->World())
        first->Girl()->SetInWorld(Scene()->World(), true);
    if (participantPlaced_ && Participant()) {
        const RwVec3 at = savedParticipantMatrix_.pos;
        // One step along her old facing, as TeleportTo wants a point to look at and not a
        // direction.
        const RwVec3 look = RwVec3_Add(at, savedParticipantMatrix_.at);
        Participant()->TeleportTo(&at, &look);
        Participant()->ResetToIdle();
        Participant()->ReturnToPost();
    }
    participantPlaced_ = false;
    // Comes last, since everything above still needs the scene and the participant.
    return MiniGameFrame::CleanUp();
}
