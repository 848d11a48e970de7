// The computer's side of the fist fight: bursts of two to five jabs with a
// pause between them, stunned under circling robins once head-butted, and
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

constexpr const char* kRobinFile = "MiniGames/Models/chr_mini_robin.rws";
constexpr float kPatronPauseSeconds = 1.2f;
constexpr float kPatronFadeSeconds = 2.0f;
constexpr float kRobinTurn = 3.0f;
constexpr float kRobinRestart = kTwoPi;
constexpr float kRobinRestartAt = 0.1f;
constexpr float kRobinRadius = 5.0f;
constexpr float kRobinSpacing = 2.0943742f;
constexpr int32_t kPatronHeadBone = 0;

}  // namespace

PatronFighter::PatronFighter() {
    robinFile = RWSfile::Load(kRobinFile, 0);
    RpClump* source = robinFile && !robinFile->clumps.empty() ? robinFile->clumps.front() : nullptr;
    if (!source) return;
    for (std::unique_ptr<SceneModel>& robin : robins) {
        robin = std::make_unique<SceneModel>();
        for (const auto& [name, anim] : robinFile->animationMap)
            robin->AddAnim(SceneModel::StripTwoNamePrefixes(name), anim);
        if (!robin->Init(source)) robin.reset();
    }
}

PatronFighter::~PatronFighter() {
    HideRobins();
    for (std::unique_ptr<SceneModel>& robin : robins) robin.reset();
    if (robinFile) robinFile->Release();
    if (owned && owned->clump)
        if (RpWorld* world = owned->GetWorld()) RpWorld_RemoveClump(world, owned->clump);
}

void PatronFighter::Reset() {
    Fighter::Reset();
    attacks = 2;
    robinsOut = false;
}

void PatronFighter::TakePatron(std::unique_ptr<Actor> patron) {
    owned = std::move(patron);
    SetActor(owned.get());
}

void PatronFighter::Update(float dt) {
    if (actor) actor->Update(dt);
    if (!Fighting()) {
        Intro(dt);
        return;
    }
    Fighter::Update(dt);
    Fight(dt);
}

void PatronFighter::Intro(float dt) {
    if (!actor || !opponent || !opponent->actor) return;
    switch (introPhase) {
        case IntroPhase::kStart:
            actor->TurnToward(&opponent->actor->Position());
            introPhase = IntroPhase::kCloseIn;
            break;
        case IntroPhase::kSettle:
            if (!actor->IsSettled()) break;
            actor->StopMainAnim(0.25f);
            PlayMove("angry", true, move, 0.25f, 0.25f);
            introPhase = IntroPhase::kFaceOff;
            break;
        case IntroPhase::kFaceOff:
            if (move != Move::kReeling) break;
            actor->StopMainAnim(0.25f);
            PlayMove("reactionhit", false, move, 0.05f, 0.3f);
            introPhase = IntroPhase::kFirstBlow;
            break;
        case IntroPhase::kFirstBlow:
            if (!ActionDone(dt)) break;
            PlayMove("fightidle", true, Move::kStance);
            introPhase = IntroPhase::kReady;
            break;
        case IntroPhase::kCloseIn:
        case IntroPhase::kReady:
        case IntroPhase::kFighting:
            break;
    }
}

void PatronFighter::Fight(float dt) {
    if (opponent->move == Move::kKnockedOut && move != Move::kFinished) {
        if (auto* customer = dynamic_cast<Customer*>(actor)) customer->SendAway();
        move = Move::kFinished;
        return;
    }
    const float now = MiniGames_Now();
    switch (move) {
        case Move::kStance:
            if (attacks > 0) {
                --attacks;
                const bool left = (MiniGames_Random() & 1u) != 0;
                StartStrike(left ? "leftjab" : "rightjab", left ? Move::kLeftJab : Move::kRightJab);
            } else {
                attacks = 2 + int32_t(MiniGames_Random() & 3u);
                pauseStart = now;
                move = Move::kPause;
            }
            break;
        case Move::kPause:
            if (now - pauseStart > kPatronPauseSeconds) move = Move::kStance;
            break;
        case Move::kButted:
            if (actor && actor->PlayingAnimation() == "stunned")
                move = Move::kStunned;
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
            if (robinsOut) CircleRobins(dt);
            break;
        case Move::kStunned:
            CircleRobins(dt);
            break;
        case Move::kKnockedOut:
            HideRobins();
            break;
        case Move::kKnockedOutDown:
            HideRobins();
            if (actor) actor->ReleaseReservedCells();
            opponent->PlayMove("retrievetray", false, Move::kGirlPickingUp);
            move = Move::kPatronBeaten;
            break;
        case Move::kPatronFading:
            StartFade();
            break;
        case Move::kPatronFadingOut:
            if (now - fadeStart >= kPatronFadeSeconds) move = Move::kFinished;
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
    const RwXformMatrix* head = actor ? actor->GetBoneMatrix(kPatronHeadBone) : nullptr;
    RpWorld* world = actor ? actor->GetWorld() : nullptr;
    for (std::unique_ptr<SceneModel>& robin : robins) {
        if (!robin || !robin->clump || RpClump_GetWorld(robin->clump)) continue;
        if (head && robin->clump->xform) {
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

void PatronFighter::HideRobins() {
    for (std::unique_ptr<SceneModel>& robin : robins)
        if (robin && robin->clump)
            if (RpWorld* world = RpClump_GetWorld(robin->clump))
                RpWorld_RemoveClump(world, robin->clump);
}

void PatronFighter::CircleRobins(float dt) {
    robinsOut = true;
    robinAngle += kRobinTurn * dt;
    if (robinAngle > kRobinRestart) robinAngle = kRobinRestartAt;
    if (!actor) return;
    const RwVec3 centre = actor->GetWorldMatrix().pos;
    for (int i = 0; i < kRobins; ++i) {
        SceneModel* robin = robins[i].get();
        RwXform* frame = robin && robin->clump ? robin->clump->xform : nullptr;
        if (!frame) continue;
        const float a = robinAngle + float(i) * kRobinSpacing;
        const RwVec3 from = frame->modelling.pos;
        const RwVec3 to{centre.x + kRobinRadius * std::cos(a), from.y,
                        centre.z + kRobinRadius * std::sin(a)};
        RwXformMatrix m{};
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
    fadeStart = MiniGames_Now();
    if (actor)
        if (RpWorld* world = actor->GetWorld()) RpWorld_RemoveClump(world, actor->clump);
    move = Move::kPatronFadingOut;
}

uint8_t PatronFighter::FadeAlpha() const {
    const float left = 1.0f - (MiniGames_Now() - fadeStart) / kPatronFadeSeconds;
    return uint8_t(std::clamp(left, 0.0f, 1.0f) * 255.0f);
}
