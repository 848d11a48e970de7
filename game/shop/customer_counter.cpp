// The customer at the counter: patience in the queue, the greeting with the
// rating of the girl who serves, the choice of product, the order with the
// seats it reserves, leaving the counter and receiving what was ordered.

#include <cstdlib>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/shop_site.h"
#include "game/shop/chair.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

// Waiting limits in the units of dt; the fastest speed setting allows half as much again.
constexpr float kPatience = 240.0f;
constexpr float kPatienceFastest = 360.0f;
constexpr float kAngryMood = 100.0f;
constexpr float kAgitatedMood = 200.0f;
constexpr float kFastestCarry = 0.1f;
constexpr int32_t kFastest = 2;
constexpr int32_t kChoices = 3;
constexpr float kSkipCost = 20.0f;
constexpr int32_t kOrderMouth = 2;
constexpr float kOrderVoiceNear = Inches(10);
constexpr float kOrderVoiceFar = Inches(50);
// Clothes with this id are left out of the exposure rating, though they still count towards style.
constexpr int32_t kIgnoredAccessory = 26;
constexpr float kLiked = 60.0f;
constexpr int32_t kCarryHand = 10;
constexpr int32_t kCarryOtherHand = 30;
constexpr int32_t kCustomerChainLinks = 10;
constexpr float kCustomerChainSpacing = 2.0f;
constexpr uint32_t kCustomerChainPasses = 15;
constexpr float kNewBagDrop = 1.5f;

// The kind of the shop's site, which shifts what outfit exposure its
// customers like.
int32_t SiteKind(const Shop* shop) {
    // Every missing link, or a site index outside the city's list, gives -1, which ExposureLiked
    // treats as no shift.
    const Company* company = GetGame().company.get();
    if (!shop || !company || !company->GetCity()) return -1;
    const auto& sites = company->GetCity()->GetSites();
    if (shop->GetSiteIndex() < 0 || size_t(shop->GetSiteIndex()) >= sites.size()) return -1;
    return sites[size_t(shop->GetSiteIndex())]->GetType();
}

// A preference of 3 becomes 2 at kinds 2 and 6, 4 at kinds 3 to 5, and stays 3 elsewhere.
int32_t ExposureLiked(int32_t preference, int32_t kind) {
    if (kind == 2 || kind == 6) return preference - 1;
    if (kind >= 3 && kind <= 5) return preference + 1;
    return preference;
}

}  // namespace

// Counts waiting time only for a queued customer whose state after the walk is AtCounter. A serve
// point that has lost its server sends the customer away at once, however little it has waited.
void Customer::CheckPatience(float dt) {
    if (StateAfterWalk() != CustomerState::AtCounter || !IsQueued()) return;
    if (!AssignedServePoint()->Server()) {
        SetState(CustomerState::Leave);
        return;
    }
    CustomerProfile& profile = Profile();
    profile.AddWaitingTime(dt);
    const float limit = SpeedSetting() == kFastest ? kPatienceFastest : kPatience;
    const float waited = profile.GetWaitingTime();
    if (waited > limit) {
        // Past the limit, waiting time grows on every call but mood drops only when InMainUpdate()
        // holds, at one point per unit of dt.
        if (InMainUpdate()) profile.ChangeMood(-dt);
        const float mood = profile.GetMood();
        // A mood of 80 plays "angry", 150 plays "agitated" and 200 or more plays neither.
        if (mood < kAgitatedMood) PlayAction(mood < kAngryMood ? "angry" : "agitated", 0.0f, false);
        if (mood == 0.0f) {
            profile.flags[0] = 1;
            gaveUp_ = true;
            SetState(CustomerState::Leave);
        }
        return;
    }
    // Triggers at a quarter of the limit, 60 of 240 or 90 of 360, and the flag takes these four
    // points off only once.
    if (waited > limit * 0.25f && !halfPatienceWarned_) {
        ratings_[kRatingWait] -= 4;
        halfPatienceWarned_ = 1;
    }
    if (waited > limit * 0.5f && halfPatienceWarned_) ratings_[kRatingWait] -= 8;
}

