/*
 * Stages the fist fight between the girl and the noted customer, from the opening camera work to
 * the change in morale and the company's result. Update steps through state_, and during the intro
 * through phase_ as well; the two fighters run their own moves and are polled to decide when to go
 * on. Render takes part in that flow: its finished fade moves the intro on to the instructions, so
 * the intro cannot end without drawing. SetParticipant has to come before the first Update,
 * because SetUp finds the customer by the serial noted there.
 */
#include "game/minigames/patron_pounding.h"

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_blits.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/minigames/mini_game_camera.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kPoundingMusic = "Music/Druvo/Mini Games/Patron Pounding";
constexpr const char* kPoundingHowToTexture = "MiniGames/Textures/tex_mini_patronPoundHowTo";
constexpr const char* kPoundingQueue = "queue00";
constexpr TextKey kTextBarHeight{5122};
constexpr TextKey kTextNameWidth{5123};
constexpr TextKey kTextPatron{5124};
constexpr TextKey kTextStaff{5125};
constexpr TextKey kTextPoundingHowTo{5126};
constexpr int32_t kPoundingEyeBone = 1;
constexpr int32_t kBodyBone = 0;
constexpr float kCloseUpDistance = Inches(3);
constexpr float kMidShot = Inches(10);
constexpr float kSideOff = Inches(10);
// A share of the way per second, so the camera's turn takes four seconds.
constexpr float kTurnRate = 0.25f;
constexpr float kFirstBlowAfter = 2.0f;
constexpr float kPoundingFadeSeconds = 3.0f;
constexpr float kPoundingHowToVolume = 0.6f;
constexpr float kStepBack = Inches(3);
constexpr float kEyesAhead = Inches(1);
constexpr float kWatchBack = Inches(10);
constexpr float kWatchAbove = Inches(25);
constexpr float kTurnStart = 0.000001f;

// The world is rendered only through a camera that has been attached to that same world.
void DrawPoundingWorld(RwCamera* camera, RpWorld* world) {
    if (camera && world && RwCamera_GetWorld(camera) == world) RpWorld_Render(world);
}

const RwXformMatrix* Bone(Actor* actor, int32_t bone) {
    return actor ? actor->GetBoneMatrix(bone) : nullptr;
}

}  // namespace

PatronPounding::~PatronPounding() { PatronPounding::CleanUp(); }

// The visit serial is kept instead of the pointer, and SetUp later compares it with the customers
// this game owns. It is -1 when nobody is noted or he has no visit profile.
void PatronPounding::SetParticipant(Zinnet* girl) {
    MiniGameFrame::SetParticipant(girl);
    const Customer* noted = Scene() ? Scene()->Customers().Pounder() : nullptr;
    notedSerial_ = noted && noted->VisitProfile() ? noted->VisitProfile()->GetSerial() : -1;
}

// Returns false when there is nobody to fight or no girl, and Start then ends the game. The
// fighters exist only after a successful build, which the later states rely on.
bool PatronPounding::SetUp(bool build) {
    if (!build) return true;
    ResetParticipantAndShop();
    CreateCamera();
    if (!screenCopy_) screenCopy_ = MiniGames_CreateScreenCopy();
    std::unique_ptr<Actor> noted;
    // The index moves on only when nothing was erased, since erasing shifts the next actor into
    // the same place. With the noted customer at index 1 of three, the old index 2 becomes 1 and
    // is looked at next.
    for (size_t i = 0; i < OwnedActors().size();) {
        auto* customer = dynamic_cast<Customer*>(OwnedActors()[i].get());
        if (Scene()) Scene()->ForgetActor(OwnedActors()[i].get());
        if (!noted && customer && customer->VisitProfile() &&
            customer->VisitProfile()->GetSerial() == notedSerial_) {
            // He is moved out before the erase, which therefore destroys an empty pointer and not
            // the actor.
            noted = std::move(OwnedActors()[i]);
            OwnedActors().erase(OwnedActors().begin() + long(i));
            continue;
        }
        // Every other customer the game owns is sent away but stays in the list.
        if (customer) customer->SendAway();
        ++i;
    }
    // Without the noted customer there is nobody to fight.
    if (!noted || !Participant()) return false;
    patron_ = std::make_unique<PatronFighter>();
    patron_->Reset();
    patron_->TakePatron(std::move(noted));
    staff_ = std::make_unique<StaffFighter>();
    staff_->Reset();
    staff_->SetActor(Participant());
    // Both sides must exist before either can be pointed at the other.
    patron_->FaceOpponent(staff_.get());
    staff_->FaceOpponent(patron_.get());
    return true;
}

