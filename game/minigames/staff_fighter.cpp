// The player's side of the fist fight: the walk up to the patron and the
// first blow, then the mouse's blocks, grabs and jabs against a guard_ that
// grows with every jab he neither blocks nor dodges and shrinks with every
// hit she takes; the result box at the end.

#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/scene/inches.h"
#include "game/minigames/fighter.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/actor.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr int kBlockMovement = 10;
constexpr int kGrabWheel = 2;
enum StaffButton : int { kStaffLeftButton = 1, kStaffRightButton = 2 };
// Right jabs draw against this fixed number, left jabs against guard_: about one right jab in ten
// draws a block and one in ten a dodge.
constexpr uint32_t kRightJabOdds = 10;
constexpr float kCloseEnough = Inches(6);
constexpr float kAttackLands = 0.2f;
constexpr int kStaffTickOnly = 1;
constexpr TextKey kTextStaffLost{5120};
constexpr TextKey kTextStaffWon{5121};

}  // namespace

void StaffFighter::Reset() {
    Fighter::Reset();
    guard_ = kLeastGuard;
}

// guard_ is the divisor of the draws in OnMouse() and Jab(), so the lower bound must stay above
// zero. The sum is made in signed 64 bits because guard_ is unsigned: a negative step larger than
// guard_ would otherwise wrap to a huge value instead of being clamped.
void StaffFighter::RaiseGuard(int32_t step) {
    const int64_t next = int64_t(guard_) + step;
    guard_ = uint32_t(next < kLeastGuard ? kLeastGuard : next > kMostGuard ? kMostGuard : next);
}

// Takes the intro out of kFaceOff, a phase that Intro() itself does not leave. The start mark has
// to be set here because the kFirstBlow case measures the landing of the blow from it.
void StaffFighter::ThrowFirstBlow() {
    PlayMove("attack", false, CurrentMove(), 0.25f, 0.25f);
    MarkStrikeStart();
    SetIntroPhase(IntroPhase::kFirstBlow);
}

void StaffFighter::Update(float dt) {
    // Until the fight is on, the base class's Update() does not run and dt goes unused; the intro
    // goes by distance, by whether the actor has settled and by MiniGames_Now().
    if (!Fighting()) {
        Intro();
        return;
    }
    Fighter::Update(dt);
    Fight(dt);
}

void StaffFighter::Intro() {
    Actor* patron = Opponent() ? Opponent()->GetActor() : nullptr;
    if (!GetActor() || !patron) return;
    switch (CurrentIntroPhase()) {
        case IntroPhase::kStart: {
            // The patron's own position is the target when there is no scene to search for a free
            // spot.
            RwVec3 spot = patron->Position();
            if (GetActor()->Scene())
                GetActor()->Scene()->FindFreeSpotNear(GetActor(), &patron->Position(), &spot, false,
                                                      nullptr, 0, nullptr, false);
            GetActor()->WalkTo(&spot, &patron->Position(), nullptr);
            SetIntroPhase(IntroPhase::kCloseIn);
            break;
        }
        case IntroPhase::kCloseIn: {
            const RwVec3 d = RwVec3_Sub(patron->Position(), GetActor()->Position());
            // Squared lengths are compared, which spares a root: 5 inches away, 25 < 36 holds.
            // Settling counts too, so a walk that ends short of the patron cannot hold up the
            // intro.
            if (RwVec3_Dot(d, d) < kCloseEnough * kCloseEnough || GetActor()->IsSettled()) {
                GetActor()->StopWalkingFacing(&patron->Position());
                SetIntroPhase(IntroPhase::kSettle);
            }
            break;
        }
        case IntroPhase::kSettle:
            if (GetActor()->IsSettled()) {
                GetActor()->StopWalkingFacing(&patron->Position());
                SetIntroPhase(IntroPhase::kFaceOff);
            }
            break;
        case IntroPhase::kFirstBlow:
            // The blow lands a fifth of the way into the clip, so a 1.5-second clip makes the
            // patron reel after 0.3 seconds.
            if (MiniGames_Now() - StrikeStart() >
                kAttackLands * GetActor()->GetAnimLength("attack")) {
                SetOpponentMove(Move::kReeling);
                PlayMove("fightidle", true, CurrentMove(), 0.25f, 0.25f);
                ClearStrike();
                SetIntroPhase(IntroPhase::kReady);
            }
            break;
        case IntroPhase::kFaceOff:
        case IntroPhase::kReady:
        case IntroPhase::kFighting:
            break;
    }
}