void Customer::AtCounter(float dt) {
    // Runs on each tick at the counter: greet once, let the greeting run its length, choose a
    // product, then move to Order. Choosing comes before the state change because Order sends
    // orderedProduct_ to the staff.
    Worker* member = CounterStaff();
    if (!member) {
        SetState(CustomerState::LeaveCounter);
        // LeaveCounter later enters whatever StateAfterWalk() holds, so this is what makes the
        // customer go out after leaving the counter.
        EnterAfterWalk(CustomerState::Leave);
        stateTimer_ = 0.0f;
        LeaveServePointQueue();
        if (SpeedSetting() == kFastest) AddCarriedTime(kFastestCarry);
        return;
    }
    // Once greeted_ is set, Greet is not called again. While it answers false the timer below does
    // not advance, so the greeting keeps its full length.
    if (!greeted_ && !Greet(member)) return;
    stateTimer_ += dt;
    if (stateTimer_ <= member->GetGreetingLength()) return;
    ChooseProduct();
    SetState(CustomerState::Order);
    if (SpeedSetting() == kFastest) AddCarriedTime(kFastestCarry);
    stateTimer_ = 0.0f;
    greeting_ = false;
}

// False when the member is busy: the customer waits for the tick to call it.
bool Customer::Greet(Worker* member) {
    RecordDoorPass(1);
    if (!member->FreeAtPost()) {
        AssignedServePoint()->AskForService();
        SetState(CustomerState::WaitForStaff);
        return false;
    }
    const ActorMessage hello = ActorMessage::WithActor(MsgGreet, this);
    member->OnMessage(&hello);
    // Time carried over from quick steps goes to the member, who takes it up as extra time.
    if (CarriedTime() > 0.0f) member->SetExtraTime(TakeCarriedTime());
    // Only the girl is rated; when another staff member serves, likedStaff_ keeps its value.
    if (member == AssignedServePoint()->Girl())
        likedStaff_ = RateStaff(AssignedServePoint()->Girl());
    // greeted_ prevents a second greeting, while greeting_ marks the one in progress and is
    // cleared by AtCounter when its time is up.
    greeted_ = 1;
    greeting_ = true;
    if (SpeedSetting() == 0) PlayGreetingSound();
    return true;
}