// Does nothing when a camera exists. Without the eye bone or the queue locator the camera starts
// from the identity matrix, and Start or the intro places it later.
void PatronPounding::CreateCamera() {
    if (camera_) return;
    const RwXformMatrix* eyes = Bone(Participant(), kPoundingEyeBone);
    RwXformMatrix m = RwXformMatrix_Identity();
    RwVec3 queue{};
    if (eyes && Scene() && Scene()->GetLocator(kPoundingQueue, &queue, nullptr)) {
        const RwVec3 eye = RwVec3_Add(eyes->pos, RwVec3{0.0f, 0.0f, 5.0f});
        // The target takes the eyes' height, which makes the first view level.
        const RwVec3 target{queue.x, eyes->pos.y, queue.z};
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        BuildLookAtMatrix(&m, &eye, &target, &up);
    }
    camera_ = MiniGames_CreateCamera(m, Scene() ? Scene()->World() : nullptr);
}

// StartHowTo hangs the camera's frame under the girl's eye bone. It is detached first so that her
// skeleton does not keep a child that is about to be destroyed.
void PatronPounding::DestroyCamera() {
    if (camera_ && camera_->object.xform) RwXform_Detach(camera_->object.xform);
    MiniGames_DestroyCamera(camera_);
}

void PatronPounding::LookFrom(const RwVec3& eye, const RwVec3& target) {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    if (frame) XformLookAt(frame, &eye, &target, &up);
}

bool PatronPounding::Update(float dt) {
    RefreshCameraFrame(camera_);
    UpdateActors(dt);
    switch (state_) {
        case State::kIntro:
            Intro(dt);
            break;
        case State::kFight:
            Fight(dt);
            break;
        case State::kAftermath:
            patron_->Update(dt);
            staff_->Update(dt);
            // Both sides have to finish, as the winner still has moves to play after the loser is
            // down. Leaving the state at once makes Settle run a single time.
            if (patron_->CurrentMove() == Fighter::Move::kFinished &&
                staff_->CurrentMove() == Fighter::Move::kFinished) {
                Settle();
                state_ = State::kFinished;
            }
            break;
        case State::kFinished:
            break;
    }
    return true;
}

void PatronPounding::Start() {
    AppCursor_SetVisible(false);
    // A failed set-up goes straight to the end without Settle, so neither morale nor the company's
    // books change.
    if (!SetUp(true)) {
        state_ = State::kFinished;
        return;
    }
    staff_->UseHerRightForBothBlocks(Participant()->RecordId() == kRightHandedGirl);
    Participant()->ResetToIdle();
    // The camera stands three inches in front of her eyes and looks back into them; the next phase
    // draws it out to ten.
    if (const RwXformMatrix* eyes = Bone(Participant(), kPoundingEyeBone))
        LookFrom(RwVec3_Add(eyes->pos, RwVec3_Scale(eyes->at, kCloseUpDistance)), eyes->pos);
    if (gMusicManager && !music_) music_ = gMusicManager->OpenStream(kPoundingMusic);
    if (music_) music_->Play(true);
    // Reads the timer once so that the time spent on loading is not taken for a frame.
    MiniGames_ReadFrameTimerOnce();
    introStart_ = MiniGames_Now();
    phase_ = Phase::kCloseUp;
}

