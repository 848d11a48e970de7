// The computer's side of the fist fight: bursts of two to five jabs with a
// pause between them, stunned under circling robins_ once head-butted, and
// fading away when beaten.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/fighter.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/actor.h"
#include "game/shop/customer.h"

namespace {

// The constructor loads this file once, and every robin is built from its first clump and shares
// its animation map.
constexpr const char* kRobinFile = "MiniGames/Models/chr_mini_robin.rws";
constexpr float kPatronPauseSeconds = 1.2f;
constexpr float kPatronFadeSeconds = 2.0f;
// In radians a second, so a full circle takes about 2.1 seconds.
constexpr float kRobinTurn = 3.0f;
constexpr float kRobinRestart = kTwoPi;
constexpr float kRobinRestartAt = 0.1f;
constexpr float kRobinRadius = 5.0f;
// About a third of a full turn in radians, which puts neighbouring robins 120 degrees apart on the
// circle.
constexpr float kRobinSpacing = 2.0943742f;
constexpr int32_t kPatronHeadBone = 0;

}  // namespace

// If the file does not load or holds no clump, the robins stay null. The code that shows, hides
// and circles them skips null entries, so the fight goes on without them.
PatronFighter::PatronFighter() {
    robinFile_ = RWSfile::Load(kRobinFile, 0);
    RpClump* source =
        robinFile_ && !robinFile_->clumps.empty() ? robinFile_->clumps.front() : nullptr;
    if (!source) return;
    for (std::unique_ptr<SceneModel>& robin : robins_) {
        robin = std::make_unique<SceneModel>();
        for (const auto& [name, anim] : robinFile_->animationMap)
            robin->AddAnim(SceneModel::StripTwoNamePrefixes(name), anim);
        // A model that cannot be initialised is dropped to null, not kept half built.
        if (!robin->Init(source)) robin.reset();
    }
}

// The order matters: the robins leave the world while their models still exist, and the models go
// before the file they were built from is released. The patron's clump is taken out of the world
// last, while owned_ still holds him, because the member is destroyed only after this body.
PatronFighter::~PatronFighter() {
    HideRobins();
    for (std::unique_ptr<SceneModel>& robin : robins_) robin.reset();
    if (robinFile_) robinFile_->Release();
    if (owned_ && owned_->clump)
        if (RpWorld* world = owned_->GetWorld()) RpWorld_RemoveClump(world, owned_->clump);
}

void PatronFighter::Reset() {
    Fighter::Reset();
    // The first burst after a reset is two jabs; later ones are drawn at random in Fight.
    attacks_ = 2;
    robinsOut_ = false;
}

// Ownership stays in owned_, while the base class gets only the plain pointer.
void PatronFighter::TakePatron(std::unique_ptr<Actor> patron) {
    owned_ = std::move(patron);
    SetActor(owned_.get());
}

// The actor is advanced in both modes, but the base update and Fight run only once fighting has
// begun; until then Intro drives him.
void PatronFighter::Update(float dt) {
    if (GetActor()) GetActor()->Update(dt);
    if (!Fighting()) {
        Intro(dt);
        return;
    }
    Fighter::Update(dt);
    Fight(dt);
}