// Moves on from the moves that run out or wait for the result box. A loss goes through kGirlBeaten
// and kGirlWaiting to kFinished, a win through kGirlPickingUp and kGirlWon.
void StaffFighter::Fight(float dt) {
    switch (CurrentMove()) {
        case Move::kReeling:
            if (ActionDone(dt)) {
                // Recovering from a blow takes one off guard_, down to kLeastGuard, so the draw of
                // 0 that blocks her left jab comes up more often.
                RaiseGuard(-1);
                SetMove(Move::kStance);
            }
            break;
        case Move::kKnockedOut:
        case Move::kKnockedOutDown:
            // The new move replaces the knockout at once, so the clip is started a single time and
            // kGirlBeaten then waits for it to end.
            PlayMove("hide", false, Move::kGirlBeaten);
            break;
        case Move::kGirlBeaten:
            if (ActionDone(dt)) {
                AppCursor_SetVisible(true);
                resultBox_.Show(Unicode::GetText(kTextStaffLost).c_str(), kStaffTickOnly, true,
                                nullptr, nullptr);
                PlayMove("hideidle", true, Move::kGirlWaiting);
            }
            break;
        case Move::kGirlWaiting:
        case Move::kGirlWon:
            if (resultBox_.TakeTicked()) {
                // For an actor that is not a Worker the cast gives null, and the fight finishes
                // without sending anyone back.
                if (auto* worker = dynamic_cast<Worker*>(GetActor())) worker->ReturnToPost();
                SetMove(Move::kFinished);
            }
            break;
        case Move::kGirlPickingUp:
            if (ActionDone(dt)) {
                SetOpponentMove(Move::kPatronFading);
                AppCursor_SetVisible(true);
                resultBox_.Show(Unicode::GetText(kTextStaffWon).c_str(), kStaffTickOnly, true,
                                nullptr, nullptr);
                SetMove(Move::kGirlWon);
            }
            break;
        // There is no default label, so a compiler that checks enum switches can point out a Move
        // added later without a case.
        case Move::kStance:
        case Move::kPause:
        case Move::kLeftJab:
        case Move::kRightJab:
        case Move::kGrab:
        case Move::kGrabMissed:
        case Move::kHeadButt:
        case Move::kButted:
        case Move::kBlockRight:
        case Move::kBlockLeft:
        case Move::kLeanBack:
        case Move::kStunned:
        case Move::kGrabbed:
        case Move::kHeld:
        case Move::kPatronBeaten:
        case Move::kPatronFading:
        case Move::kPatronFadingOut:
        case Move::kFinished:
            break;
    }
}

void StaffFighter::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed) {
    // Relies on the order of Move: input counts only while both fighters' moves rank below
    // kKnockedOut, so where a new move is placed in the enum decides whether it can be fought
    // from.
    const bool fighting = Fighting() && Opponent() && Opponent()->Fighting() &&
                          CurrentMove() < Move::kKnockedOut &&
                          Opponent()->CurrentMove() < Move::kKnockedOut;
    if (!fighting) return;
    // Either axis will do, in either direction, but one event must exceed the limit: a movement of
    // 11 blocks, one of 10 does not.
    const bool quick =
        dx > kBlockMovement || dx < -kBlockMovement || dy > kBlockMovement || dy < -kBlockMovement;
    // The block has to match the jab under way, and a matching block that is already playing is
    // not restarted by further movement.
    if (quick && Opponent()->CurrentMove() == Move::kLeftJab && CurrentMove() != Move::kBlockLeft)
        PlayMove("rightblock", false, Move::kBlockLeft);
    else if (quick && Opponent()->CurrentMove() == Move::kRightJab &&
             CurrentMove() != Move::kBlockRight)
        PlayMove(RightJabBlock(), false, Move::kBlockRight);
    if (wheel > kGrabWheel && CurrentMove() != Move::kGrab && CurrentMove() != Move::kGrabMissed &&
        CurrentMove() != Move::kHeadButt) {
        // Only a draw of 0 can miss, so at a guard_ of 5 about one grab in five fails, and a
        // stunned or leaning patron is held whatever the draw. A hold raises guard_ and so makes
        // later misses rarer; a miss sends him leaning back, and while that lasts the next grab is
        // certain.
        const uint32_t o = MiniGames_Random() % guard_;
        const bool holds = o != 0 || Opponent()->CurrentMove() == Move::kStunned ||
                           Opponent()->CurrentMove() == Move::kLeanBack;
        if (holds) {
            RaiseGuard(1);
        } else {
            Opponent()->PlayMove("leanback", false, Move::kLeanBack);
        }
        PlayMove("grab", false, holds ? Move::kGrab : Move::kGrabMissed);
    }
    // A running jab bars both buttons, but a grab or a block does not.
    if (pressed == kStaffLeftButton && CurrentMove() != Move::kLeftJab &&
        CurrentMove() != Move::kRightJab)
        Jab(true);
    if (pressed == kStaffRightButton && CurrentMove() != Move::kLeftJab &&
        CurrentMove() != Move::kRightJab)
        Jab(false);
    if (mouse) mouse->Flush();
}

// He blocks on a draw of 0 and dodges on 1, unless stunned; any other draw
// goes unanswered and makes him warier.
void StaffFighter::Jab(bool left) {
    // The larger guard_ is, the rarer the draws of 0 and 1: at 4 about half the left jabs are
    // answered, at 8 about a quarter. Right jabs keep their two in ten, yet one that goes
    // unanswered raises guard_ as well.
    const uint32_t t = MiniGames_Random() % (left ? guard_ : kRightJabOdds);
    const Move block = left ? Move::kBlockLeft : Move::kBlockRight;
    // While he is stunned a draw of 0 or 1 has no effect: he makes no move, and guard_ stays as it
    // was.
    const bool stunned = Opponent()->CurrentMove() == Move::kStunned;
    if (t == 0) {
        if (Opponent()->CurrentMove() != block && !stunned)
            Opponent()->PlayMove(left ? "rightblock" : RightJabBlock(), false, block);
    } else if (t == 1) {
        if (Opponent()->CurrentMove() != Move::kLeanBack && !stunned)
            Opponent()->PlayMove("leanback", false, Move::kLeanBack);
    } else {
        RaiseGuard(1);
    }
    StartStrike(left ? "leftjab" : "rightjab", left ? Move::kLeftJab : Move::kRightJab);
}
