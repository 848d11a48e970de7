// A worker serving an order (state 36): the walks with the hand-over, the
// appliance used, the bag, and the till. What the kinds of staff do
// differently comes from their serving rules.

#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "framework/scene/inches.h"
#include "game/model/company.h"
#include "game/model/customer_profile.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr char kHandOver[] = "retrieveorder";
constexpr char kTill[] = "operatetill";
constexpr float kApplianceNear = Inches(10);
constexpr float kApplianceFar = Inches(50);
constexpr int32_t kDamagePerUse = 1;
constexpr int32_t kFixedPrice = 10000;
constexpr int32_t kBagFrame = 2;
constexpr int32_t kChangeRolls = 100;
constexpr int32_t kChangeMargin = 50;
constexpr float kOverchargedMood = -90.0f;

}  // namespace

// Handing over runs with the walk that started it; the next walk starts
// when it ends, and with no walk left the till follows.
void Worker::ServeStep(float dt) {
    if (handOver_.Running()) {
        HandOverStep(dt);
        return;
    }
    if (WalkQueued()) {
        if (StartQueuedWalk()) {
            handOver_.Start(GetAnimDuration(kHandOver));
        }
        return;
    }
    RingTill(dt);
}

void Worker::HandOverStep(float dt) {
    const ServingRules rules = GetServingRules();
    // A girl's idles may stop the animation midway; the appliance is used
    // once a hand-over all the same.
    if (PlayingName() != kHandOver) {
        PlayNamedAnimation(kHandOver, 0);
        if (taskValue_ >= 0) ApplianceUsed(rules.dirtPerHandOver);
        taskValue_ = -1;
    }
    if (handOver_.CountFrame() == kBagFrame && customer_ && !customer_->ReservedChair() &&
        !customer_->Bag() && !customer_->IsCarryingFood()) {
        PrepareBag();
    }
    handOver_.RunDown(dt);
    const float left = handOver_.TimeLeft();
    if (bag_.InHand()) {
        if (left < 0.5f * GetAnimDuration(kHandOver)) ReleaseBag();
    } else {
        GlideBag(dt);
    }
    if (left > 0.0f) return;
    handOver_.Finish();
    if (rules.carryHandOverOvershoot && left < 0.0f) AddCarriedTime(-left);
    GiveBag();
}

// The appliance's sound where it stands, its dirt and wear; worn out it
// breaks, else it is free again.
void Worker::ApplianceUsed(float dirt) {
    const int32_t type = taskValue_;
    Shop* shop = Scene() ? Scene()->GetShop() : nullptr;
    const FacilityDef* facility = FindFacilityByType(type);
    if (!shop || !facility || type < 0 || type >= kShopSlots) return;
    const std::string& sound = facility->GetAudioPath();
    if (const RwXformMatrix* at = Scene()->FindLocator(facility->locator.c_str());
        at && !sound.empty()) {
        Scene()->PlaySound3D(sound.c_str(), &at->pos, kApplianceNear, kApplianceFar, 0);
    }
    if (type == 0) {
        shop->InstallSlot(0);
        return;
    }
    if (!shop->AddApplianceDirt(type, dirt)) Scene()->UpdateApplianceDirt(type, dirt);
    if (shop->AddApplianceDamage(type, kDamagePerUse)) {
        shop->BreakSlot(type);
        Scene()->SetApplianceBroken(type, true);
    } else {
        shop->InstallSlot(type);
    }
}

void Worker::GiveBag() {
    if (!bag_.Exists() || !customer_) return;
    customer_->SetBag(bag_.TakeOut());
}

bool Worker::MiscountChange(uint32_t r, int32_t amount, int32_t skill, Company* company) {
    if (int64_t(r) <= int64_t(skill) + kChangeMargin) return false;
    const int32_t half = amount / 2;
    const bool customerGains = r % 2 != 0;
    if (company) company->MiscountChange(half, customerGains);
    if (customerGains) return true;
    if (customer_) {
        customer_->Overcharge(kOverchargedMood);
    }
    return true;
}

// The sale is booked in full whatever the change counted; the customer gets
// the score, and from a member who counts change the time she has left.
void Worker::RingTill(float dt) {
    if (!handOver_.TillDone() && !PlayAction(kTill, dt, false)) return;
    handOver_.MarkTillDone();
    Shop* shop = Scene() ? Scene()->GetShop() : nullptr;
    const ProductDef* def = GetProductDef(product_);
    if (shop && def) {
        const ServingRules rules = GetServingRules();
        const bool fixed =
            customer_ && customer_->VisitProfile() && customer_->VisitProfile()->fixedPrice;
        const int32_t amount = fixed ? kFixedPrice : shop->GetProductPrice(product_);
        Company* company = GetGame().company.get();
        if (company) company->SellProduct(*shop, product_, amount);
        if (rules.countsChange)
            MiscountChange(RpRandGen_Next() % kChangeRolls, amount, rules.skill, company);
        const RwVec3 at = AssignedServePoint() && AssignedServePoint()->ServeLocator()
                              ? AssignedServePoint()->ServeLocator()->pos
                              : Position();
        GetGameServices().timeMenuAddMoneyPopup(amount, &at);
        const int32_t score = shop->RollServiceScore(def->GetRequiredFacility(0), rules.skill);
        if (customer_) {
            const ActorMessage served = ActorMessage::Number(MsgOrderServed, score);
            customer_->OnMessage(&served);
            if (rules.countsChange && CarriedTime() > 0.0f) customer_->SetExtraTime(CarriedTime());
            customer_->ReceiveGiveAways(TakeGiveAways(company));
        }
    }
    NextState();
}
