// A general staff member serving an order (state 36): the walks with the
// hand-over, the appliance used, the bag, and the till.

#include "engine/world/clump.h"
#include "game/model/company.h"
#include "game/model/customer_profile.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kHandOver[] = "retrieveorder";
constexpr char kTill[] = "operatetill";
constexpr float kApplianceNear = 25.4f;
constexpr float kApplianceFar = 127.0f;
constexpr float kDirtPerUse = 0.05f;
constexpr int32_t kDamagePerUse = 1;
constexpr int32_t kBroken = 3;
constexpr int32_t kFixedPrice = 10000;
constexpr int32_t kBagFrame = 2;

}  // namespace

// Handing over runs with the walk that started it; the next walk starts
// when it ends, and with no walk left the till follows.
void GeneralStaffBase::ServeStep(float dt) {
    if (handingOver) {
        HandOverStep(dt);
        return;
    }
    // When StartNextTask fails, taskStarted drops to 0 and the next update goes past this branch
    // to the till, even with tasks left.
    if (!tasks.empty() && taskStarted) {
        taskStarted = StartNextTask() ? 1 : 0;
        if (taskStarted) {
            handingOver = 1;
            // Starts at the animation's full length; HandOverStep counts it down, and ServeStep
            // does nothing else until it runs out.
            handOverTimer = GetAnimDuration(kHandOver);
        }
        return;
    }
    RingTill(dt);
}

void GeneralStaffBase::HandOverStep(float dt) {
    if (playingName != kHandOver) {
        PlayNamedAnimation(kHandOver, 0);
        // Tied to the start of the animation, so the appliance is not used again while it plays; a
        // negative taskValue uses none.
        if (taskValue >= 0) ApplianceUsed();
    }
    // The equality test prepares a bag on the second counted update alone. The Greeting state
    // restarts the count; it is not reset between hand-overs here. A customer with a chair, a bag
    // or food gets no new one.
    if (++handOverFrames == kBagFrame && customer && !customer->chair && !customer->bag &&
        !customer->IsCarryingFood()) {
        PrepareBag();
    }
    handOverTimer -= dt;
    if (bag && bag->xform && bag->xform->parent) {
        // In a 2 second hand-over the bag is let go once less than 1 second remains.
        if (handOverTimer < 0.5f * GetAnimDuration(kHandOver)) ReleaseBag();
    } else {
        GlideBag(dt);
    }
    if (handOverTimer > 0.0f) return;
    handingOver = 0;
    GiveBag();
}

// The appliance's sound where it stands, its dirt and wear; worn out it
// breaks, else it is free again.
void GeneralStaffBase::ApplianceUsed() {
    const int32_t type = taskValue;
    Shop* shop = scene ? scene->shop : nullptr;
    const FacilityDef* facility = FindFacilityByType(type);
    // The range test also guards the slotState index further down.
    if (!shop || !facility || type < 0 || type >= kShopSlots) return;
    const std::string& sound = facility->GetAudioPath();
    if (const RwXformMatrix* at = scene->FindLocator(facility->locator.c_str());
        at && !sound.empty()) {
        scene->PlaySound3D(sound.c_str(), &at->pos, kApplianceNear, kApplianceFar, 0);
    }
    // Type 0 makes its sound but takes no dirt or wear.
    if (type == 0) {
        shop->slotState[0] = SlotState::Installed;
        return;
    }
    if (!shop->AddApplianceDirt(type, kDirtPerUse)) scene->UpdateApplianceDirt(type, kDirtPerUse);
    if (shop->AddApplianceDamage(type, kDamagePerUse)) {
        shop->slotState[size_t(type)] = kBroken;
        scene->SetApplianceBroken(type, true);
    } else {
        shop->slotState[size_t(type)] = SlotState::Installed;
    }
}

// Passes the bag on and clears the member's pointer, so the same bag is not given twice; without a
// customer the member keeps it.
void GeneralStaffBase::GiveBag() {
    if (!bag || !customer) return;
    customer->SetBag(bag);
    bag = nullptr;
}

void GeneralStaffBase::RingTill(float dt) {
    // Updates end here until the till animation is done; once tillDone is set it is not asked for
    // again.
    if (!tillDone && !PlayAction(kTill, dt, false)) return;
    tillDone = 1;
    Shop* shop = scene ? scene->shop : nullptr;
    const ProductDef* def = GetProductDef(product);
    // Without a shop or a known product nothing is sold and the customer gets no served message,
    // but the state still moves on.
    if (shop && def) {
        shop->MakeProduct(product);
        // A fixed-price visitor pays 10000 whatever the shop charges for the product.
        const bool fixed = customer && customer->visitProfile && customer->visitProfile->fixedPrice;
        const int32_t price = fixed ? kFixedPrice : shop->GetProductPrice(product);
        Company* company = GetGame().company.get();
        // Without a company the money is not booked, though the popup and the customer's message
        // still follow.
        if (company) {
            company->AddCash(price);
            company->AddSale(price, shop);
        }
        const RwVec3 at =
            servePoint && servePoint->serveLocator ? servePoint->serveLocator->pos : position;
        GetGameServices().timeMenuAddMoneyPopup(price, at);
        const int32_t score =
            shop->RollServiceScore(def->GetRequiredFacility(0), staffDef ? staffDef->cooking : 0);
        if (customer) {
            const ActorMessage served = ActorMessage::Number(MsgOrderServed, score);
            customer->OnMessage(&served);
            customer->giveAways = TakeGiveAways(company);
        }
    }
    NextState();
}
