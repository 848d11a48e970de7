// The player's side of the fist fight: the walk up to the patron and the
// first blow, then the mouse's blocks, grabs and jabs against a guard that
// grows with every jab he neither blocks nor dodges and shrinks with every
// hit she takes; the result box at the end.

#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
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
constexpr float kCloseEnough = 15.24f;
constexpr float kAttackLands = 0.2f;
constexpr int kStaffTickOnly = 1;
enum StaffText : int { kTextStaffLost = 5120, kTextStaffWon = 5121 };

void ShowCursor() {
    if (MainFramework* app = GetApplication()) app->SetCursorVisible(true);
}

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
        case 0: {
            RwVec3 spot = patron->Position();
            if (actor->Scene())
                actor->Scene()->FindFreeSpotNear(actor, &patron->Position(), &spot, false, nullptr,
                                                 0, nullptr, false);
            actor->WalkTo(&spot, &patron->Position(), nullptr);
            introPhase = 1;
            break;
        }
        case 1: {
            const RwVec3 d = RwVec3_Sub(patron->Position(), actor->Position());
            if (RwVec3_Dot(d, d) < kCloseEnough * kCloseEnough || actor->IsSettled()) {
                actor->StopWalkingFacing(&patron->Position());
                introPhase = 2;
            }
            break;
        }
        case 2:
            if (actor->IsSettled()) {
                actor->StopWalkingFacing(&patron->Position());
                introPhase = 3;
            }
            break;
        case 4:
            if (MiniGames_Now() - strikeStart > kAttackLands * actor->GetAnimLength("attack")) {
                opponent->move = kReeling;
                PlayMove("fightidle", true, move, 0.25f, 0.25f);
                strikeStart = 0.0f;
                introPhase = 5;
            }
            break;
        default:
            break;
    }
}

void StaffFighter::Fight(float dt) {
    switch (move) {
        case kReeling:
            if (ActionDone(dt)) {
                RaiseGuard(-1);
                move = kStance;
            }
            break;
        case kKnockedOut:
        case kKnockedOutDown:
            PlayMove("hide", false, kGirlBeaten);
            break;
        case kGirlBeaten:
            if (ActionDone(dt)) {
                ShowCursor();
                resultBox.Show(Unicode::GetText(kTextStaffLost).c_str(), kStaffTickOnly, true,
                               nullptr, nullptr);
                PlayMove("hideidle", true, kGirlWaiting);
            }
            break;
        case kGirlWaiting:
        case kGirlWon:
            if (resultBox.TakeTicked()) {
                if (auto* worker = dynamic_cast<Worker*>(actor)) worker->ReturnToPost();
                move = kFinished;
            }
            break;
        case kGirlPickingUp:
            if (ActionDone(dt)) {
                opponent->move = kPatronFading;
                ShowCursor();
                resultBox.Show(Unicode::GetText(kTextStaffWon).c_str(), kStaffTickOnly, true,
                               nullptr, nullptr);
                move = kGirlWon;
            }
            break;
        default:
            break;
    }
}

void StaffFighter::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed) {
    const bool fighting = Fighting() && opponent && opponent->Fighting() && move < kKnockedOut &&
                          opponent->move < kKnockedOut;
    if (!fighting) return;
    const bool quick =
        dx > kBlockMovement || dx < -kBlockMovement || dy > kBlockMovement || dy < -kBlockMovement;
    if (quick && opponent->move == kLeftJab && move != kBlockLeft)
        PlayMove("rightblock", false, kBlockLeft);
    else if (quick && opponent->move == kRightJab && move != kBlockRight)
        PlayMove(RightJabBlock(), false, kBlockRight);
    if (wheel > kGrabWheel && move != kGrab && move != kGrabMissed && move != kHeadButt) {
        const uint32_t o = MiniGames_Random() % guard;
        const bool holds = o != 0 || opponent->move == kStunned || opponent->move == kLeanBack;
        if (holds) {
            RaiseGuard(1);
        } else {
            opponent->PlayMove("leanback", false, kLeanBack);
        }
        PlayMove("grab", false, holds ? kGrab : kGrabMissed);
    }
    if (pressed == kStaffLeftButton && move != kLeftJab && move != kRightJab) Jab(true);
    if (pressed == kStaffRightButton && move != kLeftJab && move != kRightJab) Jab(false);
    if (mouse) mouse->Flush();
}

// He blocks on a draw of 0 and dodges on 1, unless stunned; any other draw
// goes unanswered and makes him warier.
void StaffFighter::Jab(bool left) {
    const uint32_t t = MiniGames_Random() % (left ? guard : kRightJabOdds);
    const int32_t block = left ? kBlockLeft : kBlockRight;
    const bool stunned = opponent->move == kStunned;
    if (t == 0) {
        if (opponent->move != block && !stunned)
            opponent->PlayMove(left ? "rightblock" : RightJabBlock(), false, block);
    } else if (t == 1) {
        if (opponent->move != kLeanBack && !stunned)
            opponent->PlayMove("leanback", false, kLeanBack);
    } else {
        RaiseGuard(1);
    }
    StartStrike(left ? "leftjab" : "rightjab", left ? kLeftJab : kRightJab);
}