void PatronPounding::Intro(float dt) {
    // The fighters used below are made by Start, so this phase returns before anything touches
    // them.
    if (phase_ == Phase::kStart) {
        Start();
        return;
    }
    // Relies on the order of the phases: after kFade both fighters stand still, and although
    // StartHowTo switches them to fighting, no blow falls while the instructions are being read.
    if (phase_ <= Phase::kFade) {
        patron_->Update(dt);
        staff_->Update(dt);
    }
    switch (phase_) {
        case Phase::kCloseUp:
            // Set again on each frame so that the view follows her head as she moves.
            if (const RwXformMatrix* eyes = Bone(Participant(), kPoundingEyeBone))
                LookFrom(RwVec3_Add(eyes->pos, RwVec3_Scale(eyes->at, kMidShot)), eyes->pos);
            if (staff_->CurrentIntroPhase() == Fighter::IntroPhase::kFaceOff) {
                // Her own intro decides when they are close enough. He does nothing by himself in
                // kCloseIn, so he is stopped here, facing her, and told to settle.
                patron_->GetActor()->StopWalkingFacing(&Participant()->Position());
                patron_->SettleDown();
                StartTurn();
                phase_ = Phase::kTurning;
            }
            break;
        case Phase::kTurning:
            Turn(dt);
            break;
        case Phase::kFirstBlow:
            // The camera rests on the pair for two seconds after its arrival before she strikes.
            // Her blow is what his face-off is waiting for.
            if (MiniGames_Now() - arrival_ > kFirstBlowAfter) {
                staff_->ThrowFirstBlow();
                phase_ = Phase::kFade;
            }
            break;
        case Phase::kHowToSetUp:
            StartHowTo();
            break;
        case Phase::kHowTo:
            // The panel's closing is the only way from here into the fight.
            if (!InstructionsOpen()) {
                if (music_) music_->SetVolume(kPoundingHowToVolume);
                AppCursor_SetVisible(false);
                phase_ = Phase::kDone;
                state_ = State::kFight;
            }
            break;
        case Phase::kStart:
        case Phase::kFade:
        case Phase::kDone:
            break;
    }
}

// To the side of the two, level with his body, looking across between them.
void PatronPounding::StartTurn() {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    const RwVec3 girl = Participant()->Position();
    const RwVec3 him = patron_->GetActor()->Position();
    RwVec3 d{};
    const RwVec3 span{him.x - girl.x, 0.0f, him.z - girl.z};
    if (!frame || RwVec3_Normalise(&d, &span) == 0.0f) {
        phase_ = Phase::kFirstBlow;
        arrival_ = MiniGames_Now();
        return;
    }
    // Level and at right angles to the line between them: with d along x, side points along z. The
    // camera is then moved ten inches against side from the midpoint, so looking along side shows
    // both.
    const RwVec3 side = RwVec3_Cross(d, RwVec3{0.0f, 1.0f, 0.0f});
    const RwXformMatrix* body = Bone(patron_->GetActor(), kBodyBone);
    RwVec3 target{(girl.x + him.x) * 0.5f, body ? body->pos.y : him.y, (girl.z + him.z) * 0.5f};
    target = RwVec3_Sub(target, RwVec3_Scale(side, kSideOff));
    // Both ends are stored as world matrices, and Turn blends between them without looking at the
    // fighters again.
    turnFrom_ = *RwXform_GetWorldMatrix(frame);
    turnTo_ = turnFrom_;
    turnTo_.right = d;
    turnTo_.up = RwVec3{0.0f, 1.0f, 0.0f};
    turnTo_.at = side;
    turnTo_.pos = target;
    turn_ = kTurnStart;
}