// Each call handles one phase. Nothing here leaves kCloseIn or kReady: PatronPounding ends the
// first by calling SettleDown and the second by calling StartFighting.
void PatronFighter::Intro(float dt) {
    if (!GetActor() || !Opponent() || !Opponent()->GetActor()) return;
    switch (CurrentIntroPhase()) {
        case IntroPhase::kStart:
            GetActor()->TurnToward(&Opponent()->GetActor()->Position());
            SetIntroPhase(IntroPhase::kCloseIn);
            break;
        case IntroPhase::kSettle:
            if (!GetActor()->IsSettled()) break;
            GetActor()->StopMainAnim(0.25f);
            PlayMove("angry", true, CurrentMove(), 0.25f, 0.25f);
            SetIntroPhase(IntroPhase::kFaceOff);
            break;
        case IntroPhase::kFaceOff:
            // The angry face-off lasts until his move becomes kReeling, which this method does not
            // set itself; the girl's first blow has to land.
            if (CurrentMove() != Move::kReeling) break;
            GetActor()->StopMainAnim(0.25f);
            PlayMove("reactionhit", false, CurrentMove(), 0.05f, 0.3f);
            SetIntroPhase(IntroPhase::kFirstBlow);
            break;
        case IntroPhase::kFirstBlow:
            if (!ActionDone(dt)) break;
            PlayMove("fightidle", true, Move::kStance);
            SetIntroPhase(IntroPhase::kReady);
            break;
        case IntroPhase::kCloseIn:
        case IntroPhase::kReady:
        case IntroPhase::kFighting:
            break;
    }
}

void PatronFighter::Fight(float dt) {
    // The girl's knock-out outranks whatever he is doing. The test for kFinished makes sure he is
    // sent away once and not again on each later frame.
    if (Opponent()->CurrentMove() == Move::kKnockedOut && CurrentMove() != Move::kFinished) {
        if (auto* customer = dynamic_cast<Customer*>(GetActor())) customer->SendAway();
        SetMove(Move::kFinished);
        return;
    }
    const float now = MiniGames_Now();
    switch (CurrentMove()) {
        case Move::kStance:
            // Each return to the stance spends one jab of the burst. With attacks_ at 2 he jabs
            // twice, and the third time he finds 0, draws the next burst as 2 plus 0 to 3, and
            // pauses.
            if (attacks_ > 0) {
                --attacks_;
                const bool left = (MiniGames_Random() & 1u) != 0;
                StartStrike(left ? "leftjab" : "rightjab", left ? Move::kLeftJab : Move::kRightJab);
            } else {
                attacks_ = 2 + int32_t(MiniGames_Random() & 3u);
                pauseStart_ = now;
                SetMove(Move::kPause);
            }
            break;
        case Move::kPause:
            // The next burst was already drawn when the pause began, so going back to the stance
            // starts it at once.
            if (now - pauseStart_ > kPatronPauseSeconds) SetMove(Move::kStance);
            break;
        case Move::kButted:
            // When the stunned animation is already playing only the move changes, so that the
            // loop does not start again from its beginning.
            if (GetActor() && GetActor()->PlayingAnimation() == "stunned")
                SetMove(Move::kStunned);
            else
                PlayMove("stunned", true, Move::kStunned);
            ShowRobins();
            break;
        case Move::kReeling:
            if (ActionDone(dt)) {
                PlayMove("fightidle", true, Move::kStance);
                HideRobins();
            }
            break;
        case Move::kGrabbed:
            // The flag is raised by CircleRobins, so a grab before he was ever stunned since the
            // reset moves no robins.
            if (robinsOut_) CircleRobins(dt);
            break;
        case Move::kStunned:
            CircleRobins(dt);
            break;
        case Move::kKnockedOut:
            HideRobins();
            break;
        case Move::kKnockedOutDown:
            HideRobins();
            // He gives up his floor cells before the girl is sent to pick up her tray. He then
            // rests in kPatronBeaten, which this switch does not leave by itself.
            if (GetActor()) GetActor()->ReleaseReservedCells();
            Opponent()->PlayMove("retrievetray", false, Move::kGirlPickingUp);
            SetMove(Move::kPatronBeaten);
            break;
        case Move::kPatronFading:
            StartFade();
            break;
        case Move::kPatronFadingOut:
            // The fade's length is measured from fadeStart_, the same clock FadeAlpha uses, so he
            // is fully transparent when this ends.
            if (now - fadeStart_ >= kPatronFadeSeconds) SetMove(Move::kFinished);
            break;
        case Move::kLeftJab:
        case Move::kRightJab:
        case Move::kGrab:
        case Move::kGrabMissed:
        case Move::kHeadButt:
        case Move::kBlockRight:
        case Move::kBlockLeft:
        case Move::kLeanBack:
        case Move::kHeld:
        case Move::kPatronBeaten:
        case Move::kGirlBeaten:
        case Move::kGirlWaiting:
        case Move::kGirlPickingUp:
        case Move::kGirlWon:
        case Move::kFinished:
            break;
    }
}