// Answers whether the girl raised the mood by at least 60.
bool Customer::RateStaff(Zinnet* girl) {
    const GirlDef* record = girl->GetGirl();
    if (!record) return false;
    CustomerProfile& profile = Profile();
    // Kept so that the answer rests on the net change. Gains of 50 for exposure, 50 for style and
    // 12 for charisma, less 10 for morale, make 102 and count as liked.
    const float before = profile.GetMood();

    const int32_t shown = record->GetEquipped(kOutfitSlotClothes);
    const AccessoryDef* exposed =
        shown == kIgnoredAccessory ? nullptr : GetAccessoryDef(int16_t(shown));
    if (exposed) {
        const int32_t liked = ExposureLiked(profile.GetExposurePref(),
                                            SiteKind(Scene() ? Scene()->GetShop() : nullptr));
        // Integer division sorts exposure into steps of 20. Exposure 75 is step 3; against a
        // liking of 4 the distance is 1 and mood rises by 50. A distance of exactly 2 changes
        // nothing.
        const int32_t d = std::abs(exposed->exposure / 20 - liked);
        if (d <= 1) {
            profile.ChangeMood(50.0f);
            ratings_[kRatingExposure] += 8;
        } else if (d > 2) {
            profile.ChangeMood(-50.0f);
            ratings_[kRatingExposure] -= 8;
        }
    }

    int32_t styleSum = 0;
    int32_t worn = 0;
    for (const auto& slot : record->GetOutfit()) {
        if (const AccessoryDef* item = GetAccessoryDef(int16_t(slot.second))) {
            styleSum += item->style;
            ++worn;
        }
    }
    if (worn > 0) {
        // The average style of the worn items, in steps of 20, against the preference. Items of 50
        // and 90 average 70, step 3; with a preference of 2 the distance is 1, which pleases. The
        // check on worn prevents a division by zero.
        const int32_t d = styleSum / worn / 20 - profile.GetStylePref();
        if (std::abs(d) > 2) {
            profile.ChangeMood(-50.0f);
            ratings_[kRatingStyle] -= d;
        } else if (std::abs(d) <= 1) {
            profile.ChangeMood(50.0f);
            ratings_[kRatingStyle] += 4;
        }
    }

    // A charisma of 40 with a bonus of 10 adds 15 mood.
    profile.ChangeMood(0.3f * float(record->stats[kStatCharisma] + record->bonuses[kStatCharisma]));

    // The bands meet at 75, 150 and 225. The first two limits below 150 cost mood and those above
    // raise it, while a morale of exactly 150 matches no branch and has no effect.
    const float morale = record->morale;
    if (morale <= 75.0f) {
        profile.ChangeMood(-20.0f);
        ratings_[kRatingMorale] -= 6;
    } else if (morale < 150.0f) {
        profile.ChangeMood(-10.0f);
        ratings_[kRatingMorale] -= 2;
    } else if (morale > 150.0f && morale <= 225.0f) {
        profile.ChangeMood(10.0f);
        ratings_[kRatingMorale] += 2;
    } else if (morale > 225.0f) {
        profile.ChangeMood(20.0f);
        ratings_[kRatingMorale] += 6;
    }
    return profile.GetMood() - before >= kLiked;
}

void Customer::PlayGreetingSound() {
    std::string name;
    switch (Profile().GetType()) {
        case 2:
            name = "Characters/sneaky_old_man";
            break;
        case 4:
        case 6:
        case 7:
            name = std::string("Druvo/Characters/FemaleCustomerGreeting") +
                   ((RpRandGen_Next() & 1u) ? "2" : "1");
            break;
        case 5:
        case 14:
            name = "Characters/female_hi";
            break;
        case 13:
            name = "Characters/man_oi";
            break;
        default: {
            // Draws 1 to 4: the first three name a numbered greeting, and 4 takes the separate
            // "random_hey" sound.
            const uint32_t k = 1 + RpRandGen_Next() % 4u;
            name = k == 4 ? std::string("Characters/random_hey")
                          : "Druvo/Characters/MaleCustomerGreetings" + std::to_string(k);
            break;
        }
    }
    PlaySoundAtBone(name.c_str(), kOrderMouth, kOrderVoiceNear, kOrderVoiceFar);
}

// The first of the first three favourites the shop can make; every one
// missing or not makeable costs mood, and with none the shop picks.
void Customer::ChooseProduct() {
    const Shop* shop = Scene() ? Scene()->GetShop() : nullptr;
    int32_t skipped = 0;
    int32_t chosen = -1;
    for (int32_t i = 0; i < kChoices; ++i) {
        // A list shorter than three counts its empty places as skipped, just like a favourite that
        // can't be made.
        const bool present = size_t(i) < favourites_.size();
        if (present && shop && shop->CountMakeable(favourites_[size_t(i)], false) != 0) {
            chosen = favourites_[size_t(i)];
            break;
        }
        ++skipped;
    }
    favouritesSkipped_ = uint8_t(skipped);
    // If only the third favourite can be made, two are skipped and mood falls by 40. If none can,
    // it falls by 60 and the random choice follows, which looks at shop level and can itself
    // return -1.
    Profile().ChangeMood(-kSkipCost * float(skipped));
    if (skipped == kChoices) chosen = Scene() ? Scene()->ChooseRandomProduct() : -1;
    orderedProduct_ = chosen;
}

