// The Don's henchman in a shop: his walk to the counter, the demand that
// clears the shop, the dialog and its three choices, the warning after a
// refusal and the walk out. The scene removes him in state 16.

#include <cstdint>
#include <memory>

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/henchman_dialog.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kDispositionLoss = 0.3f;
constexpr char kDemandAnimation[] = "demand01";

}  // namespace

void Customer::ArriveForDemand(float dt) {
    if (!IsSettled()) return;
    SetState(CustomerState::HenchmanDemanding);
    UpdateIdle(dt, nullptr);
}

void Customer::WaitOnDemand(float dt) {
    if (!dialogShown_) ShowDemand();
    UpdateIdle(dt, nullptr);
}

void Customer::FinishWalkingOut(float dt) {
    if (gambleAccepted_ || !IsSettled()) return;
    SetState(CustomerState::Gone);
    UpdateIdle(dt, nullptr);
}

void Customer::Demand(float dt) {
    if (!PlayAction(kDemandAnimation, dt, false)) return;
    // The demand loops on until replaced: his idle, noted before it, plays
    // again on the next idle update.
    SetPlayingAnimationName(std::string());
    ClearShopForDemand();
    SetState(CustomerState::HenchmanDemandShown);
}

// The girls serving at the counters go back to their posts and every
// customer still inside leaves empty-handed.
void Customer::ClearShopForDemand() {
    ReleaseChair();
    if (!Scene()) return;
    Scene()->Customers().Select(nullptr);
    for (Zinnet* girl : Scene()->Staff().Girls()) {
        if (!girl->AssignedServePoint()) continue;
        girl->ResetToIdle();
        girl->ReturnToPost();
    }
    for (Patron* customer : Scene()->Customers().All()) {
        if (customer->State() == CustomerState::Gone) continue;
        customer->ResetStates();
        customer->SetState(CustomerState::Leave);
    }
}

// Retried on the next update when the dialog cannot be built.
void Customer::ShowDemand() {
    const DonDue due = GetGame().company->GetDonDue();
    dialogShown_ = Dialog().Show(fontHandle_, due, GambleOffered(), this) ? 1 : 0;
}

bool Customer::GambleOffered() const {
    if (!Scene() || Scene()->Staff().Girls().empty() || GetShopProcess().runningHost) return false;
    return Scene()->Staff().Girls().front()->ServesAtCounter();
}

void Customer::Warn(float dt) {
    UpdateIdle(dt, nullptr);
    if (gambleAccepted_) return;
    if (!dialogShown_) {
        dialogShown_ = 1;
        Dialog().ShowWarning();
        GetGame().company->ChangeDonDisposition(-kDispositionLoss);
    }
    if (Dialog().TakeWarningClosed()) WalkOutOfShop();
}

void Customer::WalkOutOfShop() {
    RwVec3 door{};
    RwVec3 spot{};
    if (Scene() && Scene()->GetHenchmanDoorPoint(&door) &&
        Scene()->FindFreeSpotNear(this, &door, &spot, false, nullptr, 0, nullptr, false) &&
        WalkTo(&spot, nullptr, nullptr)) {
        SetState(CustomerState::HenchmanWalkingOut);
        return;
    }
    SetState(CustomerState::Gone);
}

void Customer::EndDemand() {
    Dialog().Close();
    if (Scene() && Scene()->GetShop())
        Scene()->GetShop()->HoldArrivals(Scene()->Customers().SavedArrivalPause() != 0);
}

void Customer::ChooseGamble(int32_t) {
    EndDemand();
    const ActorMessage gamble = ActorMessage::Plain(MsgStartGeezerGamble);
    if (Scene() && Scene()->OnMessage(&gamble)) {
        gambleAccepted_ = 1;
        return;
    }
    // Refused: the demand comes again on his next update, and nobody
    // arrives meanwhile.
    dialogShown_ = 0;
    if (Scene() && Scene()->GetShop()) Scene()->GetShop()->HoldArrivals(true);
}

void Customer::ChoosePay(int32_t) {
    EndDemand();
    dialogShown_ = 0;
    if (!GetGame().company->PayDonDue()) {
        SetState(CustomerState::HenchmanWarned);
        return;
    }
    WalkOutOfShop();
}

void Customer::ChooseRefuse(int32_t) {
    EndDemand();
    dialogShown_ = 0;
    SetState(CustomerState::HenchmanWarned);
}

HenchmanDialog& Customer::Dialog() {
    if (!henchmanDialog_) henchmanDialog_ = std::make_unique<HenchmanDialog>();
    return *henchmanDialog_;
}
