// The player's side of the fist fight: the walk up to the patron and the
// first blow, then the mouse's blocks, grabs and jabs against a guard that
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
constexpr uint32_t kRightJabOdds = 10;
constexpr float kCloseEnough = Inches(6);
constexpr float kAttackLands = 0.2f;
constexpr int kStaffTickOnly = 1;
enum StaffText : int { kTextStaffLost = 5120, kTextStaffWon = 5121 };

}  // namespace

void StaffFighter::Reset() {
    Fighter::Reset();
    guard = kLeastGuard;
}

void StaffFighter::RaiseGuard(int32_t step) {
    const int64_t next = int64_t(guard) + step;
    guard = uint32_t(next < kLeastGuard ? kLeastGuard : next > kMostGuard ? kMostGuard : next);
}

void StaffFighter::Update(float dt) {
    if (!Fighting()) {
        Intro();
        return;
    }
    Fighter::Update(dt);
    Fight(dt);
}

void StaffFighter::Intro() {
    Actor* patron = opponent ? opponent->actor : nullptr;
    if (!actor || !patron) return;
    switch (introPhase) {
        case IntroPhase::kStart: {
            RwVec3 spot = patron->Position();
            if (actor->Scene())
                actor->Scene()->FindFreeSpotNear(actor, &patron->Position(), &spot, false, nullptr,
                                                 0, nullptr, false);
            actor->WalkTo(&spot, &patron->Position(), nullptr);
            introPhase = IntroPhase::kCloseIn;
            break;
        }
        case IntroPhase::kCloseIn: {
            const RwVec3 d = RwVec3_Sub(patron->Position(), actor->Position());
            if (RwVec3_Dot(d, d) < kCloseEnough * kCloseEnough || actor->IsSettled()) {
                actor->StopWalkingFacing(&patron->Position());
                introPhase = IntroPhase::kSettle;
            }
            break;
        }
        case IntroPhase::kSettle:
            if (actor->IsSettled()) {
                actor->StopWalkingFacing(&patron->Position());
                introPhase = IntroPhase::kFaceOff;
            }
            break;
        case IntroPhase::kFirstBlow:
            if (MiniGames_Now() - strikeStart > kAttackLands * actor->GetAnimLength("attack")) {
                opponent->move = Move::kReeling;
                PlayMove("fightidle", true, move, 0.25f, 0.25f);
                strikeStart = 0.0f;
                introPhase = IntroPhase::kReady;
            }
            break;
        case IntroPhase::kFaceOff:
        case IntroPhase::kReady:
        case IntroPhase::kFighting:
            break;
    }
}

void StaffFighter::Fight(float dt) {
    switch (move) {
        case Move::kReeling:
            if (ActionDone(dt)) {
                RaiseGuard(-1);
                move = Move::kStance;
            }
            break;
        case Move::kKnockedOut:
        case Move::kKnockedOutDown:
            PlayMove("hide", false, Move::kGirlBeaten);
            break;
        case Move::kGirlBeaten:
            if (ActionDone(dt)) {
                AppCursor_SetVisible(true);
                resultBox.Show(Unicode::GetText(kTextStaffLost).c_str(), kStaffTickOnly, true,
                               nullptr, nullptr);
                PlayMove("hideidle", true, Move::kGirlWaiting);
            }
            break;
        case Move::kGirlWaiting:
        case Move::kGirlWon:
            if (resultBox.TakeTicked()) {
                if (auto* worker = dynamic_cast<Worker*>(actor)) worker->ReturnToPost();
                move = Move::kFinished;
            }
            break;
        case Move::kGirlPickingUp:
            if (ActionDone(dt)) {
                opponent->move = Move::kPatronFading;
                AppCursor_SetVisible(true);
                resultBox.Show(Unicode::GetText(kTextStaffWon).c_str(), kStaffTickOnly, true,
                               nullptr, nullptr);
                move = Move::kGirlWon;
            }
            break;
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
    const bool fighting = Fighting() && opponent && opponent->Fighting() &&
                          move < Move::kKnockedOut && opponent->move < Move::kKnockedOut;
    if (!fighting) return;
    const bool quick =
        dx > kBlockMovement || dx < -kBlockMovement || dy > kBlockMovement || dy < -kBlockMovement;
    if (quick && opponent->move == Move::kLeftJab && move != Move::kBlockLeft)
        PlayMove("rightblock", false, Move::kBlockLeft);
    else if (quick && opponent->move == Move::kRightJab && move != Move::kBlockRight)
        PlayMove(RightJabBlock(), false, Move::kBlockRight);
    if (wheel > kGrabWheel && move != Move::kGrab && move != Move::kGrabMissed &&
        move != Move::kHeadButt) {
        const uint32_t o = MiniGames_Random() % guard;
        const bool holds =
            o != 0 || opponent->move == Move::kStunned || opponent->move == Move::kLeanBack;
        if (holds) {
            RaiseGuard(1);
        } else {
            opponent->PlayMove("leanback", false, Move::kLeanBack);
        }
        PlayMove("grab", false, holds ? Move::kGrab : Move::kGrabMissed);
    }
    if (pressed == kStaffLeftButton && move != Move::kLeftJab && move != Move::kRightJab) Jab(true);
    if (pressed == kStaffRightButton && move != Move::kLeftJab && move != Move::kRightJab)
        Jab(false);
    if (mouse) mouse->Flush();
}

// He blocks on a draw of 0 and dodges on 1, unless stunned; any other draw
// goes unanswered and makes him warier.
void StaffFighter::Jab(bool left) {
    const uint32_t t = MiniGames_Random() % (left ? guard : kRightJabOdds);
    const Move block = left ? Move::kBlockLeft : Move::kBlockRight;
    const bool stunned = opponent->move == Move::kStunned;
    if (t == 0) {
        if (opponent->move != block && !stunned)
            opponent->PlayMove(left ? "rightblock" : RightJabBlock(), false, block);
    } else if (t == 1) {
        if (opponent->move != Move::kLeanBack && !stunned)
            opponent->PlayMove("leanback", false, Move::kLeanBack);
    } else {
        RaiseGuard(1);
    }
    StartStrike(left ? "leftjab" : "rightjab", left ? Move::kLeftJab : Move::kRightJab);
}