void Customer::Order(float dt) {
    // Such a customer neither starts a fight nor reserves a seat.
    const bool fixedPrice = Profile().fixedPrice != 0;
    if (!fixedPrice && StartPounding()) return;
    // Returns on each tick until PlayAction answers true, so the order is sent after the action
    // and not at its start.
    if (!PlayAction("order", dt, false)) return;
    UpdateIdle(0.0f, nullptr);
    Worker* member = CounterStaff();
    // Checked again here because the staff may have left the counter while the action was playing.
    if (!AssignedServePoint() || !AssignedServePoint()->IsTaken() || !member) {
        LeaveServePointQueue();
        SetState(CustomerState::Leave);
        return;
    }
    const ActorMessage order = ActorMessage::Number(MsgTakeOrder, orderedProduct_);
    member->OnMessage(&order);
    if (!fixedPrice) ReserveSeating();
    SetState(CustomerState::AwaitOrder);
    stateTimer_ = 0.0f;
}

// A customer in a very bad mood fights a girl in low spirits, when the
// scene starts the game.
bool Customer::StartPounding() {
    // Every condition of the fight is tested before the scene is asked: a scene, a taken serve
    // point with a girl, a place on the floor grid, and both the customer's mood and the girl's
    // morale below the same threshold.
    if (!Scene() || !AssignedServePoint() || !AssignedServePoint()->IsTaken() ||
        !AssignedServePoint()->Girl() || !OnFloorGrid())
        return false;
    if (!(Profile().GetMood() < poundingThreshold_)) return false;
    const GirlDef* record = AssignedServePoint()->Girl()->GetGirl();
    if (!record || !(record->morale < poundingThreshold_)) return false;
    // Set before the message so that it is in place while the scene handles it, and cleared again
    // if the scene refuses.
    pounder_ = AssignedServePoint()->Girl();
    const ActorMessage fight = ActorMessage::WithActor(MsgStartPatronPounding, this);
    if (Scene()->OnMessage(&fight)) return true;
    pounder_ = nullptr;
    return false;
}

// A follower takes a chair of its leader's group; anyone else asks for one
// for itself and its followers. A chair without a place to stand beside it
// is no chair.
void Customer::ReserveSeating() {
    if (!Scene()) return;
    // Null both without a leader and when the leader is not a Customer; either way this customer
    // then asks for its own chairs.
    Customer* lead = dynamic_cast<Customer*>(Leader());
    if (lead) {
        // Stops at one, so the last chair in the leader's list is not handed out. With three in
        // the list, two followers get one each and a third gets none here.
        if (lead->groupChairs_.size() > 1) {
            chair_ = lead->groupChairs_.front();
            lead->groupChairs_.erase(lead->groupChairs_.begin());
        }
    } else {
        groupChairs_.clear();
        // The extra one is the customer itself: a leader with two followers asks for three.
        chair_ = Scene()->ChooseChairs(&groupChairs_, int(Followers().size()) + 1);
    }
    if (chair_ && !Scene()->FindSpotBeside(this, chair_, &seatApproach_, false)) chair_ = nullptr;
    // A leader marks the whole group's chairs at once, so they are taken before its followers come
    // to order. Anyone else marks just the chair it holds.
    if (!lead && !Followers().empty()) {
        for (Chair* seat : groupChairs_) seat->SetOccupied(true);
    } else if (chair_) {
        chair_->SetOccupied(true);
    }
}

