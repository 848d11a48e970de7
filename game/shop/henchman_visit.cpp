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

constexpr int32_t kToCounter = kCustomerHenchmanFirst;
constexpr int32_t kDemanding = 24;
constexpr int32_t kDemandShown = 25;
constexpr int32_t kWarned = 26;
constexpr int32_t kWalkingOut = kCustomerHenchmanLast;
constexpr float kDispositionLoss = 0.3f;
constexpr char kDemandAnimation[] = "demand01";

}  // namespace

void Customer::RunHenchmanState(float dt) {
    switch (state) {
        case kToCounter:
            if (!settled) return;
            SetState(kDemanding);
            UpdateIdle(dt, nullptr);
            return;
        case kDemanding:
            Demand(dt);
            return;
        case kDemandShown:
            if (!dialogShown) ShowDemand();
            UpdateIdle(dt, nullptr);
            return;
        case kWarned:
            Warn(dt);
            return;
        case kWalkingOut:
            if (gambleAccepted || !settled) return;
            SetState(kCustomerGone);
            UpdateIdle(dt, nullptr);
            return;
        default:
            return;
    }
}

void Customer::Demand(float dt) {
    if (!PlayAction(kDemandAnimation, dt, false)) return;
    // The demand loops on until replaced: his idle, noted before it, plays
    // again on the next idle update.
    playingAnimation.clear();
    ClearShopForDemand();
    SetState(kDemandShown);
}

// The girls serving at the counters go back to their posts and every
// customer still inside leaves empty-handed.
void Customer::ClearShopForDemand() {
    ReleaseChair();
    if (!scene) return;
    scene->Customers().Select(nullptr);
    for (Zinnet* girl : scene->Staff().Girls()) {
        if (!girl->servePoint) continue;
        girl->ResetToIdle();
        girl->ReturnToPost();
    }
    for (Patron* customer : scene->Customers().All()) {
        if (customer->state == kCustomerGone) continue;
        customer->ResetStates();
        customer->SetState(kCustomerLeave);
    }
}

// Retried on the next update when the dialog cannot be built.
void Customer::ShowDemand() {
    const HenchmanDue due = HenchmanDue_Of(*GetGame().company);
    dialogShown = Dialog().Show(fontHandle, due, GambleOffered(), this) ? 1 : 0;
}

bool Customer::GambleOffered() const {
    if (!scene || scene->Staff().Girls().empty() || GetShopProcess().runningHost) return false;
    return scene->Staff().Girls().front()->ServesAtCounter();
}

void Customer::Warn(float dt) {
    UpdateIdle(dt, nullptr);
    if (gambleAccepted) return;
    if (!dialogShown) {
        dialogShown = 1;
        Dialog().ShowWarning();
        GetGame().company->donDisposition -= kDispositionLoss;
    }
    if (Dialog().TakeWarningClosed()) WalkOutOfShop();
}

void Customer::WalkOutOfShop() {
    RwVec3 door{};
    RwVec3 spot{};
    if (scene && scene->GetHenchmanDoorPoint(&door) &&
        scene->FindFreeSpotNear(this, &door, &spot, false, nullptr, 0, nullptr, false) &&
        WalkTo(&spot, nullptr, nullptr)) {
        SetState(kWalkingOut);
        return;
    }
    SetState(kCustomerGone);
}

void Customer::EndDemand() {
    Dialog().Close();
    if (scene && scene->GetShop())
        scene->GetShop()->arrivalPause = scene->Customers().SavedArrivalPause();
}

void Customer::ChooseGamble(int32_t) {
    EndDemand();
    const ActorMessage gamble = ActorMessage::Plain(MsgStartGeezerGamble);
    if (scene && scene->OnMessage(&gamble)) {
        gambleAccepted = 1;
        return;
    }
    // Refused: the demand comes again on his next update, and nobody
    // arrives meanwhile.
    dialogShown = 0;
    if (scene && scene->GetShop()) scene->GetShop()->arrivalPause = 1;
}

void Customer::ChoosePay(int32_t) {
    EndDemand();
    dialogShown = 0;
    Company& company = *GetGame().company;
    const int64_t due = HenchmanDue_Of(company).Total();
    if (company.GetCash() < due) {
        SetState(kWarned);
        return;
    }
    company.AddCash(static_cast<int32_t>(-due));
    WalkOutOfShop();
}

void Customer::ChooseRefuse(int32_t) {
    EndDemand();
    dialogShown = 0;
    SetState(kWarned);
}

HenchmanDialog& Customer::Dialog() {
    if (!henchmanDialog) henchmanDialog = std::make_unique<HenchmanDialog>();
    return *henchmanDialog;
}