void PatronFighter::ShowRobins() {
    const RwXformMatrix* head = GetActor() ? GetActor()->GetBoneMatrix(kPatronHeadBone) : nullptr;
    RpWorld* world = GetActor() ? GetActor()->GetWorld() : nullptr;
    for (std::unique_ptr<SceneModel>& robin : robins_) {
        // A robin already in a world is left alone, so calling this again neither adds it twice
        // nor throws it back to the head.
        if (!robin || !robin->clump || RpClump_GetWorld(robin->clump)) continue;
        if (head && robin->clump->xform) {
            // They start at the head, and CircleRobins keeps this height while it changes x and z.
            robin->clump->xform->modelling.pos = head->pos;
            RwXform_MarkDirty(robin->clump->xform);
        }
        SceneModel::PlayRequest flap;
        flap.name = "flap";
        flap.loop = 1;
        flap.scale = 1;
        robin->PlayAnim(flap);
        if (world) RpWorld_AddClump(world, robin->clump);
    }
}

// Only robins that are in a world are removed, so repeated calls do no harm.
void PatronFighter::HideRobins() {
    for (std::unique_ptr<SceneModel>& robin : robins_)
        if (robin && robin->clump)
            if (RpWorld* world = RpClump_GetWorld(robin->clump))
                RpWorld_RemoveClump(world, robin->clump);
}

void PatronFighter::CircleRobins(float dt) {
    robinsOut_ = true;
    robinAngle_ += kRobinTurn * dt;
    // The angle restarts at a fixed value instead of carrying the excess over.
    if (robinAngle_ > kRobinRestart) robinAngle_ = kRobinRestartAt;
    if (!GetActor()) return;
    const RwVec3 centre = GetActor()->GetWorldMatrix().pos;
    for (int i = 0; i < kRobins; ++i) {
        SceneModel* robin = robins_[i].get();
        RwXform* frame = robin && robin->clump ? robin->clump->xform : nullptr;
        if (!frame) continue;
        const float a = robinAngle_ + float(i) * kRobinSpacing;
        const RwVec3 from = frame->modelling.pos;
        const RwVec3 to{centre.x + kRobinRadius * std::cos(a), from.y,
                        centre.z + kRobinRadius * std::sin(a)};
        RwXformMatrix m{};
        // One more step in the direction of travel, used as the point to look at: moving from x 1
        // to x 2 gives 3. Without sideways movement there is no direction, and the old orientation
        // is kept.
        const RwVec3 ahead = RwVec3_Add(to, RwVec3_Sub(to, from));
        if (ahead.x != to.x || ahead.z != to.z)
            BuildLookAtMatrix(&m, &to, &ahead, nullptr);
        else
            m = frame->modelling;
        m.pos = to;
        RwXform_Transform(frame, &m, RW_COMBINE_REPLACE);
        robin->Update(dt);
    }
}

// The world would draw him whole: from now on the game draws him alone,
// faded, until the fade is over.
void PatronFighter::StartFade() {
    fadeStart_ = MiniGames_Now();
    if (GetActor())
        if (RpWorld* world = GetActor()->GetWorld()) RpWorld_RemoveClump(world, GetActor()->clump);
    SetMove(Move::kPatronFadingOut);
}

uint8_t PatronFighter::FadeAlpha() const {
    // Half a second into the two-second fade 0.75 is left, giving an alpha of 191. The clamp keeps
    // the conversion to a byte in range after the fade has run out.
    const float left = 1.0f - (MiniGames_Now() - fadeStart_) / kPatronFadeSeconds;
    return uint8_t(std::clamp(left, 0.0f, 1.0f) * 255.0f);
}