// Eased along the straight way there, the view turning with it.
void PatronPounding::Turn(float dt) {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    turn_ = std::min(std::max(turn_ + kTurnRate * dt, 0.0f), 1.0f);
    // The sine makes the move start fast and slow down towards its end: after two seconds turn_ is
    // 0.5 and s about 0.71, so 71 percent of the way is already covered.
    const float s = std::sin(turn_ * kHalfPi);
    if (frame) {
        RwXformMatrix m = turnTo_;
        // At the end the exact target matrix is used, free of blending errors.
        if (s < 1.0f) {
            const auto mix = [s](const RwVec3& a, const RwVec3& b) {
                return RwVec3_Add(RwVec3_Scale(a, 1.0f - s), RwVec3_Scale(b, s));
            };
            const RwVec3 eye = mix(turnFrom_.pos, turnTo_.pos);
            // The blended direction need not have unit length, since it only gives a point to look
            // at.
            const RwVec3 target = RwVec3_Add(eye, mix(turnFrom_.at, turnTo_.at));
            BuildLookAtMatrix(&m, &eye, &target, &turnTo_.up);
        }
        RwXform_Transform(frame, &m, RW_COMBINE_REPLACE);
    }
    if (turn_ < 1.0f) return;
    turn_ = 0.0f;
    arrival_ = MiniGames_Now();
    phase_ = Phase::kFirstBlow;
}

void PatronPounding::StartHowTo() {
    InitInstructionsScreen(kPoundingHowToTexture, Scene() ? Scene()->Cameras().Current() : nullptr);
    AppCursor_SetVisible(true);
    patron_->StartFighting();
    staff_->StartFighting();
    Actor* him = patron_->GetActor();
    const RwXformMatrix self = Participant()->GetWorldMatrix();
    // Her step back is measured along her own view, and the free-spot search starts from there.
    RwVec3 back = RwVec3_Sub(self.pos, RwVec3_Scale(self.at, kStepBack));
    if (Scene())
        Scene()->FindFreeSpotNear(Participant(), &back, &back, false, nullptr, 0, nullptr, false);
    const RwXformMatrix* hisBone = Bone(him, kPoundingEyeBone);
    const RwVec3 facing = hisBone ? hisBone->pos : him->Position();
    Participant()->TeleportTo(&back, &facing);
    if (RwXform* bone = Participant()->GetBoneXform(kPoundingEyeBone); bone && camera_) {
        RwXformMatrix eyes = RwXformMatrix_Identity();
        eyes.pos = RwVec3{0.0f, 0.0f, kEyesAhead};
        // From here on the camera is carried by her eye bone. The replacing transform comes after
        // the attachment because it sets the frame relative to the bone: one inch ahead of the
        // eyes, whatever the cut-scene left there.
        RwXform_AddChild(bone, camera_->object.xform);
        RwXform_Transform(camera_->object.xform, &eyes, RW_COMBINE_REPLACE);
    }
    // He turns only now, since the teleport has just changed where she stands.
    him->TurnToward(&Participant()->Position());
    ShowContinueButton();
    MiniGames_ReadFrameTimerOnce();
    phase_ = Phase::kHowTo;
}

void PatronPounding::Fight(float dt) {
    if (music_) music_->SetVolume(1.0f);
    patron_->Update(dt);
    staff_->Update(dt);
    if (staff_->CurrentMove() == Fighter::Move::kReeling) ShakeCamera();
    // One side being done is enough to end the fight; the rest is played out in the aftermath.
    if (!patron_->IsDone() && !staff_->IsDone()) return;
    if (Scene()) Scene()->ForgetActor(patron_->GetActor());
    // The frame must leave her bone before LookFrom places it in the world, or it would go on
    // moving with her head. The new view is from ten inches behind her and 25 above, towards him.
    if (camera_ && camera_->object.xform) RwXform_Detach(camera_->object.xform);
    const RwXformMatrix self = Participant()->GetWorldMatrix();
    RwVec3 eye = RwVec3_Sub(self.pos, RwVec3_Scale(self.at, kWatchBack));
    eye.y += kWatchAbove;
    LookFrom(eye, patron_->GetActor()->Position());
    state_ = State::kAftermath;
}