void Customer::LeaveCounter() {
    if (AssignedServePoint()) {
        if (Scene()) {
            const ActorMessage freed =
                ActorMessage::WithServePoint(MsgServePointFree, AssignedServePoint());
            Scene()->OnMessage(&freed);
            if (CarriedTime() > 0.0f) Scene()->SetExtraTime(TakeCarriedTime());
        }
        // Regular staff take precedence over the girl when the serve point has both.
        Worker* member = AssignedServePoint()->Staff()
                             ? static_cast<Worker*>(AssignedServePoint()->Staff())
                             : static_cast<Worker*>(AssignedServePoint()->Girl());
        if (member) {
            const ActorMessage left =
                ActorMessage::WithServePoint(MsgCustomerLeft, AssignedServePoint());
            member->OnMessage(&left);
        }
    }
    SetState(StateAfterWalk());
    bagTimer_ = 0.0f;
    if (SpeedSetting() == kFastest) AddCarriedTime(kFastestCarry);
    // The queue is left last because both messages above still need the assigned serve point.
    LeaveServePointQueue();
}

void Customer::Receive(float dt) {
    // Customers without a chair take their order in a bag. The two spellings are both animation
    // names, and the second is used when the model lacks the first.
    const char* name = chair_ ? "receive" : (HasAnim("receivebag") ? "receivebag" : "recievebag");
    bagTimer_ += dt;
    // The bag appears halfway through the action: with a duration of 2 it is hung once the timer
    // passes 1.
    if (!bagHung_ && bagTimer_ > GetAnimDuration(name) * 0.5f) HangBag();
    if (!PlayAction(name, dt, false)) return;
    // Covers an action that ends before the timer has passed the halfway mark.
    if (!bagHung_) HangBag();
    if (!chair_) {
        LeaveServePointQueue();
        SetState(CustomerState::Leave);
        return;
    }
    // Without both hand bones, a world and a tray model, the customer walks to the seat with its
    // ordinary walk and no tray.
    if (HasBones(kCarryHand, kCarryOtherHand) && GetWorld() && Scene() &&
        Scene()->Assets().TrayModel()) {
        SetWalkAnimation("walkfood");
        BuildTray();
    }
    // Goes to the standing place ReserveSeating found beside the chair, with the chair's own
    // position as the look point.
    WalkTo(&seatApproach_, &chair_->Frame().pos, nullptr);
    // Gives a whole number from 120 to 719.
    mealRemainder_ = float(120 + RpRandGen_Next() % 600u);
    standUp_ = 1;
    SetState(CustomerState::Walking);
    EnterAfterWalk(CustomerState::Eating);
}

void Customer::HangBag() {
    // Set before the checks, so Receive does not try again when the bag or the hand bone is
    // missing.
    bagHung_ = 1;
    RwXform* hand = GetBoneXform(kCarryHand);
    if (!bag_ || !bag_->xform || !hand) return;
    if (!RpClump_GetWorld(bag_.get()) && GetWorld()) RpWorld_AddClump(GetWorld(), bag_.get());
    // Below the hand, looking along its x axis.
    RwXformMatrix local = RwXformMatrix_Identity();
    local.flags = RW_MATRIX_ORTHONORMAL;
    // With up left at the identity's y axis, right along -z and at along +x form a right-handed
    // orthonormal frame, as the flag set above declares.
    local.right = RwVec3{0.0f, 0.0f, -1.0f};
    local.at = RwVec3{1.0f, 0.0f, 0.0f};
    local.pos = RwVec3{0.0f, -kNewBagDrop, 0.0f};
    RwXform_AddChild(hand, bag_->xform);
    // Replaces the bag's earlier local transform, so the drop of 1.5 is measured in the hand's own
    // frame and the bag follows the hand.
    RwXform_Transform(bag_->xform, &local, RW_COMBINE_REPLACE);
    bagChain_ = std::make_unique<PointChain>();
    bagChain_->Create(kCustomerChainLinks, kCustomerChainSpacing, RwVec3{0.0f, -Inches(98), 0.0f},
                      kCustomerChainPasses);
    // Starts the chain at the hand's current world position, so it does not have to swing in from
    // elsewhere.
    bagChain_->Reset(RwXform_GetWorldMatrix(hand)->pos);
}