// Steps by one length of the view's right vector, to the other side on each call, so two calls
// cancel out while the view does not turn. Fight calls it on every frame she reels.
void PatronPounding::ShakeCamera() {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    if (!frame) return;
    const RwVec3 right = RwXform_GetWorldMatrix(frame)->right;
    frame->modelling.pos = shakeRight_ ? RwVec3_Add(frame->modelling.pos, right)
                                       : RwVec3_Sub(frame->modelling.pos, right);
    shakeRight_ = !shakeRight_;
    RwXform_MarkDirty(frame);
}

// His knock-out alone decides who won; any other ending counts as a loss. The girl's record and
// the company are each optional, and a missing one is skipped.
void PatronPounding::Settle() {
    Company* company = GetGame().company.get();
    const int personality = company ? company->GetSettings().personality : 0;
    GirlDef* record = Participant() ? Participant()->GetGirl() : nullptr;
    const bool won = patron_->KnockedOut();
    if (record) record->ChangeMorale(float(won ? kWinMorale : -kWinMorale), personality);
    if (company) company->EndFight(Scene() ? Scene()->GetShop() : nullptr, won);
}

bool PatronPounding::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    // While the panel is open the mouse serves its button only, so the click that closes it does
    // not also throw a punch.
    if (InstructionsOpen()) {
        MiniGameFrame::OnMouse(mouse, dx, dy, wheel, pressed, released);
        return false;
    }
    if (staff_) staff_->OnMouse(mouse, dx, dy, wheel, pressed);
    return false;
}

bool PatronPounding::Render() {
    RpWorld* world = Scene() ? Scene()->World() : nullptr;
    if (!camera_ || !RwCamera_BeginUpdate(camera_)) return true;
    if (state_ == State::kIntro && InstructionsOpen()) {
        ClearCameraToBlack(camera_);
        DrawPanelText(Unicode::GetText(kTextPoundingHowTo));
    } else if (state_ == State::kIntro) {
        DrawPoundingWorld(camera_, world);
        DrawLetterbox(camera_, introStart_);
        // The fade is drawn only in its own phase, and its end, reported by FadeOut, is what lets
        // Update open the instructions.
        if (phase_ == Phase::kFade && FadeOut(camera_, kPoundingFadeSeconds))
            phase_ = Phase::kHowToSetUp;
    } else {
        DrawPoundingWorld(camera_, world);
    }
    if (state_ == State::kFight && patron_ && staff_) {
        const std::u16string widest = Unicode::GetText(kTextNameWidth);
        // Both sides get the same x, taken from the width of one reference text, so their displays
        // line up whatever the names are.
        const float x = Text_GetWidth(widest.c_str());
        const float nameHeight = Text_GetHeight(widest.c_str(), nullptr);
        const float barHeight = Text_GetHeight(Unicode::GetText(kTextBarHeight).c_str(), nullptr);
        Text_SetColour(255, 255, 255, 255);
        patron_->Render(x, 3.0f * nameHeight, Unicode::GetText(kTextPatron), camera_);
        staff_->Render(x, barHeight, Unicode::GetText(kTextStaff), camera_);
    }
    RwCamera_EndUpdate(camera_);
    // StartFade took him out of the world, so the world's rendering no longer shows him. He is
    // drawn here after the camera's update has ended, with the screen copy to blend him.
    if (patron_ && patron_->Fading() && patron_->GetActor())
        DrawClumpFaded(patron_->GetActor()->clump, camera_, screenCopy_, patron_->FadeAlpha());
    return true;
}

bool PatronPounding::CleanUp() {
    if (music_) {
        music_->Stop();
        // Gives back the reference held on the stream; clearing the pointer keeps a second
        // clean-up from doing so twice.
        --music_->referenceCount;
        music_ = nullptr;
    }
    DestroyCamera();
    MiniGames_DestroyScreenCopy(screenCopy_);
    staff_.reset();
    // The scene and its staff list must let go of him while he still exists, because resetting
    // patron_ destroys him.
    if (patron_ && Scene()) {
        Scene()->ForgetActor(patron_->GetActor());
        Scene()->ReleaseFromStaff(patron_->GetActor());
    }
    patron_.reset();
    return MiniGameFrame::CleanUp();
}
